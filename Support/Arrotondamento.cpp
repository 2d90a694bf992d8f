// The rounding steps, every one carried out in long double.
#include "Support/Arrotondamento.h"

#include <cmath>

namespace support {

namespace {

long double Int(long double x)
{
    return truncl(x);
}

long double Frac(long double x)
{
    return x - truncl(x);
}

} // namespace

int Sgn(long double x)
{
    return x < 0 ? -1 : (x > 0 ? 1 : 0);
}

long double RoundDown(long double x)
{
    return Int(x);
}

long double RoundUp(long double x)
{
    return Int(x) + Sgn(Frac(x));
}

long double RoundNormal(long double x)
{
    if (!std::isfinite(x))
        return x;
    // The fraction to 9 decimals: nearest integer, ties to even (the default mode).
    const long double f = nearbyintl(Frac(x) * 1000000000.0L) / 1000000000.0L;
    if (f == 1.0L)
        return Int(x) + 1;
    if (f == -1.0L)
        return Int(x) - 1;
    return Int(x) + Int(2 * f);
}

long double RoundNormalD(long double x, int digits)
{
    const long double p = IntPower(10, digits);
    return RoundNormal(x * p) / p;
}

long double IntPower(long double base, int exponent)
{
    unsigned e = exponent < 0 ? 0u - static_cast<unsigned>(exponent) : static_cast<unsigned>(exponent);
    long double result = 1;
    long double square = base;
    while (e != 0) {
        if (e & 1u)
            result *= square;
        square *= square;
        e >>= 1;
    }
    return exponent < 0 ? 1 / result : result;
}

} // namespace support
