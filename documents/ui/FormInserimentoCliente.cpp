// The recipient step window: binding, the registry look-up while the name is
// typed, the checks, storing the customer and going on to step 2.
#include "documents/ui/FormInserimentoCliente.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/ControlliNominati.h"

#include "Support/MessaggiChiave.h"
#include "Support/Supporto.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "components/TMinModal.h"
#include "data/DataModule.h"
#include "data/FusioneTabella.h"
#include "data/SupportDB.h"
#include "data/ui/CampiControlli.h"
#include "documents/PassoCliente.h"
#include "documents/ServiziComposizione.h"
#include "documents/ui/FormInserimentoIVA.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

namespace documents::ui {

using widgets::CampoInGriglia;
using widgets::ConPulsante;
using widgets::Crea;
using widgets::Etichetta;

// Builds the two tab pages and all their controls, then lays them out and connects the handlers
// once every control exists. The page setup and handler wiring both need these controls, so the
// order matters. daDati_ is only stored here; AvantiClick passes it on to step 2. The VAT
// management button is enabled only when the composition's services report the AliquoteIva window
// as available.
TFormInserimentoCliente::TFormInserimentoCliente(TComposizione& composizione, bool daDati, QWidget* parent)
    : TFinestraPasso(composizione, parent), daDati_(daDati)
{
    setObjectName("FormInserimentoCliente");
    setWindowTitle("Passo 1: Inserire Cliente");

    Pagine = Crea<widgets::TPageControl>(this, "Pagine");
    auto* destinatario = new QWidget;
    destinatario->setObjectName("PaginaDestinatario");
    auto* destinazione = new QWidget;
    destinazione->setObjectName("PaginaDestinazione");
    Pagine->addTab(destinatario, "&Destinatario");
    Pagine->addTab(destinazione, "D&estinazione");

    EditS_Denominazione = Crea<widgets::TComboBox>(destinatario, "EditS_Denominazione");
    // Editable so a name can be typed. NoInsert keeps typed names out of the list, which holds
    // "Cerca..." at index 0 followed by the registry's names (filled in showEvent).
    EditS_Denominazione->setEditable(true);
    EditS_Denominazione->setInsertPolicy(QComboBox::NoInsert);
    EditS_CodiceFiscale = Crea<widgets::TEdit>(destinatario, "EditS_CodiceFiscale");
    EditS_PartitaIVA = Crea<widgets::TEdit>(destinatario, "EditS_PartitaIVA");
    EditS_Indirizzo = Crea<widgets::TEdit>(destinatario, "EditS_Indirizzo");
    EditS_Citta = Crea<widgets::TEdit>(destinatario, "EditS_Citta");
    EditS_CAP = Crea<widgets::TEdit>(destinatario, "EditS_CAP");
    EditS_Provincia = Crea<widgets::TEdit>(destinatario, "EditS_Provincia");
    EditS_Stato = Crea<widgets::TEdit>(destinatario, "EditS_Stato");
    EditS_Telefono = Crea<widgets::TEdit>(destinatario, "EditS_Telefono");
    EditS_TelefonoAlternativo = Crea<widgets::TEdit>(destinatario, "EditS_TelefonoAlternativo");
    EditS_Fax = Crea<widgets::TEdit>(destinatario, "EditS_Fax");
    EditS_IndirizzoMail = Crea<widgets::TEdit>(destinatario, "EditS_IndirizzoMail");
    EditS_ModalitaPagamento = Crea<widgets::TEdit>(destinatario, "EditS_ModalitaPagamento");
    EditKS_CodiceIva = Crea<widgets::TComboBox>(destinatario, "EditKS_CodiceIva");
    BtnGestioneIva = Crea<widgets::TBitBtn>(destinatario, "BtnGestioneIva");
    BtnGestioneIva->setToolTip("Permette di gestire le aliquote IVA");
    Archivia = Crea<widgets::TCheckBox>(destinatario, "Archivia");
    Archivia->setText("Inserisci in arc&hivio clienti");

    DisponiDestinatario(destinatario);

    EditS_Destinazione = Crea<widgets::TMemo>(destinazione, "EditS_Destinazione");
    EditS_Destinazione->setPlainText("Idem");
    BtnDestinazioneAutomatica = Crea<widgets::TBitBtn>(destinazione, "BtnDestinazioneAutomatica");
    BtnDestinazioneAutomatica->setText("A&utomatico");
    auto* d = new QVBoxLayout(destinazione);
    d->addWidget(EditS_Destinazione, 1);
    d->addWidget(BtnDestinazioneAutomatica, 0, Qt::AlignRight);

    BtnIgnoraControlli = Crea<widgets::TSpeedButton>(this, "BtnIgnoraControlli");
    BtnIgnoraControlli->setText("Controlli");
    // InstantPopup makes a click open the menu directly. The two checkable actions stay checked
    // between clicks and are read by ControlloCampi.
    BtnIgnoraControlli->setPopupMode(QToolButton::InstantPopup);
    PopupIgnoraControlli = new QMenu(this);
    PopupIgnoraControlli->setObjectName("PopupIgnoraControlli");
    PopupIgnoraPIVA = PopupIgnoraControlli->addAction("Ignora controlli Partita IVA");
    PopupIgnoraPIVA->setObjectName("PopupIgnoraPIVA");
    PopupIgnoraCF = PopupIgnoraControlli->addAction("Ignora controlli Codice Fiscale");
    PopupIgnoraCF->setObjectName("PopupIgnoraCF");
    for (QAction* a : {PopupIgnoraPIVA, PopupIgnoraCF}) a->setCheckable(true);
    BtnIgnoraControlli->setMenu(PopupIgnoraControlli);
    BtnAvanti = Crea<widgets::TBitBtn>(this, "BtnAvanti");
    BtnAvanti->setText("A&vanti");
    // As default button, Enter in any field triggers AvantiClick.
    BtnAvanti->setDefault(true);

    // Runs before the bottom row is built, because that row places BtnCampiAggiuntivi.
    CreaPulsanteCampiAggiuntivi(data::DC->TabellaClienteInFattura, *data::DC->CampiClienteInFattura);
    QHBoxLayout* basso = RigaInformazioni();
    basso->addWidget(BtnCampiAggiuntivi);
    basso->addWidget(BtnIgnoraControlli);
    basso->addWidget(BtnAvanti);
    auto* v = new QVBoxLayout(this);
    v->addWidget(Pagine, 1);
    v->addLayout(basso);

    support::ImpostaImmaginePulsante(BtnAvanti, "BtnAvanti", 2);
    support::ImpostaImmaginePulsante(BtnDestinazioneAutomatica, "IcoDocumentoCliente", 1);
    support::ImpostaImmaginePulsante(BtnGestioneIva, "IcoAliquota", 1);
    // Field lengths come from the customer registry table, although the controls are later written
    // into TabellaClienteInFattura.
    data::ImpostaLunghezzeControlli(data::DC->TabellaClienti, this);
    // Stored in placement_ for the window's lifetime.
    placement_ = support::CreaPosizioneSalvata(this);
    CollegaEventi();
    BtnGestioneIva->setEnabled(composizione.Servizi().Disponibile(ServiziComposizione::Finestra::AliquoteIva));
    resize(620, 440);
}

// The recipient's fields on their page, each beside its label.
void TFormInserimentoCliente::DisponiDestinatario(QWidget* destinatario)
{
    // Four columns: label, field, label, field. Each row holds two pairs, so r advances only on
    // the second pair. A span of 3 gives a single field the full width.
    auto* g = new QGridLayout(destinatario);
    int r = 0;
    CampoInGriglia(g, r++, 0, "De&nominazione", EditS_Denominazione, 3);
    CampoInGriglia(g, r, 0, "Codice &Fiscale", EditS_CodiceFiscale);
    CampoInGriglia(g, r++, 2, "&Partita IVA", EditS_PartitaIVA);
    CampoInGriglia(g, r++, 0, "&Indirizzo", EditS_Indirizzo, 3);
    CampoInGriglia(g, r, 0, "Ci&ttà", EditS_Citta);
    CampoInGriglia(g, r++, 2, "&CAP", EditS_CAP);
    CampoInGriglia(g, r, 0, "P&rovincia", EditS_Provincia);
    CampoInGriglia(g, r++, 2, "&Stato", EditS_Stato);
    CampoInGriglia(g, r, 0, "Te&lefono", EditS_Telefono);
    CampoInGriglia(g, r++, 2, "Telefono &alternativo", EditS_TelefonoAlternativo);
    CampoInGriglia(g, r, 0, "Fa&x", EditS_Fax);
    CampoInGriglia(g, r++, 2, "Indirizzo &mail", EditS_IndirizzoMail);
    g->addWidget(Etichetta(destinatario, "&Banca Appoggio/Modalita Pagamento Abituali", EditS_ModalitaPagamento), r++, 0,
                 1, 4);
    g->addWidget(EditS_ModalitaPagamento, r++, 0, 1, 4);
    // The VAT code combo and its management button share the field cell, spanning three columns.
    CampoInGriglia(g, r, 0, "C&odice Iva", EditKS_CodiceIva, ConPulsante(EditKS_CodiceIva, BtnGestioneIva), 3);
    ++r;
    g->addWidget(Archivia, r, 1, 1, 3);
    // The empty stretching row under the last control keeps the fields packed at the top when the
    // page grows.
    g->setRowStretch(r + 1, 1);
    // Only the field columns (1 and 3) absorb extra width; the label columns keep their natural
    // size.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
}

// The handlers of the controls.
void TFormInserimentoCliente::CollegaEventi()
{
    // Upper-cases the province as it is typed. setText moves the cursor to the end, so the cursor
    // is restored; "mi|" becomes "MI|" with the cursor still after the second character.
    // textEdited fires only on user edits, so the setText here does not call this handler again.
    connect(EditS_Provincia, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int cursore = EditS_Provincia->cursorPosition();
        EditS_Provincia->setText(t.toUpper());
        EditS_Provincia->setCursorPosition(cursore);
    });

    // Plain typing looks the name up in the registry without opening the search.
    connect(EditS_Denominazione->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& t) { EditS_DenominazioneChange(t, false); });
    // Picking index 0, the "Cerca..." item, opens the customer search; any other item is looked up
    // by its text.
    connect(EditS_Denominazione, qOverload<int>(&QComboBox::activated), this,
            [this](int i) { EditS_DenominazioneChange(EditS_Denominazione->itemText(i), i == 0); });
    // A name the completer finished is looked up when the name is left.
    connect(EditS_Denominazione->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // ultimoNome_ stops a second look-up of a name that typing or picking has already looked
        // up.
        if (EditS_Denominazione->currentText() != ultimoNome_)
            EditS_DenominazioneChange(EditS_Denominazione->currentText(), false);
    });
    connect(BtnAvanti, &QPushButton::clicked, this, &TFormInserimentoCliente::AvantiClick);
    connect(BtnDestinazioneAutomatica, &QPushButton::clicked, this,
            &TFormInserimentoCliente::BtnDestinazioneAutomaticaClick);
    connect(BtnGestioneIva, &QPushButton::clicked, this, &TFormInserimentoCliente::BtnGestioneIvaClick);
}

std::unique_ptr<PassoComposizione> TFormInserimentoCliente::Create(TComposizione& composizione, bool daDati)
{
    // Parent is the main window. Ownership passes to the returned pointer.
    return std::unique_ptr<PassoComposizione>(
        support::CreaFormSicura<TFormInserimentoCliente>(composizione, daDati, components::FinestraPrincipale()));
}

void TFormInserimentoCliente::RiempiAliquote()
{
    // Rebuilds the VAT code list from the rate table as code/description entries.
    rtl::TStringList voci;
    data::RiempiListaCodiceDescrizione(voci, data::DC->TabellaAliquoteIva, "CodiceIva", "DicituraIva");
    const QString corrente = EditKS_CodiceIva->currentText();
    EditKS_CodiceIva->clear();
    // The empty first item lets no code be selected.
    EditKS_CodiceIva->addItem(QString());
    for (int i = 0; i < voci.Count(); ++i) EditKS_CodiceIva->addItem(QString::fromStdString(voci[i]));
    // Keeps the previous choice if it is still listed. A code that was removed gives findText −1,
    // which max turns into 0, the empty item.
    EditKS_CodiceIva->setCurrentIndex(std::max(0, EditKS_CodiceIva->findText(corrente)));
}

void TFormInserimentoCliente::showEvent(QShowEvent* evento)
{
    TFinestraPasso::showEvent(evento);
    // Runs its setup only on the opening show, so re-showing the window does not reload the
    // fields.
    if (!widgets::Apertura(evento)) return;
    // Holds off EditS_DenominazioneChange while the name combo and the fields are refilled from
    // code.
    cambiandoNome_ = true;
    EditS_Denominazione->clear();
    rtl::TStringList nomi;
    data::RiempiListaDaCampo(nomi, data::DC->TabellaClienti, "Denominazione");
    EditS_Denominazione->addItem("Cerca...");
    for (int i = 0; i < nomi.Count(); ++i) EditS_Denominazione->addItem(QString::fromStdString(nomi[i]));
    RiempiAliquote();
    EditS_Destinazione->clear();
    // Fills every control, the name included, from the document header table. This overwrites what
    // was cleared above.
    data::CampiInControlli(data::DC->TabellaClienteInFattura, this);
    // Back from a later step: the registry's customer as this step read it
    // before, so that storing it writes only what the user changed since.
    letti_ = Composizione().Stato().clienteLetto;
    // Records the loaded name, so leaving the name field unchanged does not look it up.
    ultimoNome_ = EditS_Denominazione->currentText();
    cambiandoNome_ = false;
    EditS_Denominazione->setFocus();
}

void TFormInserimentoCliente::EditS_DenominazioneChange(const QString& testo, bool sceltaCerca)
{
    // Re-entry guard: filling the controls from the registry rewrites the name combo, which must
    // not start another look-up.
    if (cambiandoNome_) return;
    cambiandoNome_ = true;
    ultimoNome_ = testo;
    if (sceltaCerca) {
        // A search that ends in a choice leaves the registry on the chosen customer. Its fields
        // fill the controls, and letti_ keeps the row as read, so a later store writes only
        // changes.
        if (Composizione().Servizi().ScegliCliente()) {
            data::CampiInControlli(data::DC->TabellaClienti, this);
            letti_ = data::ValoriRiga(data::DC->TabellaClienti);
            ultimoNome_ = EditS_Denominazione->currentText();
        } else {
            // A cancelled search empties the name instead of leaving "Cerca..." in it.
            EditS_Denominazione->setCurrentIndex(-1);
            EditS_Denominazione->setEditText(QString());
        }
    } else {
        // Invalid characters are stripped, and the edit is rewritten only when that changed
        // something.
        const std::string pulito = support::RimuoviCaratteriNonValidi(testo.toStdString());
        if (pulito != testo.toStdString()) EditS_Denominazione->setEditText(QString::fromStdString(pulito));
        // An empty name is never looked up. A name found in the registry fills the controls and
        // takes a fresh snapshot in letti_.
        if (!pulito.empty() && data::LocalizzaRecord(data::DC->TabellaClienti, "Denominazione", pulito)) {
            const int cursore = EditS_Denominazione->lineEdit()->cursorPosition();
            data::CampiInControlli(data::DC->TabellaClienti, this);
            letti_ = data::ValoriRiga(data::DC->TabellaClienti);
            // Filling the controls rewrites the name text, so the typing cursor goes back where it
            // was.
            EditS_Denominazione->lineEdit()->setCursorPosition(cursore);
        }
    }
    cambiandoNome_ = false;
}

void TFormInserimentoCliente::BtnDestinazioneAutomaticaClick()
{
    // Builds the destination from the name, address, CAP, city and province as they stand. The
    // text's CRLF line breaks become LF for the memo.
    const auto t = [](const QLineEdit* e) { return e->text().toStdString(); };
    EditS_Destinazione->setPlainText(
        QString::fromStdString(DestinazioneAutomatica(EditS_Denominazione->currentText().toStdString(),
                                                      t(EditS_Indirizzo), t(EditS_CAP), t(EditS_Citta),
                                                      t(EditS_Provincia)))
            .replace("\r\n", "\n"));
}

void TFormInserimentoCliente::BtnGestioneIvaClick()
{
    // After the rate management window closes, the list is rebuilt so added or removed codes show
    // while the chosen one is kept.
    Composizione().Servizi().GestisciAliquoteIva();
    RiempiAliquote();
}

bool TFormInserimentoCliente::ControlloCampi()
{
    // The VAT number and the fiscal code are checked together. Each check is skipped when its
    // action in the Controlli menu is checked.
    const EsitoControlloCliente esito =
        ControlloCampiCliente(EditS_PartitaIVA->text().toStdString(), EditS_CodiceFiscale->text().toStdString(),
                              PopupIgnoraPIVA->isChecked(), PopupIgnoraCF->isChecked());
    if (esito.Valido()) return true;
    // The message goes to LabelInfo and points at the failing field: the VAT number edit when that
    // was the failing one, otherwise the fiscal code edit.
    support::MostraErroreControllo(LabelInfo, esito.messaggio,
                                   esito.campo == CampoCliente::PartitaIVA ? EditS_PartitaIVA : EditS_CodiceFiscale);
    return false;
}

void TFormInserimentoCliente::AvantiClick()
{
    // Nothing is stored, and the step stays, while the checks fail.
    if (!ControlloCampi()) return;
    auto& clienti = data::DC->TabellaClienti;
    if (Archivia->isChecked()) {
        // The trimmed name is the registry key for the stored customer.
        const std::string nome = EditS_Denominazione->currentText().trimmed().toStdString();
        try {
            // SalvaCampiCambiati writes only the fields that differ from letti_ on the row whose
            // Denominazione is nome. A false result keeps the step open.
            if (ConfermaArchiviazioneCliente(clienti, nome)
                && !data::SalvaCampiCambiati(clienti, this, LabelInfo, "Denominazione", nome, letti_))
                return;
            // Makes the registry changes permanent.
            data::DC->SalvaTabella(clienti, "Data", "Clienti", 1);
        } catch (const data::ETabellaCambiata& e) {
            // Another program changed this customer meanwhile: the step stays,
            // showing its version with what the user changed over it, to be
            // stored again over that version. A customer it deleted or
            // renamed is not stored again under the old name.
            cambiandoNome_ = true;
            data::MostraConCampiCambiati(clienti, this, LabelInfo, "Denominazione", nome, letti_);
            cambiandoNome_ = false;
            support::MessaggioErrore(
                e.TestoConCampiTenuti() +
                (e.RigaScomparsa() ? "\nPer proseguire senza salvarlo in archivio togliere la spunta a \"Inserisci in "
                                     "archivio clienti\", oppure scegliere il cliente dall'elenco."
                                   : ""));
            return;
        }
    }
    // Saved in the composition state so that showEvent can restore it when step 2 comes back to
    // this step.
    Composizione().Stato().clienteLetto = letti_;
    // Writes the controls into the document header. On failure the error is in LabelInfo and the
    // step stays.
    if (!data::ModificaDaControlli(data::DC->TabellaClienteInFattura, this, LabelInfo)) return;
    auto prossimo = TFormInserimentoIVA::Create(Composizione(), daDati_);
    // Create has already reported a failure, so this step stays open.
    if (!prossimo) return;
    Prosegui(std::move(prossimo));
}

bool TFormInserimentoCliente::ConfermaAbbandono()
{
    // The question is the shared key-based one.
    return ChiediAbbandonoChiave();
}

} // namespace documents::ui
