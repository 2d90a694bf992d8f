// Finding the current company again in the company table: by its short name,
// then through the words renamed companies leave in their old folders, one
// rename after the other (a company renamed twice leaves a word in each).
#include "data/DittaCorrente.h"

#include "data/DataModule.h"
#include "data/DittaInUso.h"
#include "data/SupportDB.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/Paths.h"

#include <set>

namespace data {

namespace {

// Whether the table holds the company of exactly that short name, the cursor then on it.
bool Trova(db::TDataSet& ditte, const std::string& nome)
{
    return LocalizzaRecord(ditte, "DenominazioneBreve", nome) &&
           ditte.FieldByName("DenominazioneBreve")->AsString() == nome;
}

DittaRitrovata Ritrova(TDC& dc, db::TDataSet& ditte, const std::string& ditta)
{
    if (ditta.empty()) {
        ditte.First();
        return {};
    }
    if (Trova(ditte, ditta))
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
        if (Trova(ditte, nuovo))
            return {DittaRitrovata::Esito::Rinominata, nuovo};
        nome = nuovo;
    }
    ditte.First();
    return {DittaRitrovata::Esito::Eliminata, {}};
}

} // namespace

DittaRitrovata RitrovaDitta(TDC& dc, const std::string& ditta)
{
    return Ritrova(dc, dc.TabellaDitta, ditta);
}

DittaRitrovata RileggiDitte(TDC& dc, const std::string& ditta)
{
    dc.RicaricaTabella(dc.TabellaDitta, "Data", "Ditta");
    return RitrovaDitta(dc, ditta);
}

DittaRitrovata CercaDitta(TDC& dc, const std::string& ditta)
{
    memtable::TnuvMemTable ditte;
    const std::string percorso = dc.PercorsoTabella(true, "Ditta");
    if (rtl::FileExists(percorso))
        ditte.LoadFromFileViaFormat(percorso, &dc.SaveFormat);
    return Ritrova(dc, ditte, ditta);
}

} // namespace data
