// Loading a year's index for the summaries, the customer ledger and the
// statistics: a damaged index file becomes one readable error that names the
// year, and leaves TabellaFatture empty.
#pragma once

#include <functional>
#include <string>

namespace archive {

class TArchivioDocumenti;

// CaricaElencoDocumenti of the current archive; raises rtl::EDatabaseError
// "Impossibile leggere l'elenco dei documenti dell'anno N: ..." on failure,
// and EDittaInUso as it is when the company could not be opened (in use,
// replaced by a restore, read-only).
void CaricaElencoAnnuale(TArchivioDocumenti& archivio, int anno);

// The same, through PreparaElenco: an index already loaded is read again
// only where another program changed its file since.
void PreparaElencoAnnuale(TArchivioDocumenti& archivio, int anno);

// The same through PreparaElencoOLeggiFile: the index file read by leggi
// when TabellaFatture does not hold the year; its errors, and a file cut
// short, raise as a damaged index's do. True when TabellaFatture holds the
// year's index.
bool PreparaOLeggiElencoAnnuale(TArchivioDocumenti& archivio, int anno,
                                const std::function<void(const std::string& percorso)>& leggi);

} // namespace archive
