// The date, number and payment step window: binding, the number proposal as
// the date changes, contribution presets, the named texts of the two memos,
// the number check and going on to the lines or back to the recipient.
#include "documents/ui/FormInserimentoIVA.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/ControlliNominati.h"

#include "Support/MessaggiChiave.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "components/TMinModal.h"
#include "data/DataModule.h"
#include "data/ui/CampiControlli.h"
#include "documents/ui/FormInserimentoArticoli.h"
#include "documents/ui/FormInserimentoCliente.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QMenu>
#include <QVBoxLayout>

namespace documents::ui {

using widgets::Crea;
using widgets::Etichetta;

namespace {

// An invalid date, such as one left blank, becomes the TDateTime 0.0.
rtl::TDateTime DaQDate(const QDate& d)
{
    return d.isValid() ? rtl::EncodeDate(d.year(), d.month(), d.day()) : 0.0;
}

// Decodes a TDateTime into year, month and day for QDate.
QDate AQDate(rtl::TDateTime t)
{
    int a = 0, m = 0, g = 0;
    rtl::DecodeDate(t, a, m, g);
    return QDate(a, m, g);
}

} // namespace

TFormInserimentoIVA::TFormInserimentoIVA(TComposizione& composizione, bool daDati, QWidget* parent)
    : TFinestraPasso(composizione, parent), passo_(composizione), daDati_(daDati)
{
    setObjectName("FormInserimentoIVA");
    setWindowTitle("Passo 2: Informazioni generali");

    EditS_Numero = Crea<widgets::TRxSpinEdit>(this, "EditS_Numero");
    // Accepts only digits from 0 to 999999999, which fits in an int for BtnAvantiClick's toInt.
    EditS_Numero->setValidator(new QIntValidator(0, 999999999, EditS_Numero));
    EditS_Modificatore = Crea<widgets::TEdit>(this, "EditS_Modificatore");
    EditS_Data = Crea<widgets::TDateEdit>(this, "EditS_Data");

    EditIdContributo = Crea<widgets::TComboBox>(this, "EditIdContributo");
    CheckContributoPredefinito = Crea<widgets::TCheckBox>(this, "CheckContributoPredefinito", "Usa come predefinita");
    EditS_Aliquota = Crea<widgets::TRxCalcEdit>(this, "EditS_Aliquota");
    EditS_Dicitura = Crea<widgets::TComboBox>(this, "EditS_Dicitura");
    EditS_Dicitura->setEditable(true);
    EditS_Dicitura->setInsertPolicy(QComboBox::NoInsert);
    // Three ready phrases. Because the combo is editable, any other text can be typed, and
    // NoInsert keeps typed text out of the list.
    EditS_Dicitura->addItems({"Nessun contributo", "Contributo INPS", "Enasarco Carico Agente"});
    EditB_IvaSuContributi = Crea<widgets::TCheckBox>(this, "EditB_IvaSuContributi", "Applica Iva");
    EditB_RitenutaSuContributi = Crea<widgets::TCheckBox>(this, "EditB_RitenutaSuContributi", "Applica Ritenuta");
    EditB_RitenutaEnasarcoSuContributi =
        Crea<widgets::TCheckBox>(this, "EditB_RitenutaEnasarcoSuContributi", "Applica Enasarco");
    EditB_ContributiCorpoFattura =
        Crea<widgets::TCheckBox>(this, "EditB_ContributiCorpoFattura", "Riporta in corpo fattura");
    // Always checked and hidden. BtnAvantiClick checks it again just before the controls are
    // written, so the header always receives it checked.
    EditB_ContributiCorpoFattura->setChecked(true);
    EditB_ContributiCorpoFattura->hide();
    EditS_Ritenuta = Crea<widgets::TRxCalcEdit>(this, "EditS_Ritenuta");
    EditS_RitenutaSul = Crea<widgets::TRxCalcEdit>(this, "EditS_RitenutaSul");
    EditS_RitenutaEnasarco = Crea<widgets::TRxCalcEdit>(this, "EditS_RitenutaEnasarco");
    EditS_RitenutaEnasarcoSul = Crea<widgets::TRxCalcEdit>(this, "EditS_RitenutaEnasarcoSul");

    EditS_Commenti = Crea<widgets::TMemo>(this, "EditS_Commenti");
    EditS_ModalitaPagamento = Crea<widgets::TMemo>(this, "EditS_ModalitaPagamento");
    EditS_DataScadenza = Crea<widgets::TDateEdit>(this, "EditS_DataScadenza");
    EditB_Pagato = Crea<widgets::TCheckBox>(this, "EditB_Pagato", "&Già pagato il");
    EditS_DataPagamento = Crea<widgets::TDateEdit>(this, "EditS_DataPagamento");
    EditB_StessaIva = Crea<widgets::TCheckBox>(this, "EditB_StessaIva", "Applica IVA a tutti gli articoli");
    EditB_StessaIva->hide();
    EditS_Iva = Crea<widgets::TRxCalcEdit>(this, "EditS_Iva");
    // The IVA field stays disabled until EditB_StessaIva is checked; both are hidden.
    EditS_Iva->setEnabled(false);
    EditS_Iva->hide();

    BtnCommenti = Crea<widgets::TSpeedButton>(this, "BtnCommenti");
    BtnModalitaPagamento = Crea<widgets::TSpeedButton>(this, "BtnModalitaPagamento");
    PopupCommenti = new QMenu(this);
    PopupCommenti->setObjectName("PopupCommenti");
    PopupPagamenti = new QMenu(this);
    PopupPagamenti->setObjectName("PopupPagamenti");
    BtnCommenti->setMenu(PopupCommenti);
    BtnModalitaPagamento->setMenu(PopupPagamenti);
    // Each "..." button opens its preset-text menu directly on click.
    for (auto* b : {BtnCommenti, BtnModalitaPagamento}) {
        b->setPopupMode(QToolButton::InstantPopup);
        b->setText("...");
    }
    BtnIndietro = Crea<widgets::TBitBtn>(this, "BtnIndietro", "&Indietro");
    BtnAvanti = Crea<widgets::TBitBtn>(this, "BtnAvanti", "A&vanti");
    BtnAvanti->setDefault(true);

    // A six-column grid. The number row and the date row are nested horizontal layouts spanning
    // all six columns.
    auto* g = new QGridLayout;
    int r = 0;
    auto* numero = new QHBoxLayout;
    numero->addWidget(Etichetta(this, "N&r.", EditS_Numero));
    numero->addWidget(EditS_Numero);
    numero->addWidget(Etichetta(this, "&Mod.", EditS_Modificatore));
    numero->addWidget(EditS_Modificatore);
    numero->addWidget(Etichetta(this, "&Data", EditS_Data));
    numero->addWidget(EditS_Data);
    numero->addStretch(1);
    g->addLayout(numero, r++, 0, 1, 6);

    g->addWidget(DisponiContributi(), r++, 0, 1, 6);

    g->addWidget(Etichetta(this, "Comme&nti/note", EditS_Commenti), r, 0);
    g->addWidget(EditS_Commenti, r, 1, 1, 4);
    g->addWidget(BtnCommenti, r++, 5, Qt::AlignTop);
    g->addWidget(Etichetta(this, "Modalità di &pagamento", EditS_ModalitaPagamento), r, 0);
    g->addWidget(EditS_ModalitaPagamento, r, 1, 1, 4);
    g->addWidget(BtnModalitaPagamento, r++, 5, Qt::AlignTop);
    auto* date = new QHBoxLayout;
    date->addWidget(Etichetta(this, "&Scadenza pagamento", EditS_DataScadenza));
    date->addWidget(EditS_DataScadenza);
    date->addSpacing(24);
    date->addWidget(EditB_Pagato);
    date->addWidget(EditS_DataPagamento);
    date->addStretch(1);
    g->addLayout(date, r++, 0, 1, 6);
    // Only the memo column grows with the window.
    g->setColumnStretch(1, 1);

    QHBoxLayout* basso = RigaInformazioni();
    basso->addWidget(BtnIndietro);
    basso->addWidget(BtnAvanti);
    auto* v = new QVBoxLayout(this);
    v->addLayout(g, 1);
    v->addLayout(basso);

    support::ImpostaImmaginePulsante(BtnAvanti, "BtnAvanti", 2);
    support::ImpostaImmaginePulsante(BtnIndietro, "BtnIndietro", 2);
    support::ImpostaImmaginePulsante(BtnCommenti, "BtnDettaglioLista", 1);
    support::ImpostaImmaginePulsante(BtnModalitaPagamento, "BtnDettaglioLista", 1);
    // Field lengths come from the document header table that these controls are written into.
    data::ImpostaLunghezzeControlli(data::DC->TabellaClienteInFattura, this);
    placement_ = support::CreaPosizioneSalvata(this);

    CollegaEventi();
    resize(640, 520);
}

// The contribution and withholding settings in their group box.
widgets::TGroupBox* TFormInserimentoIVA::DisponiContributi()
{
    // Five rows: preset and default flag, contribution rate and text, the three "apply" flags,
    // withholding, then Enasarco. Each percentage sits beside the base percentage it applies to.
    auto* gruppo = Crea<widgets::TGroupBox>(this, "GruppoContributi");
    auto* c = new QGridLayout(gruppo);
    c->addWidget(Etichetta(gruppo, "Contributi/Ritenute predefinite", EditIdContributo), 0, 0);
    c->addWidget(EditIdContributo, 0, 1, 1, 3);
    c->addWidget(CheckContributoPredefinito, 0, 4, 1, 2);
    c->addWidget(Etichetta(gruppo, "C&ontributi", EditS_Aliquota), 1, 0);
    c->addWidget(EditS_Aliquota, 1, 1);
    c->addWidget(Etichetta(gruppo, "%"), 1, 2);
    c->addWidget(Etichetta(gruppo, "Di&citura", EditS_Dicitura), 1, 3);
    c->addWidget(EditS_Dicitura, 1, 4, 1, 2);
    c->addWidget(EditB_IvaSuContributi, 2, 1, 1, 2);
    c->addWidget(EditB_RitenutaSuContributi, 2, 3, 1, 2);
    c->addWidget(EditB_RitenutaEnasarcoSuContributi, 2, 5);
    c->addWidget(Etichetta(gruppo, "Ri&tenuta", EditS_Ritenuta), 3, 0);
    c->addWidget(EditS_Ritenuta, 3, 1);
    c->addWidget(Etichetta(gruppo, "% sul"), 3, 2);
    c->addWidget(EditS_RitenutaSul, 3, 3);
    c->addWidget(Etichetta(gruppo, "% dell'imponibile"), 3, 4);
    c->addWidget(Etichetta(gruppo, "&Enasarco", EditS_RitenutaEnasarco), 4, 0);
    c->addWidget(EditS_RitenutaEnasarco, 4, 1);
    c->addWidget(Etichetta(gruppo, "% sul"), 4, 2);
    c->addWidget(EditS_RitenutaEnasarcoSul, 4, 3);
    c->addWidget(Etichetta(gruppo, "% dell'imponibile"), 4, 4);
    return gruppo;
}

// The handlers of the controls.
void TFormInserimentoIVA::CollegaEventi()
{
    // textActivated fires only on a user's pick. showEvent applies the default preset by calling
    // the handler itself.
    connect(EditIdContributo, &QComboBox::textActivated, this, &TFormInserimentoIVA::EditIdContributoChange);
    // Any of the three dates runs the handler, which always checks the document date, EditS_Data.
    for (auto* data : {EditS_Data, EditS_DataScadenza, EditS_DataPagamento})
        connect(data, &QLineEdit::textChanged, this, &TFormInserimentoIVA::EditS_DataChange);
    connect(EditB_StessaIva, &QCheckBox::toggled, this, [this](bool spuntata) {
        EditS_Iva->setEnabled(spuntata);
        // Unchecking also resets the IVA rate to 0.
        if (!spuntata) EditS_Iva->setText("0");
    });
    connect(BtnAvanti, &QPushButton::clicked, this, &TFormInserimentoIVA::BtnAvantiClick);
    connect(BtnIndietro, &QPushButton::clicked, this, &TFormInserimentoIVA::BtnIndietroClick);
}

std::unique_ptr<PassoComposizione> TFormInserimentoIVA::Create(TComposizione& composizione, bool daDati)
{
    return std::unique_ptr<PassoComposizione>(
        support::CreaFormSicura<TFormInserimentoIVA>(composizione, daDati, components::FinestraPrincipale()));
}

void TFormInserimentoIVA::ProponiNumero()
{
    // The proposal depends on the current document date, which passo_ uses to choose the
    // numbering.
    EditS_Numero->setText(QString::number(passo_.ProssimoNumeroDocumento(DaQDate(EditS_Data->Date()))));
}

void TFormInserimentoIVA::showEvent(QShowEvent* evento)
{
    TFinestraPasso::showEvent(evento);
    // Loads only on the opening show. caricando_ keeps EditS_DataChange quiet while dates are set
    // from code.
    if (!widgets::Apertura(evento)) return;
    caricando_ = true;
    EditIdContributo->clear();
    for (const std::string& nome : TPassoIva::NomiContributi()) EditIdContributo->addItem(QString::fromStdString(nome));
    // No preset is selected until one is chosen or the default is applied.
    EditIdContributo->setCurrentIndex(-1);
    auto& testata = data::DC->TabellaClienteInFattura;
    const StatoComposizione& stato = Composizione().Stato();
    switch (passo_.ModoInizialeDi(daDati_)) {
    // Header values are loaded, but the date is replaced by today and a number is proposed for it.
    case TPassoIva::ModoIniziale::CampiParziali:
        data::CampiInControlli(testata, this);
        EditS_Data->SetDate(QDate::currentDate());
        ProponiNumero();
        break;
    case TPassoIva::ModoIniziale::NuovaFattura:
        EditS_Data->SetDate(QDate::currentDate());
        ProponiNumero();
        // The stored default preset is applied only if it is still in the list. A missing name
        // gives findText −1, which leaves no selection.
        if (const std::string predefinito = TPassoIva::ContributoPredefinito(); !predefinito.empty()) {
            const int i = EditIdContributo->findText(QString::fromStdString(predefinito));
            EditIdContributo->setCurrentIndex(i);
            if (i >= 0) EditIdContributoChange(EditIdContributo->itemText(i));
        }
        break;
    case TPassoIva::ModoIniziale::Caricati:
        data::CampiInControlli(testata, this);
        // The loaded date is passed to passo_ without proposing a number.
        passo_.AnnoGiaProposto(DaQDate(EditS_Data->Date()));
        break;
    }
    // A document from a template always gets a fresh number, whatever the mode.
    if (stato.daModello) ProponiNumero();
    // The header's payment terms fill the memo only when the memo is empty and the document is not
    // being modified. Their CRLF line breaks become LF.
    if (EditS_ModalitaPagamento->toPlainText().trimmed().isEmpty() && !stato.modifica)
        EditS_ModalitaPagamento->setPlainText(
            QString::fromStdString(testata.FieldByName("ModalitaPagamento")->AsString()).replace("\r\n", "\n"));
    // Built on each opening so both menus list the presets as currently stored.
    CostruisciMenuPreset();
    caricando_ = false;
    EditS_Data->setFocus();
}

void TFormInserimentoIVA::EditIdContributoChange(const QString& testo)
{
    if (testo.isEmpty()) return;
    // When SelezionaContributo accepts the name, the contributions table's current row fills the
    // contribution controls.
    if (TPassoIva::SelezionaContributo(testo.toStdString())) data::CampiInControlli(data::DC->TabellaContributi, this);
}

void TFormInserimentoIVA::EditS_DataChange()
{
    if (caricando_) return;
    // DataIntera is invalid while a date is only partly typed, so nothing happens until the date
    // is complete.
    const QDate data = EditS_Data->DataIntera();
    if (!data.isValid()) return;
    // A year that ControlloAnno rejects is reported. The date returns to the header's stored Data,
    // with caricando_ set so the restore does not run this check again.
    if (const std::string errore = passo_.ControlloAnno(DaQDate(data)); !errore.empty()) {
        support::MessaggioErrore(errore);
        caricando_ = true;
        EditS_Data->SetDate(AQDate(data::DC->TabellaClienteInFattura.FieldByName("Data")->AsDateTime()));
        caricando_ = false;
        return;
    }
    // passo_ decides whether the new date calls for a new number.
    if (passo_.DaRiproporre(DaQDate(data))) ProponiNumero();
}

void TFormInserimentoIVA::CostruisciMenuPreset()
{
    CostruisciMenu(PopupCommenti, preset_testi::Commenti, EditS_Commenti);
    CostruisciMenu(PopupPagamenti, preset_testi::Pagamenti, EditS_ModalitaPagamento);
}

void TFormInserimentoIVA::CostruisciMenu(QMenu* menu, const char* tipo, widgets::TMemo* memo)
{
    // Clearing first lets the menu be rebuilt after every save or delete without duplicate
    // entries.
    menu->clear();
    // Captured as a std::string copy so the actions do not depend on the pointer they were built
    // from.
    const std::string t = tipo;
    // Each stored name becomes a submenu with Carica, which replaces the memo text, and Elimina.
    for (const std::string& nome : preset_testi::Nomi(t)) {
        QMenu* voce = menu->addMenu(QString::fromStdString(nome));
        voce->addAction("Carica", this, [memo, nome, t] {
            memo->setPlainText(QString::fromStdString(preset_testi::Testo(nome, t)).replace("\r\n", "\n"));
        });
        voce->addAction("Elimina", this, [this, nome, t] {
            // A successful delete rebuilds both menus.
            if (preset_testi::Elimina(nome, t)) CostruisciMenuPreset();
        });
    }
    menu->addSeparator();
    const bool commenti = t == preset_testi::Commenti;
    QAction* salva = menu->addAction(commenti ? "Salva note/commenti" : "Salva modalità pagamento", this, [this, memo, t] {
        // The memo's LF line breaks are stored as CRLF, the reverse of the conversion done on
        // loading.
        if (preset_testi::Salva(t, memo->toPlainText().replace("\n", "\r\n").toStdString())) CostruisciMenuPreset();
    });
    salva->setObjectName(commenti ? "PopAggiungiCommento" : "PopAggiungiModoPaga");
}

void TFormInserimentoIVA::BtnAvantiClick()
{
    // Dates typed in short ("12012027") and confirmed with Alt+V never left
    // their edit: they are completed here, and one that is no date stops the step.
    for (widgets::TDateEdit* data : {EditS_Data, EditS_DataScadenza, EditS_DataPagamento}) {
        // An unparsable date shows its warning at that field and stops the step. Valid dates are
        // completed in place.
        if (data->DataNonValida()) {
            support::MostraErroreControllo(LabelInfo, widgets::AvvisoDataNonValida(data->text().trimmed()).toStdString(),
                                           data);
            return;
        }
        data->Completa();
    }
    EditB_ContributiCorpoFattura->setChecked(true);
    // A blank field gives 0 through toInt, which means the number is to be proposed.
    int numero = EditS_Numero->text().trimmed().toInt();
    const bool proposto = numero == 0;
    const bool passa = passo_.ControlloNumero(numero, EditS_Modificatore->text().trimmed().toStdString(),
                                              DaQDate(EditS_Data->Date()));
    // When the number was proposed, ControlloNumero's value is shown, even when the check fails.
    if (proposto) EditS_Numero->setText(QString::number(numero));
    if (!passa) return;
    // The preset is saved as the default only after the number check passes.
    if (CheckContributoPredefinito->isChecked())
        TPassoIva::SalvaContributoPredefinito(EditIdContributo->currentText().toStdString());
    if (!data::ModificaDaControlli(data::DC->TabellaClienteInFattura, this, LabelInfo)) return;
    auto prossimo = TFormInserimentoArticoli::Create(Composizione());
    if (!prossimo) return;
    // Step 3 receives passo_'s previous number and modifier.
    prossimo->PreparaInserimentoArticoli(passo_.NumeroPrecedente(), passo_.ModificatorePrecedente());
    Prosegui(std::move(prossimo));
}

void TFormInserimentoIVA::BtnIndietroClick()
{
    // Step 1 is created again with the same daDati_. Its showEvent reloads from the header and
    // from the saved customer snapshot.
    auto prossimo = TFormInserimentoCliente::Create(Composizione(), daDati_);
    if (prossimo) Prosegui(std::move(prossimo));
}

bool TFormInserimentoIVA::ConfermaAbbandono()
{
    // "Attenzione!" is passed to the shared question.
    return ChiediAbbandono("Attenzione!");
}

} // namespace documents::ui
