// TFormDatiArticoli: the article registry over TabellaArticoli. The VAT rate
// is chosen by code or from the list of rates (rate and wording follow the
// code), the discount is a percentage or an amount, and a descriptive article
// carries only its text. ScegliArticolo shows it in pick mode: a double click
// on the grid chooses.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TCheckBox;
class TComboBox;
class TEdit;
class TMemo;
class TPageControl;
class TRxCalcEdit;
class TSpeedButton;
} // namespace widgets

namespace masterdata {

class TPaginaCollegamenti;

class TFormDatiArticoli : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormDatiArticoli(QWidget* parent = nullptr);
    // Makes the window (global FormDatiArticoli); the caller shows it.
    static TFormDatiArticoli* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;
    bool SalvaRecord(int modo) override;
    bool ValidaRecord(int modo) override;
    void AggiornaControlli() override;
    void ImpostaPulsanti() override;
    void DopoCreazione() override;
    void AllaVisualizzazione() override;
    // The list through the layout "Articoli.frf" in the print preview (ElenchiRegistri.cpp).
    void StampaElenco() override;
    void AllaChiusura() override;

    void AggiornaModoDescrittivo();
    void AbilitaCampiPrezzo(bool abilita);
    void PulisciCampiIva();
    void SelezionaPresetIva();

    bool ModalitaScelta = false;

    widgets::TPageControl* Pages;
    TPaginaCollegamenti* PageCollegamenti;
    widgets::TEdit* EditS_Nome;
    widgets::TMemo* EditS_Descrizione;
    widgets::TComboBox* EditS_Misura;
    widgets::TRxCalcEdit* EditS_Prezzo;
    widgets::TRxCalcEdit* EditS_Sconto;
    widgets::TSpeedButton* BtnTipoSconto;
    widgets::TComboBox* EditIvaPresets;
    widgets::TComboBox* EditS_CodiceIva;
    widgets::TRxCalcEdit* EditS_IVA;
    widgets::TEdit* EditS_DicituraIva;
    widgets::TCheckBox* EditB_Descrittivo;
    widgets::TCheckBox* EditB_Ivato;
    widgets::TCheckBox* EditB_NoContributi;
    widgets::TCheckBox* EditB_NoRitenuta;
    widgets::TCheckBox* EditB_NoRitenutaEnasarco;
    widgets::TSpeedButton* BtnGestioneIva;
    widgets::TRxSpeedButton* BtnCampiAggiuntivi;
    widgets::TRxSpeedButton* BtnVisualizzaAggiuntivi;

public slots:
    void EditS_CodiceIvaChange();
    void EditIvaPresetsChange();
    void EditB_DescrittivoClick();
    void BtnTipoScontoClick();
    void BtnGestioneIvaClick();
    void GridDblClick();
    void PagesChange();
    void BtnCampiAggiuntiviClick();
    void BtnVisualizzaAggiuntiviClick();

private:
    void CaricaAliquote();
    // The currency text of the amount discount (setting "Valuta" of "Fatture").
    QString Valuta() const;
};

extern TFormDatiArticoli* FormDatiArticoli;

// Pick mode: the registry without its commands, shown modally; true when an
// article was chosen (a double click on the grid), which is then the current
// row of TabellaArticoli. The window frees itself.
bool ScegliArticolo(TFormDatiArticoli* finestra);

} // namespace masterdata
