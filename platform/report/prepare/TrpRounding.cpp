// Holder of the rounding functions handed to the report engine.
#include "platform/report/prepare/TrpRounding.h"

#include "platform/rtl/Exceptions.h"

namespace report {

namespace {
// A function-local static is built on first use, so the holder exists whenever it is set or read,
// and every caller shares this one instance.
TrpRoundingFunctions& Current()
{
    static TrpRoundingFunctions functions;
    return functions;
}
} // namespace

void SetRoundingFunctions(TrpRoundingFunctions functions) { Current() = std::move(functions); }
long double ApplyRounding(const std::string& name, long double x, int digits)
{
    const TrpRoundingFunctions& f = Current();
    // Names match with case, and digits reach only ROUNDNORMAL. An empty std::function tests
    // false, so a name whose function was never handed over falls through to the throw.
    if (name == "ROUNDNORMAL" && f.RoundNormalD) return f.RoundNormalD(x, digits);
    if (name == "ROUNDUP" && f.RoundUp) return f.RoundUp(x);
    if (name == "ROUNDDOWN" && f.RoundDown) return f.RoundDown(x);
    throw rtl::EInvalidOperation("Funzione di arrotondamento non disponibile: " + name);
}

} // namespace report
