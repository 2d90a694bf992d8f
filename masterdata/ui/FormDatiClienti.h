// TFormDatiClienti: the customer registry over TabellaClienti, with each
// customer's bank data kept beside it in TabellaFiscaleClienti by name. A
// customer's VAT number and tax code pass the program's checks (each can be
// waived from the "ignore checks" menu) and two customers never share a name.
// ScegliCliente shows it in pick mode: a double click on the grid chooses.
#pragma once

#include "masterdata/ui/FormTabellaBase.h"

#include <memory>

class QSplitter;
class QTabBar;
class QTextBrowser;
class QUrl;

namespace data {
struct RigaContesa;
}
namespace memtable {
class TnuvMemTable;
}
namespace support {
class TSimpleDictionary;
}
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

class TPaginaCollegamenti;

class TFormDatiClienti : public TFormTabellaBase {
    Q_OBJECT
public:
    explicit TFormDatiClienti(QWidget* parent = nullptr);
    ~TFormDatiClienti() override;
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
    void AllaChiusura() override;

    // The customers' table is written with the bank data, as one: both
    // merged with what another program wrote, or neither written.
    bool SalvaTabellaCorrente() override;
    // The bank data row of the customer of that name (the name its row held
    // before the command, so that a rename carries it): deleted (mode 2), or
    // edited or appended from the controls, name included; written with the customer.
    void ScriviDatiFiscali(const std::string& denominazione, int modo);

    // ---- the customer card (FormDatiClientiScheda.cpp) ----
    // Loads the documents of the year of BtnAnno and of the tab's archive into TabellaDocs.
    void CaricaDocumentiCliente(int scheda);
    // Writes the current customer's card into SchedaCliente.
    void AggiornaSchedaCliente();
    // Opens the document of a card link in the main window, then closes.
    void ApriDocumentoDaScheda(const std::string& collegamento);
    // The request for a new document of a kind or from a template for the
    // current customer; the window closes.
    void RichiediNuovoDocumento(const std::string& tipologia, const std::string& modello);
    // One item per saved template in PopupFatturaDaModello.
    void CaricaModelli();
    // The year shown on BtnAnno.
    int AnnoScheda() const;

    bool ModalitaScelta = false;
    // The new-document request, none until the user asks for one.
    std::unique_ptr<support::TSimpleDictionary> RichiestaDocumento;
    // Where the request goes when the window is freed (set by VisualizzaAnagraficaClienti).
    std::unique_ptr<support::TSimpleDictionary>* DestinazioneRichiesta = nullptr;
    std::unique_ptr<memtable::TnuvMemTable> TabellaDocs;

    widgets::TPageControl* Pages;
    TPaginaCollegamenti* PageCollegamenti;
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
    QSplitter* RxSplitter;
    widgets::TPanel* PnlDestro;
    widgets::TSpeedButton* BtnAnno;
    QMenu* MenuAnno;
    widgets::TSpeedButton* BtnNascondiSchedaClienteZ;
    QTextBrowser* SchedaCliente;
    widgets::TBitBtn* BtnCreaDocumento;
    QMenu* PopupNuovoDocumento;
    QMenu* PopupFatturaDaModello;
    QTabBar* SelezioneDocumenti;

public slots:
    void BtnSendMailClick();
    void BtnDestinazioneAutomaticaClick();
    void BtnGestioneIvaClick();
    void EditS_DenominazioneChange();
    void GridDblClick();
    void PagesChange();
    void BtnCampiAggiuntiviClick();
    void BtnVisualizzaAggiuntiviClick();
    void SelezioneDocumentiChange(int scheda);
    void PopAnnoClick(QAction* voce);
    void SchedaClienteHotSpotClick(const QUrl& collegamento);
    void BtnNascondiSchedaClienteClick();
    void PopupNuovoDocClick(QAction* voce);
    void CreaDaModello(QAction* voce);

private:
    // After the save of a customer was refused: the fields show the customer
    // read as that name and its bank data as the tables hold them now, with
    // what the command changed over them. Nothing is stored.
    void MostraCambiati(const std::string& denominazione, const data::RigaContesa& cliente,
                        const data::RigaContesa& fiscale);
    void CaricaAliquote();
    void CreaPaginaDestinatario();
    void CreaPaginaDestinazione();
    void CreaPaginaDatiFiscali();
    void CreaPaginaCollegamenti();
    void CreaComandi();
    void CollegaEventi();
    void CostruisciPnlDestro();
};

extern TFormDatiClienti* FormDatiClienti;

// Shows the customer ledger of a customer's name over the registry; the ledger
// button is enabled only when the program has set it.
inline std::function<void(QWidget* finestra, const std::string& cliente)> MostraMastrinoCliente;

// Pick mode: the registry without its commands, shown modally; true when a
// customer was chosen (a double click on the grid), which is then the current
// row of TabellaClienti. The window frees itself.
bool ScegliCliente(TFormDatiClienti* finestra);

// The registry with all its commands, shown modally; the new-document request
// made from its card, or none. The window frees itself.
std::unique_ptr<support::TSimpleDictionary> VisualizzaAnagraficaClienti(TFormDatiClienti* finestra);

} // namespace masterdata
