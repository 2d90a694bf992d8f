// TFormMastrinoCliente, "Mastrino Cliente": the ledger of one customer over a
// date range within one year, its debit, credit and balance totals, and its
// print through "Mastrino Cliente.frf" in the print preview. Opened empty from
// the main window, or already computed from the customer registry.
#pragma once

#include "archive/MastrinoCliente.h"

#include <QDialog>
#include <QPointer>

#include <string>

class QLabel;
class QToolButton;

namespace components {
class TEventDBGrid;
class TMinModal;
} // namespace components
namespace widgets {
class TBitBtn;
class TPNGButton;
class TComboBox;
class TDateEdit;
class TGroupBox;
class TLabel;
} // namespace widgets
namespace support {
class TFormPlacement;
}
namespace archive {

class TArchivioDocumenti;

class TFormMastrinoCliente : public QDialog {
    Q_OBJECT
public:
    explicit TFormMastrinoCliente(TArchivioDocumenti& archivio, QWidget* parent = nullptr);
    // Makes the window into FormMastrinoCliente; a failure is reported and
    // gives null. The caller shows it modally; it frees itself when closed.
    static TFormMastrinoCliente* Create(TArchivioDocumenti& archivio, QWidget* parent = nullptr);

    widgets::TGroupBox* GrpScelta;
    widgets::TLabel *LblCliente, *LblDal, *LblAl, *LblTotaleDare, *LblTotaleAvere, *LblTotaleSaldo;
    widgets::TComboBox* EditS_Denominazione;
    widgets::TDateEdit *EditS_DataDal, *EditS_DataAl;
    widgets::TPNGButton* BtnFiltra; // a picture button
    components::TEventDBGrid* Griglia;
    widgets::TLabel *LblDare, *LblAvere, *LblSaldo;
    widgets::TLabel* LabelInfo;
    widgets::TBitBtn *BtnConferma, *BtnAnnulla, *BtnStampa;
    QToolButton* BtnFastHint;
    components::TMinModal* MinModal;

    // Fills the fields, TabellaMastrino and the three totals; a damaged index
    // is reported and leaves the ledger empty.
    void CalcolaMastrino(const std::string& cliente, rtl::TDateTime da, rtl::TDateTime a);
    const TotaliMastrino& Totali() const { return totali_; }

public slots:
    void BtnFiltraClick();
    void BtnStampaClick();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void MostraTotali();

    TArchivioDocumenti& archivio_;
    TotaliMastrino totali_;
    support::TFormPlacement* posizione_;
};

extern QPointer<TFormMastrinoCliente> FormMastrinoCliente;

// Computes the customer's ledger for the current year and shows the window
// modally; the window is freed.
void MostraMastrino(TFormMastrinoCliente* finestra, const std::string& cliente);

} // namespace archive
