// A fixed dialog: a title bar with the close button only, no minimise, no
// maximise and no resizing (the dialog fixes its own size, through its layout
// or once it has the size it is shown with). A window manager that offers
// minimising all the same finds it handled: the dialog carries a TMinModal, so
// the program is minimised with it and comes back with it.
#pragma once

class QDialog;

namespace components {

void ImpostaDialogoFisso(QDialog& dialogo);

} // namespace components
