// The shrinking encoder. It widens the codes before the first code that needs
// the extra bit and clears partially as soon as a new string finds the table
// full, since a reader has to store one after every code. When the clearing
// frees the very code just written, the string that extends it points at a
// freed (possibly reused) code in every reader's table: it is kept there, as
// readers keep it, but never written.
#include "platform/zip/Shrink.h"

#include "platform/zip/ShrinkCodes.h"

#include <array>
#include <memory>

namespace zip {
namespace {

using namespace detail::shrink;

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& out) : out_(out) {}
    void Put(std::uint32_t value, unsigned bits)
    {
        buffer_ |= value << count_;
        count_ += bits;
        while (count_ >= 8) {
            out_.push_back(static_cast<std::uint8_t>(buffer_));
            buffer_ >>= 8;
            count_ -= 8;
        }
    }
    void Flush()
    {
        if (count_ > 0)
            out_.push_back(static_cast<std::uint8_t>(buffer_));
        buffer_ = 0;
        count_ = 0;
    }

private:
    std::vector<std::uint8_t>& out_;
    std::uint32_t buffer_ = 0;
    unsigned count_ = 0;
};

// The string table: each code above 256 is a known string plus one byte.
class Table {
public:
    Table() : child_(kCodes * 256, 0)
    {
        for (unsigned c = kFirstFree; c < kCodes; ++c)
            free_.push_back(static_cast<std::uint16_t>(c));
    }

    unsigned Find(unsigned code, std::uint8_t byte) const { return child_[code * 256 + byte]; }
    bool Full() const { return next_ == free_.size(); }

    // Stores code + byte in the lowest free code. When code itself is free (the
    // clearing just freed it) the entry only holds its place, as in the reader.
    void Add(unsigned code, std::uint8_t byte)
    {
        const unsigned added = free_[next_++];
        unused_[added] = code >= kFirstFree && !used_[code];
        prefix_[added] = static_cast<std::uint16_t>(code);
        suffix_[added] = byte;
        used_[added] = true;
        ++children_[code];
        if (!unused_[added])
            child_[code * 256 + byte] = static_cast<std::uint16_t>(added);
    }

    // Frees every code that is no other code's prefix; free codes are then
    // handed out again from the lowest up.
    void PartialClear()
    {
        std::vector<std::uint16_t> freed;
        for (unsigned c = kFirstFree; c < kCodes; ++c)
            if (used_[c] && children_[c] == 0)
                freed.push_back(static_cast<std::uint16_t>(c));
        for (const unsigned c : freed) {
            used_[c] = false;
            if (!unused_[c])
                child_[prefix_[c] * 256 + suffix_[c]] = 0;
            --children_[prefix_[c]];
        }
        free_.clear();
        next_ = 0;
        for (unsigned c = kFirstFree; c < kCodes; ++c)
            if (!used_[c])
                free_.push_back(static_cast<std::uint16_t>(c));
    }

private:
    std::vector<std::uint16_t> child_;  // [code * 256 + byte] -> code of the longer string, 0 when none
    std::array<std::uint16_t, kCodes> prefix_{};
    std::array<std::uint8_t, kCodes> suffix_{};
    std::array<std::uint16_t, kCodes> children_{};  // codes whose prefix is this code
    std::array<bool, kCodes> used_{};
    std::array<bool, kCodes> unused_{};  // stored but never written (see Add)
    std::vector<std::uint16_t> free_;
    std::size_t next_ = 0;
};

} // namespace

std::vector<std::uint8_t> Shrink(std::span<const std::uint8_t> data)
{
    std::vector<std::uint8_t> out;
    if (data.empty())
        return out;
    out.reserve(data.size() / 2 + 16);
    auto table = std::make_unique<Table>();
    BitWriter writer(out);
    unsigned bits = 9;
    auto emit = [&](unsigned code) {
        while (code >= (1u << bits)) {
            writer.Put(kControl, bits);
            writer.Put(1, bits);
            ++bits;
        }
        writer.Put(code, bits);
    };

    unsigned current = data[0];
    for (std::size_t i = 1; i < data.size(); ++i) {
        const std::uint8_t byte = data[i];
        if (const unsigned longer = table->Find(current, byte)) {
            current = longer;
            continue;
        }
        emit(current);
        if (table->Full()) {
            writer.Put(kControl, bits);
            writer.Put(2, bits);
            table->PartialClear();
        }
        table->Add(current, byte);
        current = byte;
    }
    emit(current);
    writer.Flush();
    return out;
}

} // namespace zip
