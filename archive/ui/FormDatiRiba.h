// "Generazione Ri.Ba.": the data of a bank-receipt run (creation date and
// medium name of the bank file, the optional stamp-duty authorisation, whether
// the run is recorded per document). Its values come from and go to the
// headless run data (archive/DatiRiba.h); the medium name follows the creation
// date until the user types a name of their own.
#pragma once

#include "archive/DatiRiba.h"

#include <QDialog>
#include <QPointer>

#include <optional>

namespace widgets {
class TBitBtn;
class TCheckBox;
class TDateEdit;
class TEdit;
class TGroupBox;
class TLabel;
class TRxSpinEdit;
} // namespace widgets
namespace support {
class TFormPlacement;
}

namespace archive {

class TFormDatiRiba : public QDialog {
    Q_OBJECT
public:
    explicit TFormDatiRiba(QWidget* parent = nullptr);
    // Makes the dialog into FormDatiRiba; a failure is reported, null then.
    static TFormDatiRiba* Create();

    void MostraValori(const ValoriDatiRiba& valori);
    ValoriDatiRiba Valori() const;

    widgets::TGroupBox *GrpCreazione, *GrpBollo;
    widgets::TDateEdit* EditS_DataCreazione;
    widgets::TEdit* EditS_NomeSupporto;
    widgets::TRxSpinEdit* EditS_NumeroAutorizzazione;
    widgets::TDateEdit* EditS_DataAutorizzazione;
    widgets::TEdit* EditS_ProvinciaFinanza;
    widgets::TCheckBox* Chk_SalvaInTabella;
    widgets::TBitBtn *BtnConferma, *BtnAnnulla;

public slots:
    // Leaving the creation date: the medium-name rule.
    void EditS_DataCreazioneExit();

protected:
    void showEvent(QShowEvent* evento) override;

private:
    support::TFormPlacement* posizione_;
};

extern QPointer<TFormDatiRiba> FormDatiRiba;

// Runs the dialog modally with today's values: the run data on "Conferma"
// (the settings of section "Riba" written), nothing otherwise. The dialog is
// freed before returning.
std::optional<TDatiRibaCBI> ChiediDatiRiba();

} // namespace archive
