// The 10-byte extended-precision float of the table files, encoded and decoded
// with bit operations so that the bytes never depend on the machine's long
// double: bytes 0-7 the 64-bit significand with its explicit integer bit,
// bytes 8-9 the sign (top bit) and the 15-bit exponent biased by 16383, all
// little-endian. A double widens exactly; a decoded value rounds to the nearest
// double (ties to even), overflowing to infinity and underflowing through the
// subnormals to zero.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace rtl {

using TExtended80 = std::array<std::uint8_t, 10>;

TExtended80 EncodeExtended(double value);
// Any extended value, rounded (the way every value that is not a widened
// normal double goes).
double DecodeExtendedRounded(const std::uint8_t* bytes);

// The 10 bytes at bytes. A widened normal double (the integer bit set, the 11
// low bits clear, the exponent within the double's) narrows back exactly by
// moving its bits, and so does a zero; anything else is rounded.
inline double DecodeExtended(const std::uint8_t* bytes)
{
    std::uint64_t significand;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&significand, bytes, 8);
    } else {
        significand = 0;
        for (int i = 7; i >= 0; --i)
            significand = (significand << 8) | bytes[i];
    }
    const unsigned se = unsigned(bytes[8]) | (unsigned(bytes[9]) << 8);
    const unsigned exponent = se & 0x7FFF;
    // Exponents 16383 - 1022 to 16383 + 1023 are the normal doubles'.
    if ((significand >> 63) != 0 && (significand & 0x7FF) == 0 && exponent - 15361u <= 2045u)
        return std::bit_cast<double>((std::uint64_t(se >> 15) << 63) | (std::uint64_t(exponent - 15360u) << 52) |
                                     ((significand << 1) >> 12));
    if (significand == 0 && exponent == 0) // a zero, with its sign
        return std::bit_cast<double>(std::uint64_t(se >> 15) << 63);
    return DecodeExtendedRounded(bytes);
}

inline double DecodeExtended(const TExtended80& bytes) { return DecodeExtended(bytes.data()); }

} // namespace rtl
