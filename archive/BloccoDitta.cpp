// The company lock and its refusals.
#include "archive/BloccoDitta.h"

namespace archive {

BloccoDitta::BloccoDitta(const std::string& cartellaDitta, const std::string& ditta,
                         std::chrono::milliseconds attesa, UsoDitta uso)
    : blocco_(cartellaDitta, attesa)
{
    if (uso == UsoDitta::Scrittura && blocco_.SolaLettura())
        throw EDittaSolaLettura("La cartella della ditta \"" + ditta + "\" (\"" + cartellaDitta +
                                "\") è di sola lettura: i documenti si possono consultare, stampare ed "
                                "esportare, ma non modificare.");
    if (!blocco_.Preso())
        throw EDittaInUso("La ditta \"" + ditta +
                          "\" è in uso da un altro programma: riprovare tra qualche istante.");
}

} // namespace archive
