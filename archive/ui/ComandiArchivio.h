// The main window's commands of the archive, connected by the items' and
// buttons' names: "Archivio" opens the archive manager (FormCaricaFattura, made
// by the program), "Stampa multipla" the document list in its multiple-print
// mode over the document shown.
#pragma once

class QWidget;

namespace documents {
class TVistaDocumento;
}

namespace archive {

class TArchivioDocumenti;

void CollegaComandiArchivio(QWidget& finestraPrincipale, TArchivioDocumenti& archivio,
                            documents::TVistaDocumento& vista);

} // namespace archive
