// Reads the bit streams of the old zip methods: bits are taken from each byte
// starting with the lowest one, and multi-bit values come least significant bit
// first. Reading past the end of the data sets a flag instead of failing at once,
// so that decoders check it at the points where a stop is safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zip::detail {

class BitReader {
public:
    explicit BitReader(std::span<const std::uint8_t> data) : data_(data) {}

    // The next n bits (0 to 24) as a number; zeros past the end, with Overrun() set.
    std::uint32_t Bits(unsigned n)
    {
        if (count_ < n)
            Refill(n);
        const std::uint32_t value = static_cast<std::uint32_t>(buffer_ & ((std::uint64_t(1) << n) - 1));
        buffer_ >>= n;
        count_ -= n;
        return value;
    }

    bool Overrun() const { return overrun_; }

private:
    // Takes whole bytes while they fit, then counts zeros past the end only
    // as far as the n bits asked for need them.
    void Refill(unsigned n)
    {
        while (count_ <= 56 && pos_ < data_.size()) {
            buffer_ |= std::uint64_t(data_[pos_++]) << count_;
            count_ += 8;
        }
        while (count_ < n) {
            overrun_ = true;
            count_ += 8;
        }
    }

    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::uint64_t buffer_ = 0;
    unsigned count_ = 0;
    bool overrun_ = false;
};

} // namespace zip::detail
