// The rounding the report engine uses, supplied by the program at start-up:
// the engine sits below the support library that owns the money rounding, so
// it receives those functions instead of carrying its own.
#pragma once

#include <functional>

namespace report {

struct TrpRoundingFunctions {
    std::function<long double(long double x, int digits)> RoundNormalD;
    std::function<long double(long double x)> RoundUp;
    std::function<long double(long double x)> RoundDown;
};

// Process-wide; set once before any report is prepared.
void SetRoundingFunctions(TrpRoundingFunctions functions);
const TrpRoundingFunctions& RoundingFunctions();

} // namespace report
