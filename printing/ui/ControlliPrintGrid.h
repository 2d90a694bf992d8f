// The controls a window hands to the grid printer to follow its log: a label
// as the log panel and a progress bar stepped once per message.
#pragma once

#include "printing/PrintGrid.h"

class QLabel;
class QProgressBar;

namespace printing::ui {

class TLogPanelEtichetta : public TLogPanel {
public:
    explicit TLogPanelEtichetta(QLabel& etichetta) : etichetta_(etichetta) {}
    void MostraMessaggio(const std::string& messaggio) override;

private:
    QLabel& etichetta_;
};

class TPrintProgressBarQt : public TPrintProgressBar {
public:
    explicit TPrintProgressBarQt(QProgressBar& barra) : barra_(barra) {}
    // Past its maximum the bar starts again from its minimum.
    void StepIt() override;
    void Azzera() override;

private:
    QProgressBar& barra_;
};

} // namespace printing::ui
