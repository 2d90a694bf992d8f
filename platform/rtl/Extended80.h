// The 10-byte extended-precision float of the table files, encoded and decoded
// with bit operations so that the bytes never depend on the machine's long
// double: bytes 0-7 the 64-bit significand with its explicit integer bit,
// bytes 8-9 the sign (top bit) and the 15-bit exponent biased by 16383, all
// little-endian. A double widens exactly; a decoded value rounds to the nearest
// double (ties to even), overflowing to infinity and underflowing through the
// subnormals to zero.
#pragma once

#include <array>
#include <cstdint>

namespace rtl {

using TExtended80 = std::array<std::uint8_t, 10>;

TExtended80 EncodeExtended(double value);
double DecodeExtended(const TExtended80& bytes);

} // namespace rtl
