// The rounding the report engine uses, supplied by the program at start-up:
// the engine sits below the support library that owns the money rounding, so
// it receives those functions instead of carrying its own.
#pragma once

#include <functional>
#include <string>

namespace report {

struct TrpRoundingFunctions {
    std::function<long double(long double x, int digits)> RoundNormalD;
    std::function<long double(long double x)> RoundUp;
    std::function<long double(long double x)> RoundDown;
};

// Process-wide; set once before any report is prepared.
void SetRoundingFunctions(TrpRoundingFunctions functions);

// Rounds with the handed-over function of that name: "ROUNDNORMAL" (to `digits`
// decimals), "ROUNDUP" or "ROUNDDOWN". Raises EInvalidOperation "Funzione di
// arrotondamento non disponibile: " + name when there is no such function, so
// that no amount is ever shown unrounded without a sign.
long double ApplyRounding(const std::string& name, long double x, int digits = 0);

} // namespace report
