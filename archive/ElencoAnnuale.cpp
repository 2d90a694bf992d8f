// The yearly index load shared by the summaries, the ledger and the statistics.
#include "archive/ElencoAnnuale.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/BloccoDitta.h"
#include "platform/rtl/Exceptions.h"

#include <string>

namespace archive {

namespace {

template <typename Lettura>
void LeggiElencoAnnuale(int anno, Lettura leggi)
{
    try {
        leggi();
    } catch (const EDittaInUso&) {
        // The file was not read: the company in use, replaced or read-only
        // says so itself.
        throw;
    } catch (const std::exception& e) {
        throw rtl::EDatabaseError("Impossibile leggere l'elenco dei documenti dell'anno " + std::to_string(anno) +
                                  ": il file potrebbe essere danneggiato.\n" + e.what());
    }
}

} // namespace

void CaricaElencoAnnuale(TArchivioDocumenti& archivio, int anno)
{
    LeggiElencoAnnuale(anno, [&] { archivio.CaricaElencoDocumenti(anno); });
}

void PreparaElencoAnnuale(TArchivioDocumenti& archivio, int anno)
{
    LeggiElencoAnnuale(anno, [&] { archivio.PreparaElenco(anno); });
}

} // namespace archive
