// TFormModificaReport: the layout element editor. A live preview of the
// current document with the seven elements outlined by dashed red selectors
// (the selected one thicker), and the boxes that change the selected
// element's text, position, size, font, alignment and picture. It saves the
// layout (selectors taken off), offers to make the style the kind's
// preferred one, restores the backup taken when the layout was loaded, and
// hands the layout to the outside designer ("Modifica avanzata").
#pragma once

#include "platform/report/TrpReport.h"
#include "printing/ModificaReport.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>

class QButtonGroup;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;
class QVBoxLayout;

namespace components {
class TMinModal;
}
namespace report {
class TrpPreview;
}
namespace support {
class TFormPlacement;
}

namespace printing::ui {

class TFormModificaReport : public QDialog {
    Q_OBJECT
public:
    explicit TFormModificaReport(QWidget* parent = nullptr);
    static void Create();

    report::TrpReport Report;
    std::string Stile;

    // What the main window lends: the refill of the current document's print
    // lines, the values of its report, and the style made preferred on save.
    std::function<void()> OnPreparaStampa;
    report::TrpGetValueEvent OnAltriValori;
    std::function<void(const std::string& stile)> OnFormatoPreferito;

    TModificaReport& Modello() { return modello_; }
    // The object name of the selected element ("" when none).
    std::string SelectedName() const;
    std::string LeggiOggetto(int indice) const;

    void AggiornaAnteprima();
    void ReportGetValue(const std::string& nome, report::TrpValue& valore);

    report::TrpPreview* Anteprima;
    QPushButton *BtnSalvaReport, *BtnRipristina, *BtnModificaIntegrale, *BtnAggiorna;
    QComboBox* EditStile;
    QComboBox* EditModifica;
    QToolButton *BtnAlignLeft, *BtnAlignCenter, *BtnAlignRight, *BtnAlignJustify, *BtnAlignTop, *BtnAlignMiddle,
        *BtnAlignBottom, *BtnFont;
    QPlainTextEdit* EditMemo;
    QDoubleSpinBox *EditW, *EditH, *EditX, *EditY;
    QLineEdit* EditImg;
    QToolButton* BtnImg;
    QLabel* AnteprimaImmagine;
    support::TFormPlacement* FormPlacement;
    components::TMinModal* MinModal;

public slots:
    void EditStileChange();
    void EditModificaChange();
    void EditMemoExit();
    void PosDimExit();
    void BtnAlignClick();
    void BtnFontClick();
    void EditImgButtonClick();
    void BtnSalvaReportClick();
    void BtnRipristinaClick();
    void BtnModificaIntegraleClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    QToolBar* CreaBarra();
    QVBoxLayout* CreaAnteprima();
    QWidget* CreaPannelloProprieta();
    void CreaAllineamenti(QVBoxLayout* griglia);
    void CollegaEventi();
    QToolButton* Allineamento(const char* nome, const char* testo);
    void Chiudi();
    std::string Tipo() const;

    TModificaReport modello_{Report};
    QButtonGroup* orizzontali_;
    bool caricando_ = false;
};

extern QPointer<TFormModificaReport> FormModificaReport;

bool VerificaFormato(const TFormModificaReport& editor);
int EseguiModificaReport(TFormModificaReport& editor, const std::string& stile);
// The hand-off with the layout last loaded into the editor's report.
void ApriEditorReport(TFormModificaReport& editor, QWidget* controllo);

} // namespace printing::ui
