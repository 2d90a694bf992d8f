// Label and progress bar behind the grid printer's log.
#include "printing/ui/ControlliPrintGrid.h"

#include <QLabel>
#include <QProgressBar>

#include <algorithm>

namespace printing::ui {

void TLogPanelEtichetta::MostraMessaggio(const std::string& messaggio)
{
    etichetta_.setText(QString::fromStdString(messaggio));
    etichetta_.repaint();
}

void TPrintProgressBarQt::StepIt()
{
    // A bar never set stands below its minimum: it starts from there.
    const int successivo = std::max(barra_.value(), barra_.minimum()) + 1;
    barra_.setValue(successivo > barra_.maximum() ? barra_.minimum() : successivo);
}

void TPrintProgressBarQt::Azzera()
{
    barra_.setValue(0);
}

} // namespace printing::ui
