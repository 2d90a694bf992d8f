// Printing or exporting several listed documents in one run: each ticked
// document is opened from its archive, its print tables and summaries are
// filled, and the main window's report is prepared with the chosen style
// before it goes to the printer or to a PDF file. The document shown in the
// main window stays the one its commands act on.
#pragma once

#include "archive/ListaDocumenti.h"

#include <functional>
#include <string>
#include <vector>

namespace documents {
class TVistaDocumento;
}

namespace archive {

// The report's title and the proposed file name: the document file name with
// the document part as prefix ("FT12 - Rossi (3-2-2011)").
std::string NomeFileStampa(const DocumentoElencato& documento);

// Opens each document in turn, prepares the view's report with the style's
// layout of the document's own kind and hands it to `consegna` (printer or
// file); a document that cannot be opened is skipped, one that fails is
// reported (level 1) and the run goes on. At the end the in-document tables
// hold again what they held before, and the view shows its document again
// (the empty page when it showed none).
void StampaDocumenti(documents::TVistaDocumento& vista, TArchivioDocumenti& archivio, const std::string& stile,
                     const std::vector<DocumentoElencato>& documenti,
                     const std::function<void(const DocumentoElencato&)>& consegna);

} // namespace archive
