// The borders of the program's modal windows.
//
// A fixed dialog: a title bar with the close button only, no minimise, no
// maximise and no resizing (the dialog fixes its own size, through its layout
// or once it has the size it is shown with). A window manager that offers
// minimising all the same finds it handled: the dialog carries a TMinModal, so
// the program is minimised with it and comes back with it, as it is when the
// main window is minimised while the dialog is open.
#pragma once

class QDialog;

namespace components {

void ImpostaDialogoFisso(QDialog& dialogo);
// A modal window that opens maximised over the main window: a window of its
// own for the window manager, with minimise, maximise and close buttons and
// a task bar entry, since a window manager may draw no minimise button on a
// dialog and the main window's own would be covered.
void ImpostaFinestraModaleMassimizzata(QDialog& finestra);

// Fixes the dialog at the size it is shown with, when nothing fixed it yet:
// called as it is shown.
void FissaDimensione(QDialog& dialogo);

} // namespace components
