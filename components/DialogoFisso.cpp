// The borders of the program's modal windows.
#include "components/DialogoFisso.h"

#include "components/TMinModal.h"

#include <QDialog>

namespace components {

void ImpostaDialogoFisso(QDialog& dialogo)
{
    // The TMinModal is created with the dialog as its parent, and no pointer to it is kept.
    new TMinModal(&dialogo);
    dialogo.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
}

void ImpostaFinestraModaleMassimizzata(QDialog& finestra)
{
    finestra.setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
}

void FissaDimensione(QDialog& dialogo)
{
    // Equal minimum and maximum means the layout already fixed the size. Otherwise the size the
    // dialog has now is fixed.
    if (dialogo.minimumSize() != dialogo.maximumSize()) dialogo.setFixedSize(dialogo.size());
}

} // namespace components
