// The main window's commands of the archive, connected by the items' and
// buttons' names: "Archivio" opens the archive manager (FormCaricaFattura, made
// by the program), "Stampa multipla" the document list in its multiple-print
// mode over the document shown. Also the archive's windows that the
// composition opens.
#pragma once

#include <string>

class QWidget;

namespace documents {
class TVistaDocumento;
}

namespace archive {

class TArchivioDocumenti;

void CollegaComandiArchivio(QWidget& finestraPrincipale, TArchivioDocumenti& archivio,
                            documents::TVistaDocumento& vista);

// The document list picking a customer's documents into the in-document
// tables, or the lines of stored documents into the in-document lines; false
// when cancelled.
bool ScegliDocumentiCliente(TArchivioDocumenti& archivio);
bool ScegliDocumentiRighe(TArchivioDocumenti& archivio);
// The first number of an empty archive of the kind; -1 when cancelled.
int ChiediNumeroInizialeArchivio(const std::string& nomeTipo);
// The new-template dialog; true when a template was saved.
bool NuovoModello();

} // namespace archive
