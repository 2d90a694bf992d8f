// TFormAggiungiCampo ("Aggiungi Campo"): lists the user-defined fields of the
// customer or article table and adds or deletes one at a time. Every change
// rebuilds the table and rewrites its file at once; there is no undo.
// ConvertiArchiviClienti and ConvertiArchiviArticoli run it on their table and
// then let the data module carry the fields into the documents.
#pragma once

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QRadioButton;

namespace components {
class TMinModal;
}
namespace memtable {
class TnuvMemTable;
}
namespace rtl {
class TStringList;
}
namespace widgets {
class TBitBtn;
class TCheckBox;
class TEdit;
class TFlatButton;
class TRxSpinEdit;
} // namespace widgets

namespace masterdata {

class TFormAggiungiCampo : public QDialog {
    Q_OBJECT
public:
    explicit TFormAggiungiCampo(QWidget* parent = nullptr);
    // Makes the window into the global FormAggiungiCampo; a failure is reported
    // and gives null.
    static TFormAggiungiCampo* Create(QWidget* parent = nullptr);

    void AggiornaListaCampiAggiuntivi();
    void UpdateEditBox();
    void RicaricaTabella();
    void VerificaBackup();

    memtable::TnuvMemTable* Tabella = nullptr;
    std::string NomeTabella;
    std::string CampoChiave;
    const rtl::TStringList* Esclusi = nullptr;

    QListWidget* ListaCampi;
    widgets::TEdit* EditNomeCampo;
    widgets::TRxSpinEdit* EditDimensione;
    widgets::TCheckBox* CbRichiesto;
    QRadioButton* CbFloat;
    QRadioButton* CbString;
    QRadioButton* CbInteger;
    QRadioButton* CbDateTime;
    QRadioButton* CbMemo;
    QRadioButton* CbBoolean;
    QRadioButton* CbSmallint;
    widgets::TBitBtn* BtnAggiungi;
    widgets::TBitBtn* BtnElimina;
    widgets::TFlatButton* BtnFastHint;
    components::TMinModal* MinModal;

public slots:
    void ListaCampiClick();
    void EditNomeCampoExit();
    void BtnAggiungiClick();
    void BtnEliminaClick();
    void BtnFastHintClick();

protected:
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
};

extern TFormAggiungiCampo* FormAggiungiCampo;

// Shows the window modally on the table and frees it; the user names of the
// table's fields when it closed, in field order.
std::vector<std::string> ModificaCampiAggiuntivi(TFormAggiungiCampo* finestra, memtable::TnuvMemTable& tabella,
                                                 const std::string& nomeTabella, const std::string& campoChiave,
                                                 const rtl::TStringList& esclusi);

// The field editor on the customers (articles), then the conversion of the
// documents when user-defined fields exist; the progress window is closed at the end.
void ConvertiArchiviClienti(QWidget* parent);
void ConvertiArchiviArticoli(QWidget* parent);

} // namespace masterdata
