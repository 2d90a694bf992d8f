// Money rounding on long double (the x87 80-bit format). RoundNormal rounds
// halves away from zero after fixing the fraction to 9 decimals, so that
// amounts whose binary value lies a hair below a half (1.005, 2.675) still
// round up; RoundNormalD does it at a number of decimals (negative: tens,
// hundreds...). Nothing here allocates or keeps state.
#pragma once

namespace support {

// -1, 0 or 1 by the sign of x (negative zero gives 0).
int Sgn(long double x);
// Toward zero.
long double RoundDown(long double x);
// Any fraction away from zero.
long double RoundUp(long double x);
// To an integer, halves away from zero, the fraction first rounded to 9 decimals.
long double RoundNormal(long double x);
// RoundNormal at `digits` decimals.
long double RoundNormalD(long double x, int digits);
// base^exponent by repeated squaring; the reciprocal for a negative exponent.
long double IntPower(long double base, int exponent);

} // namespace support
