// Printing or exporting several listed documents in one run: each ticked
// document is opened from its archive, its print tables and summaries are
// filled, and the main window's report is prepared with the chosen style
// before it goes to the printer or to a PDF file.
#pragma once

#include "archive/ListaDocumenti.h"

#include <string>

namespace documents {
class TVistaDocumento;
}

namespace archive {

// The report's title and the proposed file name: the document file name with
// the document part as prefix ("FT12 - Rossi (3-2-2011)").
std::string NomeFileStampa(const DocumentoElencato& documento);

// Opens the document and prepares the view's report with the style's layout
// of the document's own kind. False when the document could not be opened
// (the archive service told the user); a layout that cannot be read raises.
bool PreparaDocumentoStampa(documents::TVistaDocumento& vista, TArchivioDocumenti& archivio,
                            const std::string& stile, const DocumentoElencato& documento);

} // namespace archive
