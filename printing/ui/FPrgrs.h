// TFPrgrs: the small progress window of the page-image export (265 x 84, a
// label over a bar), and the factory that gives it to every TExportRP.
#pragma once

#include "printing/ExportRP.h"

#include <QDialog>

class QLabel;
class QProgressBar;

namespace printing::ui {

class TFPrgrs : public QDialog, public IAvanzamentoEsportazione {
    Q_OBJECT
public:
    explicit TFPrgrs(QWidget* parent = nullptr);
    void Avvia(const std::string& didascalia, int massimo) override;
    void Testo(const std::string& testo) override;
    void Passo() override;

    QLabel* Accion;
    QProgressBar* PB;
};

// Makes the page-image export show TFPrgrs (safe to call more than once).
void InstallaAvanzamentoEsportazione();

} // namespace printing::ui
