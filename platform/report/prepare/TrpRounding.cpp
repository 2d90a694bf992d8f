// Holder of the rounding functions handed to the report engine.
#include "platform/report/prepare/TrpRounding.h"

namespace report {

namespace {
TrpRoundingFunctions& Current()
{
    static TrpRoundingFunctions functions;
    return functions;
}
} // namespace

void SetRoundingFunctions(TrpRoundingFunctions functions) { Current() = std::move(functions); }
const TrpRoundingFunctions& RoundingFunctions() { return Current(); }

} // namespace report
