// The border and the minimising of a fixed dialog.
#include "components/DialogoFisso.h"

#include "components/TMinModal.h"

#include <QDialog>

namespace components {

void ImpostaDialogoFisso(QDialog& dialogo)
{
    dialogo.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint);
    new TMinModal(&dialogo);
}

} // namespace components
