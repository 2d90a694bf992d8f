// "Passo 4: Dati trasporto": the transport data of an accompanying invoice or
// transport document, typed or filled from a preset, written into the header
// on "Conferma" (result 1). Closing otherwise asks whether to save the document
// without them (1) or to go back to the lines (2). "..." shows the whole
// information line, "H" the window's quick tips.
#pragma once

#include <QDialog>

class QToolButton;

namespace widgets {
class TBitBtn;
class TComboBox;
class TDateEdit;
class TEdit;
class TLabel;
class TMemo;
class TRxSpinEdit;
} // namespace widgets

namespace documents {
class TComposizione;
}

namespace documents::ui {

class TFormInserimentoAccompagnatoria : public QDialog {
    Q_OBJECT
public:
    explicit TFormInserimentoAccompagnatoria(TComposizione& composizione, QWidget* parent = nullptr);
    static TFormInserimentoAccompagnatoria* Create(TComposizione& composizione);

    widgets::TRxSpinEdit* EditS_NumeroColli;
    widgets::TEdit *EditS_Peso, *EditS_Vettore, *EditS_CausaleTrasporto, *EditS_OraTrasporto, *EditS_OraRitiro;
    widgets::TComboBox *EditS_UnitaPeso, *EditS_CuratoreTrasporto, *Edit_Predefiniti;
    widgets::TMemo* EditS_AspettoEsteriore;
    widgets::TDateEdit *EditS_DataTrasporto, *EditS_DataRitiro;
    widgets::TBitBtn *BtnDatiTrasporto, *BtnConferma, *BtnAnnulla;
    widgets::TLabel* LabelInfo;
    QToolButton *BtnEspandiHelper, *BtnFastHint;

public slots:
    void BtnConfermaClick();
    void BtnAnnullaClick();
    void BtnDatiTrasportoClick();
    void reject() override;

protected:
    void showEvent(QShowEvent* evento) override;

private:
    void RiempiPredefiniti();
    void Edit_PredefinitiChange(const QString& testo);

    TComposizione& composizione_;
    bool chiediChiusura_ = false;
};

} // namespace documents::ui
