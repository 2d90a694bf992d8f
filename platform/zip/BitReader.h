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
        while (count_ < n) {
            std::uint32_t byte = 0;
            if (pos_ < data_.size())
                byte = data_[pos_];
            else
                overrun_ = true;
            ++pos_;
            buffer_ |= byte << count_;
            count_ += 8;
        }
        const std::uint32_t value = n == 0 ? 0 : (buffer_ & ((1u << n) - 1));
        buffer_ >>= n;
        count_ -= n;
        return value;
    }

    bool Overrun() const { return overrun_; }

private:
    std::span<const std::uint8_t> data_;
    std::size_t pos_ = 0;
    std::uint32_t buffer_ = 0;
    unsigned count_ = 0;
    bool overrun_ = false;
};

} // namespace zip::detail
