// TFormDatiClienti: the customer registry over TabellaClienti, with each
// customer's bank data kept beside it in TabellaFiscaleClienti by name. A
// customer's VAT number and tax code pass the program's checks (each can be
// waived from the "ignore checks" menu) and two customers never share a name.
// ScegliCliente shows it in pick mode: a double click on the grid chooses.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

namespace widgets {
class TBitBtn;
class TComboBox;
class TEdit;
class TMemo;
class TPageControl;
class TRxSpeedButton;
class TSpeedButton;
} // namespace widgets

namespace masterdata {

class TFormDatiClienti : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormDatiClienti(QWidget* parent = nullptr);
    // Makes the window (global FormDatiClienti); the caller shows it.
    static TFormDatiClienti* Create(QWidget* parent = nullptr);

    memtable::TnuvMemTable& Tabella() override;
    std::string TitoloElenco() override;
    bool SalvaRecord(int modo) override;
    bool ValidaRecord(int modo) override;
    void AggiornaControlli() override;
    void ImpostaPulsanti() override;
    void AllaVisualizzazione() override;
    void DopoVisualizzazione() override;
    // The list through the layout "Clienti.frf" in the print preview (ElenchiRegistri.cpp).
    void StampaElenco() override;

    // The bank data row of the customer of that name: deleted (mode 2), or
    // edited or appended from the controls; then its file is written.
    void SalvaDatiFiscali(const std::string& denominazione, int modo);

    bool ModalitaScelta = false;

    widgets::TPageControl* Pages;
    widgets::TEdit* EditS_Denominazione;
    widgets::TEdit* EditS_PartitaIVA;
    widgets::TEdit* EditS_CodiceFiscale;
    widgets::TEdit* EditS_Indirizzo;
    widgets::TEdit* EditS_Citta;
    widgets::TEdit* EditS_Provincia;
    widgets::TEdit* EditS_CAP;
    widgets::TEdit* EditS_Stato;
    widgets::TEdit* EditS_Telefono;
    widgets::TEdit* EditS_TelefonoAlternativo;
    widgets::TEdit* EditS_Fax;
    widgets::TEdit* EditS_IndirizzoMail;
    widgets::TEdit* EditS_ModalitaPagamento;
    widgets::TComboBox* EditKS_CodiceIva;
    widgets::TMemo* EditS_Destinazione;
    widgets::TBitBtn* BtnDestinazioneAutomatica;
    widgets::TEdit* EditS_Abi;
    widgets::TEdit* EditS_Cab;
    widgets::TEdit* EditS_Conto;
    widgets::TEdit* EditS_Banca;
    widgets::TEdit* EditS_Filiale;
    widgets::TSpeedButton* BtnSendMail;
    widgets::TSpeedButton* BtnGestioneIva;
    widgets::TRxSpeedButton* BtnMastrino;
    widgets::TRxSpeedButton* BtnCampiAggiuntivi;
    widgets::TRxSpeedButton* BtnVisualizzaAggiuntivi;
    widgets::TRxSpeedButton* BtnIgnoraControlli;
    QMenu* PopupIgnoraControlli;
    widgets::TMenuItem* PopupIgnoraPIVA;
    widgets::TMenuItem* PopupIgnoraCF;

public slots:
    void BtnSendMailClick();
    void BtnDestinazioneAutomaticaClick();
    void BtnGestioneIvaClick();
    void EditS_DenominazioneChange();
    void GridDblClick();

private:
    void CaricaAliquote();
};

extern TFormDatiClienti* FormDatiClienti;

// Shows the customer ledger of a customer's name over the registry; the ledger
// button is enabled only when the program has set it.
inline std::function<void(QWidget* finestra, const std::string& cliente)> MostraMastrinoCliente;

// Pick mode: the registry without its commands, shown modally; true when a
// customer was chosen (a double click on the grid), which is then the current
// row of TabellaClienti. The window frees itself.
bool ScegliCliente(TFormDatiClienti* finestra);

} // namespace masterdata
