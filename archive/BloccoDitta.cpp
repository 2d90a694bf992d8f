// The company lock and its refusal.
#include "archive/BloccoDitta.h"

namespace archive {

BloccoDitta::BloccoDitta(const std::string& cartellaDitta, const std::string& ditta,
                         std::chrono::milliseconds attesa)
    : blocco_(cartellaDitta, attesa)
{
    if (!blocco_.Preso())
        throw EDittaInUso("La ditta \"" + ditta +
                          "\" è in uso da un altro programma: riprovare tra qualche istante.");
}

} // namespace archive
