// Extended-float codec: widening a double is a shift of its significand and a
// re-bias of its exponent; narrowing normalises the 64-bit significand, then
// rounds it to the 53 bits (fewer for subnormal results) that the double keeps.
#include "platform/rtl/Extended80.h"

#include <bit>
#include <cstring>

namespace rtl {

namespace {

constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;

void Store(TExtended80& out, std::uint64_t significand, unsigned signAndExponent)
{
    for (int i = 0; i < 8; ++i)
        out[std::size_t(i)] = std::uint8_t(significand >> (8 * i));
    out[8] = std::uint8_t(signAndExponent);
    out[9] = std::uint8_t(signAndExponent >> 8);
}

double FromBits(std::uint64_t bits) { return std::bit_cast<double>(bits); }

} // namespace

TExtended80 EncodeExtended(double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const unsigned sign = unsigned(bits >> 63) << 15;
    const int exponent = int((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
    TExtended80 out{};
    if (exponent == 0x7FF) { // infinity or NaN (payload kept in the high bits)
        Store(out, (std::uint64_t(1) << 63) | (fraction << 11), sign | 0x7FFF);
    } else if (exponent == 0) {
        if (fraction == 0) {
            Store(out, 0, sign);
        } else { // subnormal double: normalise, the extended range holds it
            const int shift = std::countl_zero(fraction);
            const int e = 1 - kDoubleBias - (shift - 11) + kExtendedBias;
            Store(out, fraction << shift, sign | unsigned(e));
        }
    } else {
        Store(out, (std::uint64_t(1) << 63) | (fraction << 11),
              sign | unsigned(exponent - kDoubleBias + kExtendedBias));
    }
    return out;
}

double DecodeExtendedRounded(const std::uint8_t* bytes)
{
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i)
        significand = (significand << 8) | bytes[i];
    const unsigned se = unsigned(bytes[8]) | (unsigned(bytes[9]) << 8);
    const std::uint64_t sign = std::uint64_t(se >> 15) << 63;
    int exponent = int(se & 0x7FFF);

    if (exponent == 0x7FFF) {
        const std::uint64_t fraction = (significand << 1) >> 12;
        if ((significand << 1) == 0)
            return FromBits(sign | (std::uint64_t(0x7FF) << 52));
        return FromBits(sign | (std::uint64_t(0x7FF) << 52) | (fraction ? fraction : 1) | (std::uint64_t(1) << 51));
    }
    if (significand == 0)
        return FromBits(sign);
    if (exponent == 0)
        exponent = 1; // denormal extended: same scale as the smallest exponent

    // value = significand * 2^(exponent - bias - 63); normalise the top bit.
    const int shift = std::countl_zero(significand);
    significand <<= shift;
    int e = exponent - kExtendedBias - shift; // value = 1.f * 2^e
    int biased = e + kDoubleBias;

    // Bits of the significand dropped: 11 for a normal result, more below.
    int drop = 11;
    if (biased <= 0) {
        drop = 11 + (1 - biased);
        biased = 0;
        if (drop > 64)
            return FromBits(sign); // far below half the smallest subnormal
    }
    std::uint64_t kept = drop == 64 ? 0 : significand >> drop;
    const std::uint64_t rest = drop == 64 ? significand : significand << (64 - drop);
    const std::uint64_t half = std::uint64_t(1) << 63;
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;

    if (biased == 0) {
        // Subnormal (or rounded up into the smallest normal): the kept bits are
        // the whole encoding below the sign.
        return FromBits(sign | kept);
    }
    if (kept >> 53) { // rounding carried into a new bit
        kept >>= 1;
        ++biased;
    }
    if (biased >= 0x7FF)
        return FromBits(sign | (std::uint64_t(0x7FF) << 52));
    return FromBits(sign | (std::uint64_t(biased) << 52) | (kept & ((std::uint64_t(1) << 52) - 1)));
}

} // namespace rtl
