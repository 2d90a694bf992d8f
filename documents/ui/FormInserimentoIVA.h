// Step 2 of the composition, "Passo 2: Informazioni generali": date, number and
// suffix, contributions and withholdings (from a preset or typed), comments,
// payment mode, due date and paid state, with the named texts kept for reuse.
#pragma once

#include "documents/PassoIva.h"
#include "documents/ui/FinestraPasso.h"

class QMenu;

namespace support {
class TFormPlacement;
}
namespace widgets {
class TBitBtn;
class TCheckBox;
class TComboBox;
class TDateEdit;
class TEdit;
class TGroupBox;
class TMemo;
class TRxCalcEdit;
class TRxSpinEdit;
class TSpeedButton;
} // namespace widgets

namespace documents::ui {

// The step form of the composition. It holds its own TPassoIva in passo_ and keeps the daDati flag
// passed to the constructor.
class TFormInserimentoIVA : public TFinestraPasso {
    Q_OBJECT
public:
    TFormInserimentoIVA(TComposizione& composizione, bool daDati, QWidget* parent = nullptr);
    // Gives the new step to the caller through a unique_ptr of the base step type, so the caller
    // owns it.
    static std::unique_ptr<PassoComposizione> Create(TComposizione& composizione, bool daDati);

    widgets::TRxSpinEdit* EditS_Numero;
    widgets::TEdit* EditS_Modificatore;
    // One declaration, three date boxes: the document date, the due date and the payment date.
    widgets::TDateEdit *EditS_Data, *EditS_DataScadenza, *EditS_DataPagamento;
    widgets::TComboBox *EditIdContributo, *EditS_Dicitura;
    widgets::TCheckBox *CheckContributoPredefinito, *EditB_IvaSuContributi, *EditB_RitenutaSuContributi,
        *EditB_RitenutaEnasarcoSuContributi, *EditB_ContributiCorpoFattura, *EditB_Pagato, *EditB_StessaIva;
    widgets::TRxCalcEdit *EditS_Aliquota, *EditS_Ritenuta, *EditS_RitenutaSul, *EditS_RitenutaEnasarco,
        *EditS_RitenutaEnasarcoSul, *EditS_Iva;
    widgets::TMemo *EditS_Commenti, *EditS_ModalitaPagamento;
    widgets::TSpeedButton *BtnCommenti, *BtnModalitaPagamento;
    QMenu *PopupCommenti, *PopupPagamenti;
    widgets::TBitBtn *BtnIndietro, *BtnAvanti;

    // Returns a reference to the form's own member, not a copy. It is valid only while this form
    // exists, and any change made through it changes the step the form holds.
    TPassoIva& Passo() { return passo_; }

public slots:
    void BtnAvantiClick();
    void BtnIndietroClick();

protected:
    bool ConfermaAbbandono() override;
    void showEvent(QShowEvent* evento) override;

private:
    widgets::TGroupBox* DisponiContributi();
    void CollegaEventi();
    void EditIdContributoChange(const QString& testo);
    void EditS_DataChange();
    void ProponiNumero();
    void CostruisciMenuPreset();
    // One routine builds either popup. It gets the menu to fill, a kind name and the memo box that
    // the menu works with.
    void CostruisciMenu(QMenu* menu, const char* tipo, widgets::TMemo* memo);

    TPassoIva passo_;
    bool daDati_;
    bool caricando_ = false;
    support::TFormPlacement* placement_;
};

} // namespace documents::ui
