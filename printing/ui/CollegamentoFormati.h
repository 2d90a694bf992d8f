// Lends the layout editor and the new print format dialog to the document
// view of the main window ("Formato", "Modifica formato corrente" and the
// style list's "Crea nuovo").
#pragma once

#include <string>

class QWidget;

namespace documents {
class TVistaDocumento;
}

namespace printing::ui {

// `finestra` is the main window, disabled while the outside designer runs.
void CollegaFormati(documents::TVistaDocumento& vista, QWidget& finestra);

// The editor on a style, as the main window opens it: a layout that lacks an
// element goes, when the user confirms, straight to the outside designer.
void ModificaFormato(documents::TVistaDocumento& vista, QWidget& finestra, const std::string& stile);

} // namespace printing::ui
