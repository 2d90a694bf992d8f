// Label and progress bar behind the grid printer's log.
#include "printing/ui/ControlliPrintGrid.h"

#include <QLabel>
#include <QProgressBar>

namespace printing::ui {

void TLogPanelEtichetta::MostraMessaggio(const std::string& messaggio)
{
    etichetta_.setText(QString::fromStdString(messaggio));
    etichetta_.repaint();
}

void TPrintProgressBarQt::StepIt()
{
    const int successivo = barra_.value() + 1;
    barra_.setValue(successivo > barra_.maximum() ? barra_.minimum() : successivo);
}

void TPrintProgressBarQt::Azzera()
{
    barra_.setValue(0);
}

} // namespace printing::ui
