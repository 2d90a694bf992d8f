// TFormFormatoSorgenteCSV, "Formato sorgente CSV": the editor of a table's CSV
// import interface. The user loads a sample file, sets separator, delimiter,
// date format, heading lines and boolean texts, connects each CSV column to a
// table field (by hand or by equal names), tries the interface on the sample
// and confirms, which rewrites the interface file. The logic is
// printing::EditorInterfacciaCSV; this window binds the controls to it.
#pragma once

#include "printing/EditorInterfacciaCSV.h"

#include "memtable/TnuvMemTable.h"

#include <QDialog>
#include <QPointer>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QSplitter;
class QToolButton;

namespace components {
class TMinModal;
}
namespace support {
class TFormPlacement;
}
namespace widgets {
class TBitBtn;
class TFlatButton;
class TPanel;
} // namespace widgets

namespace printing::ui {

class TFormFormatoSorgenteCSV : public QDialog {
    Q_OBJECT
public:
    explicit TFormFormatoSorgenteCSV(QWidget* parent = nullptr);

    // Shows the window modally over the table's interface: 1 confirmed, 2 cancelled.
    int CreaInterfacciaCSV(db::TDataSet& tabella, const std::string& cartellaInterfacce, const std::string& titolo,
                           const std::string& fileInterfaccia);
    // Writes the interface as the boxes and connections give it.
    void CreaInterfaccia(const std::string& percorso);

    QLabel* TitoloFormato;
    QToolButton* BtnFastHint;
    QLineEdit* EditFileCSV;
    QToolButton* BtnSfogliaFileCSV;
    widgets::TFlatButton* BtnAutomatico;
    QLineEdit* EditSeparatore;
    QLineEdit* EditDelimitatoreCampo;
    QSpinBox* EditRigheHeader;
    QComboBox* EditFormatoData;
    QLineEdit* EditStringaVero;
    QLineEdit* EditStringaFalso;
    QSplitter* Divisore;
    widgets::TPanel* PannelloSinistro;
    QListWidget* LstCampiCSV;
    QListWidget* LstCampiTbl;
    widgets::TBitBtn* BtnAnnulla;
    widgets::TBitBtn* BtnTest;
    widgets::TBitBtn* BtnConferma;
    memtable::TnuvMemTable TabellaTest;
    support::TFormPlacement* FormPlacement;
    components::TMinModal* MinModal;

    // The logic behind the controls (columns, connections, separator).
    EditorInterfacciaCSV Editor;

public slots:
    void EditFileCSVChange();
    void EditFileCSVAfterDialog();
    void EditSeparatoreChange();
    void LstCampiCSVClick();
    void LstCampiTblClick();
    void BtnAutomaticoClick();
    void BtnTestClick();
    void BtnConfermaClick();
    void BtnAnnullaClick();

protected:
    void showEvent(QShowEvent* evento) override;
    void resizeEvent(QResizeEvent* evento) override;
    void keyReleaseEvent(QKeyEvent* evento) override;

private:
    DatiInterfacciaCSV Dati() const;
    void MostraColonne();

    db::TDataSet* tabella_ = nullptr;
    std::string cartellaInterfacce_;
    std::string fileInterfaccia_;
};

class TFormRisultatoImportazione;

extern QPointer<TFormFormatoSorgenteCSV> FormFormatoSorgenteCSV;

// Makes the editor and the try-out result window as their globals; a failure
// is reported ("Errore nella creazione delle form.") and leaves them empty.
void IstanziaFormInterfacciaCSV();

} // namespace printing::ui
