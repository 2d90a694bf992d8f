// TFormCreaNuovoReport: "Crea nuovo formato", a new print style of the current
// document kind copied from an existing one. EseguiCreaNuovoReport gives the
// new style's name, or "" when cancelled.
#pragma once

#include <QDialog>
#include <QPointer>

#include <string>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace printing::ui {

class TFormCreaNuovoReport : public QDialog {
    Q_OBJECT
public:
    explicit TFormCreaNuovoReport(QWidget* parent = nullptr);
    static void Create();

    std::string NuovoStile;
    QComboBox* EditFormatoFatture;
    QLineEdit* EditNomeFormato;
    QPushButton* BtnConferma;
    QPushButton* BtnAnnulla;
    QToolButton* BtnFastHint;

public slots:
    void BtnConfermaClick();

protected:
    void showEvent(QShowEvent* event) override;
};

extern QPointer<TFormCreaNuovoReport> FormCreaNuovoReport;

std::string EseguiCreaNuovoReport(TFormCreaNuovoReport& dialogo);

} // namespace printing::ui
