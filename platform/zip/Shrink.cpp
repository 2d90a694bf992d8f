// The shrinking encoder. It widens the codes before the first code that needs
// the extra bit, and clears partially as soon as a new string finds the table
// full, since a reader has to store one after every code. The clearing always
// follows a code that it keeps (a single byte, or a string that others
// extend): had it freed the code just written, the reader's next entry would
// extend a string that no longer exists, and readers disagree on that entry.
// So when the string in hand is a leaf, its prefix is written instead and its
// last byte starts the next string.
#include "platform/zip/Shrink.h"

#include "platform/zip/ShrinkCodes.h"

#include <algorithm>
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

// The links from a string to its longer strings, (code, byte) -> code: an
// open-addressing hash whose slots count only when they carry the current
// stamp, so emptying it is one increment and a table no larger than the
// strings a file can make is ever touched.
class Links {
public:
    // Empties the links, with room for at least count of them.
    void Reset(std::size_t count)
    {
        unsigned bits = 6;
        while ((std::size_t(1) << bits) < 2 * count)
            ++bits;
        const std::size_t size = std::size_t(1) << bits;
        shift_ = 32 - bits;
        if (slots_.size() < size) {
            slots_.assign(size, Slot{});
            stamp_ = 0;
        }
        mask_ = size - 1;
        if (++stamp_ == 0) {
            std::fill(slots_.begin(), slots_.end(), Slot{});
            stamp_ = 1;
        }
    }
    unsigned Find(unsigned code, std::uint8_t byte) const
    {
        const std::uint32_t key = Key(code, byte);
        for (std::size_t i = Start(key);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.stamp != stamp_)
                return 0;
            if (s.key == key)
                return s.code;
        }
    }
    void Add(unsigned code, std::uint8_t byte, unsigned longer)
    {
        const std::uint32_t key = Key(code, byte);
        std::size_t i = Start(key);
        while (slots_[i].stamp == stamp_)
            i = (i + 1) & mask_;
        slots_[i] = {stamp_, key, static_cast<std::uint16_t>(longer)};
    }

private:
    struct Slot {
        std::uint32_t stamp = 0;
        std::uint32_t key = 0;
        std::uint16_t code = 0;
    };
    static std::uint32_t Key(unsigned code, std::uint8_t byte) { return (code << 8) | byte; }
    std::size_t Start(std::uint32_t key) const { return (key * 0x9E3779B1u) >> shift_; }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    unsigned shift_ = 26;
    std::uint32_t stamp_ = 0;
};

// The string table: each code above 256 is a known string plus one byte.
class Table {
public:
    // Empties the table for a file of size bytes, which makes at most one
    // string a byte.
    void Reset(std::size_t size)
    {
        prefix_.fill(0);
        suffix_.fill(0);
        children_.fill(0);
        used_.fill(false);
        free_.clear();
        next_ = 0;
        for (unsigned c = kFirstFree; c < kCodes; ++c)
            free_.push_back(static_cast<std::uint16_t>(c));
        links_.Reset(std::min<std::size_t>(size, kCodes - kFirstFree));
    }

    unsigned Find(unsigned code, std::uint8_t byte) const { return links_.Find(code, byte); }
    bool Full() const { return next_ == free_.size(); }

    // True when a partial clearing keeps code: a single byte, or a prefix.
    bool SurvivesClear(unsigned code) const { return code < kFirstFree || children_[code] > 0; }
    unsigned Prefix(unsigned code) const { return prefix_[code]; }
    std::uint8_t Suffix(unsigned code) const { return suffix_[code]; }

    // Stores code + byte in the lowest free code.
    void Add(unsigned code, std::uint8_t byte)
    {
        const unsigned added = free_[next_++];
        prefix_[added] = static_cast<std::uint16_t>(code);
        suffix_[added] = byte;
        used_[added] = true;
        ++children_[code];
        links_.Add(code, byte, added);
    }

    // Frees every code that is no other code's prefix; free codes are then
    // handed out again from the lowest up. The links of the codes kept are
    // made again: the table is full, so this costs no more than filling it.
    void PartialClear()
    {
        std::vector<std::uint16_t> freed;
        for (unsigned c = kFirstFree; c < kCodes; ++c)
            if (used_[c] && children_[c] == 0)
                freed.push_back(static_cast<std::uint16_t>(c));
        for (const unsigned c : freed) {
            used_[c] = false;
            --children_[prefix_[c]];
        }
        links_.Reset(kCodes - kFirstFree);
        free_.clear();
        next_ = 0;
        for (unsigned c = kFirstFree; c < kCodes; ++c)
            if (used_[c])
                links_.Add(prefix_[c], suffix_[c], c);
            else
                free_.push_back(static_cast<std::uint16_t>(c));
    }

private:
    Links links_;
    std::array<std::uint16_t, kCodes> prefix_{};
    std::array<std::uint8_t, kCodes> suffix_{};
    std::array<std::uint16_t, kCodes> children_{};  // codes whose prefix is this code
    std::array<bool, kCodes> used_{};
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
    // One table a thread, emptied after each use.
    thread_local std::unique_ptr<Table> reused;
    if (!reused)
        reused = std::make_unique<Table>();
    Table* table = reused.get();
    table->Reset(data.size());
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
        if (!table->Full()) {
            emit(current);
            table->Add(current, byte);
            current = byte;
            continue;
        }
        const bool leaf = !table->SurvivesClear(current);
        const unsigned written = leaf ? table->Prefix(current) : current;
        const std::uint8_t next = leaf ? table->Suffix(current) : byte;
        emit(written);
        writer.Put(kControl, bits);
        writer.Put(2, bits);
        table->PartialClear();
        table->Add(written, next);
        current = next;
        if (leaf)
            --i;  // the byte in hand still has to follow the shortened string
    }
    emit(current);
    writer.Flush();
    return out;
}

} // namespace zip
