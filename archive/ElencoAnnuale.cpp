// The yearly index load shared by the summaries, the ledger and the statistics.
#include "archive/ElencoAnnuale.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/BloccoDitta.h"
#include "data/ErroreLetturaTabella.h"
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

bool PreparaOLeggiElencoAnnuale(TArchivioDocumenti& archivio, int anno,
                                const std::function<void(const std::string& percorso)>& leggi)
{
    bool caricato = false;
    LeggiElencoAnnuale(anno, [&] {
        caricato = archivio.PreparaElencoOLeggiFile(anno, [&](const std::string& percorso) {
            try {
                leggi(percorso);
            } catch (const rtl::EReadError& e) {
                data::ErroreLetturaTabella(e, percorso);
            } catch (const std::exception& e) {
                // The reader's other errors about the bytes it read (an unknown
                // field type, a value out of range) name the file too.
                if (data::ErroreDelLettore(e))
                    data::ErroreLetturaTabella(e, percorso);
                throw;
            }
        });
    });
    return caricato;
}

} // namespace archive
