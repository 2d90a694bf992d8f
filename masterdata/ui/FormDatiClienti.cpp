// The customer registry window: its three pages, the checks before a customer
// is stored, the bank data row kept beside the customer, and the pick mode.
#include "masterdata/ui/FormDatiClienti.h"

#include "Support/ControlliFiscali.h"
#include "Support/MessaggiChiave.h"
#include "Support/SimpleDictionary.h"
#include "Support/Supporto.h"
#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "components/TEventDBGrid.h"
#include "data/DataModule.h"
#include "data/FieldBinding.h"
#include "data/FusioneTabella.h"
#include "data/SupportDB.h"
#include "data/ui/CampiControlli.h"
#include "masterdata/ChiaveUnivoca.h"
#include "masterdata/FileCollegati.h"
#include "masterdata/ui/PaginaCollegamenti.h"
#include "masterdata/Clienti.h"
#include "masterdata/ui/FormAggiungiCampo.h"
#include "masterdata/ui/FormAliquoteIva.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

namespace masterdata {

// Starts as nullptr; Create passes it, with the parent and this file's name, to CreaFinestra.
TFormDatiClienti* FormDatiClienti = nullptr;

namespace {

// The text with leading and trailing blanks removed, so " Rossi " is checked and stored as
// "Rossi"; the name-cleaning handler and the "Automatico" button read the raw text instead.
QString Testo(const QLineEdit* e) { return e->text().trimmed(); }

} // namespace

// The order matters: the pages and commands create every control first, and only then does
// CollegaEventi connect them and CostruisciPnlDestro build the side panel; connecting earlier
// would reach pointers not yet set.
TFormDatiClienti::TFormDatiClienti(QWidget* parent) : TFormTabellaBase(parent, "FormDatiClienti")
{
    resize(760, 620);
    // The field panel has a fixed height, and the zero-margin layout lets the page control fill
    // all of it.
    PnlCampi->setFixedHeight(236);
    auto* layout = new QVBoxLayout(PnlCampi);
    layout->setContentsMargins(0, 0, 0, 0);
    Pages = new widgets::TPageControl(PnlCampi);
    Pages->setObjectName("Pages");
    layout->addWidget(Pages);

    // Tabs are added in this order, so index 0, which AllaVisualizzazione selects, is
    // "Destinatario".
    CreaPaginaDestinatario();
    CreaPaginaDestinazione();
    CreaPaginaDatiFiscali();
    CreaPaginaCollegamenti();
    CreaComandi();
    ImpostaColonne({{"Denominazione", ""},
                    {"CodiceFiscale", "Codice Fiscale"},
                    {"PartitaIVA", "Partita IVA"},
                    {"Indirizzo", ""},
                    {"Citta", QString::fromUtf8("Città").toStdString()},
                    {"CAP", ""},
                    {"Provincia", "PV"}});
    // The name takes the width the other columns leave; "PV", the last
    // column, keeps the width of its two letters.
    QHeaderView* intestazione = Grid->horizontalHeader();
    intestazione->setStretchLastSection(false);
    const auto allargaNome = [intestazione] {
        // The count guard skips the call while the header has no sections, since section 0 would
        // not exist yet.
        if (intestazione->count() > 0) intestazione->setSectionResizeMode(0, QHeaderView::Stretch);
    };
    // The resize mode belongs to each section, so it is set again whenever the column count
    // changes; the direct call covers the columns already there.
    connect(intestazione, &QHeaderView::sectionCountChanged, this, allargaNome);
    allargaNome();

    CollegaEventi();
    CostruisciPnlDestro();
}

// "Destinatario": name, fiscal codes, address, contacts, payment and VAT code.
void TFormDatiClienti::CreaPaginaDestinatario()
{
    // The page is made without a parent; addTab then gives it to Pages, which owns it from then
    // on.
    auto* destinatario = new QWidget;
    destinatario->setObjectName("TabDestinatario");
    // Each label sits 16 pixels above its field, and each search button sits 2 pixels past the
    // right edge of its field (8 + 330 + 2 = 340).
    Etichetta(destinatario, "Denominazione Cliente", 8, 6);
    EditS_Denominazione = Campo<widgets::TEdit>(destinatario, "EditS_Denominazione", 8, 22, 330);
    PulsanteCerca(destinatario, "Denominazione", 340, 22);
    Etichetta(destinatario, "Partita IVA", 370, 6);
    EditS_PartitaIVA = Campo<widgets::TEdit>(destinatario, "EditS_PartitaIVA", 370, 22, 150);
    PulsanteCerca(destinatario, "PartitaIVA", 522, 22);
    Etichetta(destinatario, "Codice Fiscale", 552, 6);
    EditS_CodiceFiscale = Campo<widgets::TEdit>(destinatario, "EditS_CodiceFiscale", 552, 22, 160);
    PulsanteCerca(destinatario, "CodiceFiscale", 714, 22);
    Etichetta(destinatario, "Indirizzo", 8, 48);
    EditS_Indirizzo = Campo<widgets::TEdit>(destinatario, "EditS_Indirizzo", 8, 64, 330);
    Etichetta(destinatario, QString::fromUtf8("Città"), 346, 48);
    EditS_Citta = Campo<widgets::TEdit>(destinatario, "EditS_Citta", 346, 64, 160);
    Etichetta(destinatario, "Provincia", 512, 48);
    EditS_Provincia = Campo<widgets::TEdit>(destinatario, "EditS_Provincia", 512, 64, 56);
    Etichetta(destinatario, "CAP", 576, 48);
    EditS_CAP = Campo<widgets::TEdit>(destinatario, "EditS_CAP", 576, 64, 58);
    Etichetta(destinatario, "Stato", 640, 48);
    EditS_Stato = Campo<widgets::TEdit>(destinatario, "EditS_Stato", 640, 64, 94);
    Etichetta(destinatario, "Telefono", 8, 90);
    EditS_Telefono = Campo<widgets::TEdit>(destinatario, "EditS_Telefono", 8, 106, 130);
    PulsanteCerca(destinatario, "Telefono", 140, 106);
    Etichetta(destinatario, "Telefono alternativo", 170, 90);
    EditS_TelefonoAlternativo = Campo<widgets::TEdit>(destinatario, "EditS_TelefonoAlternativo", 170, 106, 130);
    PulsanteCerca(destinatario, "TelefonoAlternativo", 302, 106);
    Etichetta(destinatario, "Fax", 332, 90);
    EditS_Fax = Campo<widgets::TEdit>(destinatario, "EditS_Fax", 332, 106, 130);
    PulsanteCerca(destinatario, "Fax", 464, 106);
    Etichetta(destinatario, "Indirizzo e-mail", 494, 90);
    EditS_IndirizzoMail = Campo<widgets::TEdit>(destinatario, "EditS_IndirizzoMail", 494, 106, 190);
    PulsanteCerca(destinatario, "IndirizzoMail", 686, 106);
    // The mail button opens a "mailto:" link to the trimmed address in the e-mail field.
    BtnSendMail = Campo<widgets::TSpeedButton>(destinatario, "BtnSendMail", 710, 106, 21);
    BtnSendMail->setToolTip("Scrivi al cliente");
    Etichetta(destinatario, "Banca Appoggio/Modalita Pagamento Abituali", 8, 132);
    EditS_ModalitaPagamento = Campo<widgets::TEdit>(destinatario, "EditS_ModalitaPagamento", 8, 148, 450);
    Etichetta(destinatario, "Aliquota Iva Cliente", 466, 132);
    EditKS_CodiceIva = Campo<widgets::TComboBox>(destinatario, "EditKS_CodiceIva", 466, 148, 240);
    // Not editable: the only choices are a blank entry and the rates CaricaAliquote loads.
    EditKS_CodiceIva->setEditable(false);
    BtnGestioneIva = Campo<widgets::TSpeedButton>(destinatario, "BtnGestioneIva", 710, 148, 21);
    BtnGestioneIva->setToolTip("Aliquote Iva");
    Pages->addTab(destinatario, "Destinatario");
}

// "Destinazione": the delivery address and "Automatico".
void TFormDatiClienti::CreaPaginaDestinazione()
{
    auto* destinazione = new QWidget;
    destinazione->setObjectName("TabDestinazione");
    Etichetta(destinazione, "Intestazione destinazione", 8, 6);
    EditS_Destinazione = Campo<widgets::TMemo>(destinazione, "EditS_Destinazione", 8, 22, 600, 150);
    BtnDestinazioneAutomatica = Campo<widgets::TBitBtn>(destinazione, "BtnDestinazioneAutomatica", 616, 22, 110, 25);
    BtnDestinazioneAutomatica->setText("Automatico");
    Pages->addTab(destinazione, "Destinazione");
}

// "Dati Fiscali": the bank codes of the customer.
void TFormDatiClienti::CreaPaginaDatiFiscali()
{
    auto* fiscali = new QWidget;
    fiscali->setObjectName("TabDatiFiscali");
    Etichetta(fiscali, "Abi", 8, 6);
    EditS_Abi = Campo<widgets::TEdit>(fiscali, "EditS_Abi", 8, 22, 70);
    PulsanteCerca(fiscali, "Abi", 80, 22);
    Etichetta(fiscali, "Cab", 110, 6);
    EditS_Cab = Campo<widgets::TEdit>(fiscali, "EditS_Cab", 110, 22, 70);
    PulsanteCerca(fiscali, "Cab", 182, 22);
    Etichetta(fiscali, "Conto corrente", 212, 6);
    EditS_Conto = Campo<widgets::TEdit>(fiscali, "EditS_Conto", 212, 22, 140);
    PulsanteCerca(fiscali, "Conto", 354, 22);
    Etichetta(fiscali, "Banca", 8, 48);
    EditS_Banca = Campo<widgets::TEdit>(fiscali, "EditS_Banca", 8, 64, 350);
    Etichetta(fiscali, "Filiale", 366, 48);
    EditS_Filiale = Campo<widgets::TEdit>(fiscali, "EditS_Filiale", 366, 64, 350);
    Pages->addTab(fiscali, "Dati Fiscali");
}

// "Collegamenti": the files linked to the customer.
void TFormDatiClienti::CreaPaginaCollegamenti()
{
    PageCollegamenti = new TPaginaCollegamenti(Pages);
    PageCollegamenti->CartellaRiga = [this] {
        // Evaluated on each call, so the folder follows whichever customer row is current when the
        // page asks, named after its stored Denominazione.
        return CartellaCollegamenti("Clienti", TabellaCorrente->FieldByName("Denominazione")->AsString());
    };
    PageCollegamenti->PaginaAttiva = [this] { return Pages->currentWidget() == PageCollegamenti; };
    // True only when a table is set and it holds at least one row.
    PageCollegamenti->TabellaConRighe = [this] { return TabellaCorrente && !TabellaCorrente->IsEmpty(); };
    PageCollegamenti->AccettaTrascinamento(this);
    Pages->addTab(PageCollegamenti, "Collegamenti");
}

// The tool-bar commands of the customers and the checks that can be skipped.
void TFormDatiClienti::CreaComandi()
{
    // The ledger comes with its own window; its command is on the tool bar and
    // disabled until then.
    BtnMastrino = AggiungiPulsanteBarra("BtnMastrino", "Mastrino del cliente");
    // Create enables it and connects it only when MostraMastrinoCliente is set.
    BtnMastrino->setEnabled(false);
    BtnCampiAggiuntivi = AggiungiPulsanteBarra("BtnCampiAggiuntivi", "Campi aggiuntivi");
    BtnVisualizzaAggiuntivi = AggiungiPulsanteBarra("BtnVisualizzaAggiuntivi", "Visualizza campi aggiuntivi");
    // Checkable: its checked state is what BtnVisualizzaAggiuntiviClick passes on to show or hide
    // the user-field windows.
    BtnVisualizzaAggiuntivi->setCheckable(true);

    PopupIgnoraControlli = new QMenu(this);
    PopupIgnoraControlli->setObjectName("PopupIgnoraControlli");
    // Both items start unchecked, so both checks run until the user ticks them; ValidaRecord reads
    // them at each save.
    PopupIgnoraPIVA = new widgets::TMenuItem(PopupIgnoraControlli);
    PopupIgnoraPIVA->setObjectName("PopupIgnoraPIVA");
    PopupIgnoraPIVA->setText("Ignora controlli Partita IVA");
    PopupIgnoraPIVA->setCheckable(true);
    PopupIgnoraCF = new widgets::TMenuItem(PopupIgnoraControlli);
    PopupIgnoraCF->setObjectName("PopupIgnoraCF");
    PopupIgnoraCF->setText("Ignora controlli Codice Fiscale");
    PopupIgnoraCF->setCheckable(true);
    PopupIgnoraControlli->addAction(PopupIgnoraPIVA);
    PopupIgnoraControlli->addAction(PopupIgnoraCF);
    BtnIgnoraControlli = new widgets::TRxSpeedButton(PnlPulsanti);
    BtnIgnoraControlli->setObjectName("BtnIgnoraControlli");
    BtnIgnoraControlli->setToolTip("Controlli su Partita IVA e Codice Fiscale");
    BtnIgnoraControlli->setText("Controlli");
    BtnIgnoraControlli->setToolButtonStyle(Qt::ToolButtonTextOnly);
    BtnIgnoraControlli->setMenu(PopupIgnoraControlli);
    BtnIgnoraControlli->setPopupMode(QToolButton::InstantPopup);
    // The button bar is taken to be a horizontal layout; the button goes just before BtnAggiungi,
    // or at the end if BtnAggiungi is not in it, since a negative index appends.
    auto* pulsanti = static_cast<QHBoxLayout*>(PnlPulsanti->layout());
    pulsanti->insertWidget(pulsanti->indexOf(BtnAggiungi), BtnIgnoraControlli);
}

// The handlers of the controls.
void TFormDatiClienti::CollegaEventi()
{
    connect(Pages, &QTabWidget::currentChanged, this, &TFormDatiClienti::PagesChange);
    connect(BtnSendMail, &QToolButton::clicked, this, &TFormDatiClienti::BtnSendMailClick);
    connect(BtnGestioneIva, &QToolButton::clicked, this, &TFormDatiClienti::BtnGestioneIvaClick);
    connect(BtnDestinazioneAutomatica, &QPushButton::clicked, this, &TFormDatiClienti::BtnDestinazioneAutomaticaClick);
    // An edit in any of these four fields cleans the name field. textEdited fires only on the
    // user's typing, not on setText, so the cleaning handler does not trigger itself.
    for (QLineEdit* e : {EditS_Denominazione, EditS_Abi, EditS_Cab, EditS_Conto})
        connect(e, &QLineEdit::textEdited, this, &TFormDatiClienti::EditS_DenominazioneChange);
    connect(Grid, &QAbstractItemView::doubleClicked, this, &TFormDatiClienti::GridDblClick);
    connect(BtnCampiAggiuntivi, &QToolButton::clicked, this, &TFormDatiClienti::BtnCampiAggiuntiviClick);
    connect(BtnVisualizzaAggiuntivi, &QToolButton::clicked, this, &TFormDatiClienti::BtnVisualizzaAggiuntiviClick);
}

TFormDatiClienti::~TFormDatiClienti()
{
    // When the caller gave a destination and a request is pending, the request moves there as the
    // window is destroyed.
    if (DestinazioneRichiesta && RichiestaDocumento) *DestinazioneRichiesta = std::move(RichiestaDocumento);
}

TFormDatiClienti* TFormDatiClienti::Create(QWidget* parent)
{
    TFormDatiClienti* finestra = CreaFinestra(FormDatiClienti, parent, __FILE__);
    // The ledger of the current customer, when the program handed it in.
    if (finestra && MostraMastrinoCliente) {
        finestra->BtnMastrino->setEnabled(true);
        connect(finestra->BtnMastrino, &QToolButton::clicked, finestra, [finestra] {
            if (!finestra->TabellaCorrente->IsEmpty())
                MostraMastrinoCliente(finestra, finestra->TabellaCorrente->FieldByName("Denominazione")->AsString());
            // The fields are refreshed after the ledger call, and also when the table was empty
            // and no ledger was opened.
            finestra->AggiornaControlli();
        });
    }
    return finestra;
}

memtable::TnuvMemTable& TFormDatiClienti::Tabella()
{
    // Every row shown, checked and stored in this window comes from data::DC's TabellaClienti.
    return data::DC->TabellaClienti;
}

std::string TFormDatiClienti::TitoloElenco()
{
    return "Elenco Clienti";
}

// modo is 0 for a new customer, 1 for an edit and 2 for a delete. Checks run in order and the
// first failure wins, with campo tracking the field to point at: a bad VAT number stops there,
// even if the fiscal code is also wrong; with the VAT check ignored, a bad fiscal code points at
// its own field.
bool TFormDatiClienti::ValidaRecord(int modo)
{
    std::string messaggio;
    QWidget* campo = EditS_PartitaIVA;
    if (!PopupIgnoraPIVA->isChecked()) messaggio = support::ControllaPartitaIva(Testo(EditS_PartitaIVA).toStdString());
    if (messaggio.empty() && !PopupIgnoraCF->isChecked()) {
        messaggio = support::ControllaCodiceFiscale(Testo(EditS_CodiceFiscale).toStdString());
        campo = EditS_CodiceFiscale;
    }
    // A delete skips the uniqueness test of the name, since nothing new is written.
    if (messaggio.empty() && modo != 2) {
        messaggio = ControllaChiaveUnivoca(*TabellaCorrente, "Denominazione", "Denominazione Cliente",
                                           Testo(EditS_Denominazione).toStdString(), modo == 1);
        campo = EditS_Denominazione;
    }
    // Returns true when every check passed; otherwise the result is whatever RifiutaCampo returns
    // for that field and message.
    return messaggio.empty() || RifiutaCampo(campo, messaggio);
}

namespace {

// A row's change by a command: its values before (none for a row added) and after.
data::RigaContesa Cambio(const data::ValoriLetti& prima, const data::ValoriLetti& dopo)
{
    // campi and mia always have one entry per field of dopo; base is filled only when prima has
    // values, with an empty string for fields prima lacks. For example, prima {A:"1"} and dopo
    // {A:"2", B:"x"} give campi [A,B], mia ["2","x"], base ["1",""].
    data::RigaContesa cambio;
    for (const auto& [campo, valore] : dopo) {
        cambio.campi.push_back(campo);
        cambio.mia.push_back(valore);
        if (!prima.empty()) cambio.base.push_back(prima.count(campo) ? prima.at(campo) : std::string());
    }
    return cambio;
}

data::ValoriLetti ValoriSeTrovata(db::TDataSet& tabella, const std::string& denominazione)
{
    // An empty set of values when no row has that name, which Cambio then reads as a row that is
    // new.
    return data::LocalizzaRecord(tabella, "Denominazione", denominazione) ? data::ValoriRiga(tabella)
                                                                           : data::ValoriLetti{};
}

} // namespace

bool TFormDatiClienti::SalvaRecord(int modo)
{
    // Validation runs again here, so every save path, delete included, goes through the fiscal
    // checks.
    if (!ValidaRecord(modo)) return false;
    const std::string nome = Testo(EditS_Denominazione).toStdString();
    // The bank data are those of the customer as the table holds it: a
    // rename or a delete takes them along, whatever the name field holds.
    const std::string letto =
        modo != 0 && !TabellaCorrente->IsEmpty() ? TabellaCorrente->FieldByName("Denominazione")->AsString() : nome;
    // The bank row goes only when the customer row was deleted; the save runs either way, and the
    // result is true only if both steps succeed.
    if (modo == 2) {
        const bool eliminato = EliminaRecord();
        if (eliminato) ScriviDatiFiscali(letto, modo);
        const bool scritto = SalvaTabellaCorrente();
        return eliminato && scritto;
    }
    // The user fields go into the row with the other fields, and the bank
    // data beside it: one save merges them all with what another program wrote.
    memtable::TnuvMemTable& fiscali = data::DC->TabellaFiscaleClienti;
    // The before-values exist only for an edit of an existing row; for a new customer they are
    // empty, so its change carries no base.
    const data::ValoriLetti cliente = modo == 1 && !TabellaCorrente->IsEmpty() ? data::ValoriRiga(*TabellaCorrente)
                                                                               : data::ValoriLetti{};
    // The bank values are read before they are written, under the stored name, to give the base of
    // their change.
    const data::ValoriLetti fiscale = ValoriSeTrovata(fiscali, letto);
    // If the customer row cannot be written, the method returns before the bank data are touched.
    if (!ScriviRiga(modo, [this] { ScriviCampiAggiuntivi(*TabellaCorrente, LabelInfo); })) return false;
    const data::RigaContesa cambioCliente = Cambio(cliente, data::ValoriRiga(*TabellaCorrente));
    ScriviDatiFiscali(letto, modo);
    // After the write the bank row is looked up under the typed name, so a rename from "Rossi" to
    // "Rossi Srl" reads it back as "Rossi Srl".
    const data::RigaContesa cambioFiscale = Cambio(fiscale, ValoriSeTrovata(fiscali, nome));
    if (SalvaTabellaCorrente()) return true;
    // A customer the other program deleted has no version to show: the
    // fields keep what was typed, marked as no longer on a row of the table.
    if (!CampiSuRigaScomparsa())
        MostraCambiati(cliente.empty() ? nome : cliente.at("Denominazione"), cambioCliente, cambioFiscale);
    return false;
}

bool TFormDatiClienti::SalvaTabellaCorrente()
{
    // Without a data module there is no bank table to pair with, so the base save runs alone.
    if (!data::DC) return TFormTabellaBase::SalvaTabellaCorrente();
    // The object lives until the return, so the base save runs while the customers table and the
    // bank table, named "FiscaleClienti", are held together in it.
    const data::TDC::TabelleInsieme insieme(*data::DC, *TabellaCorrente,
                                            {{&data::DC->TabellaFiscaleClienti, "Data", "FiscaleClienti"}});
    return TFormTabellaBase::SalvaTabellaCorrente();
}

void TFormDatiClienti::MostraCambiati(const std::string& denominazione, const data::RigaContesa& cliente,
                                      const data::RigaContesa& fiscale)
{
    // Each row as its table holds it now (a row made for the purpose when
    // there is none), with what the user changed over it.
    const auto mostra = [&](db::TDataSet& tabella, data::RigaContesa cambio, const std::function<void()>& riempi) {
        const bool trovata = data::LocalizzaRecord(tabella, "Denominazione", denominazione);
        // With no row to compare against, only the user's values are brought over onto a new row.
        if (!trovata) cambio.base.clear();
        const db::TDataSet::ControlsDisabledScope silenzio(tabella);
        if (trovata) tabella.Edit();
        else tabella.Append();
        try {
            data::RiportaCampiCambiati(tabella, cambio);
            riempi();
        } catch (...) {
            tabella.Cancel();
            throw;
        }
        // The row goes into edit only so the controls can be filled from it; it is cancelled on
        // both paths, so neither table is changed, and an exception cancels it before passing on.
        tabella.Cancel();
    };
    mostra(*TabellaCorrente, cliente, [this] {
        // The base refresh is called, not this class's override, which would locate the bank row
        // again and overwrite or clear the bank fields just filled.
        TFormTabellaBase::AggiornaControlli();
        AggiornaFinestreCampiAggiuntivi();
    });
    memtable::TnuvMemTable& fiscali = data::DC->TabellaFiscaleClienti;
    // The bank table goes second, so the bank controls end up with its values rather than those
    // from the customer row.
    mostra(fiscali, fiscale, [&] { data::CampiInControlli(fiscali, PnlCampi); });
}

void TFormDatiClienti::ScriviDatiFiscali(const std::string& denominazione, int modo)
{
    memtable::TnuvMemTable& fiscali = data::DC->TabellaFiscaleClienti;
    // The scope keeps the bound controls still while the bank table's cursor moves.
    db::TDataSet::ControlsDisabledScope silenzio(fiscali);
    const bool trovata = data::LocalizzaRecord(fiscali, "Denominazione", denominazione);
    // On delete a missing bank row is not an error: there is simply nothing to remove.
    if (modo == 2) {
        if (trovata) fiscali.Delete();
        return;
    }
    if (trovata) fiscali.Edit();
    else fiscali.Append();
    // The row is posted only when copying the controls into it gives back an empty result;
    // otherwise the edit is dropped, and SalvaRecord goes on without reporting it.
    if (data::ControlliInCampi(fiscali, PnlCampi, LabelInfo).empty()) fiscali.Post();
    else fiscali.Cancel();
}

void TFormDatiClienti::AggiornaControlli()
{
    TFormTabellaBase::AggiornaControlli();
    memtable::TnuvMemTable& fiscali = data::DC->TabellaFiscaleClienti;
    if (!TabellaCorrente->IsEmpty() &&
        data::LocalizzaRecord(fiscali, "Denominazione", TabellaCorrente->FieldByName("Denominazione")->AsString())) {
        data::CampiInControlli(fiscali, PnlCampi);
    } else {
        // A customer with no bank row, or an empty table, clears these fields, so the previous
        // customer's bank data never remain on screen.
        for (QLineEdit* e : {EditS_Abi, EditS_Cab, EditS_Conto, EditS_Banca, EditS_Filiale}) e->clear();
    }
    AggiornaFinestreCampiAggiuntivi();
    // The side panel is refreshed only when shown; pick mode hides it.
    if (PnlDestro->isVisible()) AggiornaSchedaCliente();
    PageCollegamenti->ElencaCollegamenti();
}

void TFormDatiClienti::ImpostaPulsanti()
{
    TFormTabellaBase::ImpostaPulsanti();
    support::ImpostaImmaginePulsante(BtnCreaDocumento, "IcoFattura", 1);
    support::ImpostaImmaginePulsante(BtnSendMail, "IcoMail", 2);
    support::ImpostaImmaginePulsante(BtnMastrino, "IcoMastrino", 1);
    support::ImpostaImmaginePulsante(BtnDestinazioneAutomatica, "IcoDocumentoCliente", 1);
    support::ImpostaImmaginePulsante(BtnGestioneIva, "IcoAliquota", 1);
    support::ImpostaImmaginePulsante(BtnCampiAggiuntivi, "BtnCampiAggiuntivi", 2);
    support::ImpostaImmaginePulsante(BtnVisualizzaAggiuntivi, "BtnVisAggiuntivi", 2);
}

void TFormDatiClienti::AllaVisualizzazione()
{
    // Pick mode skips the user-field windows, the year button, the models and the customer's
    // documents; the first page and the VAT list are set up in both modes.
    if (!ModalitaScelta) {
        CreaFinestreCampiAggiuntivi(this);
        BtnAnno->setText(QString::number(QDate::currentDate().year()));
        CaricaModelli();
    }
    Pages->setCurrentIndex(0);
    // The documents loaded are those of the current choice in SelezioneDocumenti.
    if (!ModalitaScelta) CaricaDocumentiCliente(SelezioneDocumenti->currentIndex());
    CaricaAliquote();
}

void TFormDatiClienti::AllaChiusura()
{
    // The user-field windows are released only outside pick mode, matching where
    // AllaVisualizzazione creates them.
    if (!ModalitaScelta) RilasciaFinestreCampiAggiuntivi();
    TabellaDocs.reset();
}

void TFormDatiClienti::BtnCampiAggiuntiviClick()
{
    // The fields are refreshed after the conversion, so the current customer is shown again.
    ConvertiArchiviClienti(this);
    AggiornaControlli();
}

void TFormDatiClienti::BtnVisualizzaAggiuntiviClick()
{
    MostraFinestreCampiAggiuntivi(BtnVisualizzaAggiuntivi->isChecked(), *TabellaCorrente,
                                  *data::DC->CampiClienteInFattura);
}

void TFormDatiClienti::DopoVisualizzazione()
{
    // The fields are filled once the window is visible, for the row current at that moment.
    AggiornaControlli();
}

void TFormDatiClienti::CaricaAliquote()
{
    rtl::TStringList voci;
    data::RiempiListaCodiceDescrizione(voci, data::DC->TabellaAliquoteIva, "CodiceIva", "DicituraIva");
    // The list is rebuilt from scratch, with an empty first entry so that index 0 means "no VAT
    // code".
    EditKS_CodiceIva->clear();
    EditKS_CodiceIva->addItem(QString());
    for (int i = 0; i < voci.Count(); ++i) EditKS_CodiceIva->addItem(QString::fromStdString(voci.Strings(i)));
}

void TFormDatiClienti::BtnSendMailClick()
{
    // An empty address still opens a bare "mailto:" link.
    support::UserDialogs::Current().ShellOpen("mailto:" + Testo(EditS_IndirizzoMail).toStdString());
}

void TFormDatiClienti::BtnDestinazioneAutomaticaClick()
{
    // Any "\r\n" in the composed text becomes "\n", so the memo holds plain line breaks.
    EditS_Destinazione->setPlainText(
        QString::fromStdString(DestinazioneAutomatica(EditS_Denominazione->text().toStdString(),
                                                      EditS_Indirizzo->text().toStdString(),
                                                      EditS_CAP->text().toStdString(), EditS_Citta->text().toStdString(),
                                                      EditS_Provincia->text().toStdString()))
            .replace(QLatin1String("\r\n"), QLatin1String("\n")));
}

void TFormDatiClienti::BtnGestioneIvaClick()
{
    // The rate list is reloaded even when the VAT window could not be made, and after any edits
    // made in it.
    if (TFormAliquoteIva* aliquote = TFormAliquoteIva::Create(this)) aliquote->exec();
    CaricaAliquote();
}

void TFormDatiClienti::EditS_DenominazioneChange()
{
    // The name names the customer's folders and files: it never holds the
    // characters a file name cannot.
    const std::string nome = EditS_Denominazione->text().toStdString();
    const std::string pulito = support::RimuoviCaratteriNonValidi(nome);
    // The text is set only when cleaning changed it; setText puts the cursor at the end of the
    // field.
    if (pulito != nome) EditS_Denominazione->setText(QString::fromStdString(pulito));
}

void TFormDatiClienti::GridDblClick()
{
    // Outside pick mode a double click on the grid does nothing here.
    if (ModalitaScelta) accept();
}

void TFormDatiClienti::PagesChange()
{
    // Changing tabs relists the links, for the case where the links page is the one now active.
    PageCollegamenti->ElencaCollegamenti();
}

bool ScegliCliente(TFormDatiClienti* finestra)
{
    if (!finestra) return false;
    // Pick mode is set before exec, so the show and close handlers that run during exec skip what
    // only the full registry needs.
    finestra->ModalitaScelta = true;
    finestra->PnlPulsanti->hide();
    finestra->BarraPulsanti->hide();
    finestra->PnlDestro->hide();
    // True only when the dialog ends accepted, as GridDblClick does in pick mode; the current row
    // of the table is then the customer chosen.
    return finestra->exec() == QDialog::Accepted;
}

} // namespace masterdata
