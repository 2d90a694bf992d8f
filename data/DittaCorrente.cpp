// Finding the current company again in the company table: by its short name,
// then through the words renamed companies leave in their old folders, one
// rename after the other (a company renamed twice leaves a word in each).
#include "data/DittaCorrente.h"

#include "data/DataModule.h"
#include "data/DittaInUso.h"
#include "data/SupportDB.h"
#include "platform/db/Field.h"

#include <set>

namespace data {

namespace {

// Whether the table holds the company of exactly that short name, the cursor then on it.
bool Trova(TDC& dc, const std::string& nome)
{
    return LocalizzaRecord(dc.TabellaDitta, "DenominazioneBreve", nome) &&
           dc.TabellaDitta.FieldByName("DenominazioneBreve")->AsString() == nome;
}

} // namespace

DittaRitrovata RitrovaDitta(TDC& dc, const std::string& ditta)
{
    if (ditta.empty()) {
        dc.TabellaDitta.First();
        return {};
    }
    if (Trova(dc, ditta))
        return {DittaRitrovata::Esito::Presente, ditta};
    std::set<std::string> visti{ditta};
    for (std::string nome = ditta;;) {
        std::string nuovo;
        try {
            nuovo = NomeDittaRinominata(dc.CartellaDatiDitta(false, "Data", nome));
        } catch (const std::exception&) {
            // A word that names no folder leads nowhere.
        }
        if (nuovo.empty() || !visti.insert(nuovo).second)
            break;
        if (Trova(dc, nuovo))
            return {DittaRitrovata::Esito::Rinominata, nuovo};
        nome = nuovo;
    }
    dc.TabellaDitta.First();
    return {DittaRitrovata::Esito::Eliminata, {}};
}

DittaRitrovata RileggiDitte(TDC& dc, const std::string& ditta)
{
    dc.RicaricaTabella(dc.TabellaDitta, "Data", "Ditta");
    return RitrovaDitta(dc, ditta);
}

} // namespace data
