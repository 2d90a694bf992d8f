// The article registry window: the unique name, the VAT rate by code or by
// preset, the discount kind, descriptive articles and the pick mode.
#include "masterdata/ui/FormDatiArticoli.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/Supportstring.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "components/TEventDBGrid.h"
#include "data/DataModule.h"
#include "data/FieldBinding.h"
#include "data/SupportDB.h"
#include "data/ui/CampiControlli.h"
#include "masterdata/ChiaveUnivoca.h"
#include "masterdata/FileCollegati.h"
#include "masterdata/ui/FormAggiungiCampo.h"
#include "masterdata/ui/FormAliquoteIva.h"
#include "masterdata/ui/FormCampiAggiuntivi.h"
#include "masterdata/ui/PaginaCollegamenti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QVBoxLayout>

namespace masterdata {

TFormDatiArticoli* FormDatiArticoli = nullptr;

namespace {

// The discount button shows this text for a percentage discount and Valuta() for an amount.
// SalvaRecord stores ScontoPercentuale by comparing the button's text with it.
const QString Percentuale = QStringLiteral("%");

// Makes a check box placed at x, y and sized to its text.
widgets::TCheckBox* Spunta(QWidget* genitore, const char* nome, const char* testo, int x, int y)
{
    auto* c = new widgets::TCheckBox(genitore);
    c->setObjectName(nome);
    c->setText(QString::fromUtf8(testo));
    c->move(x, y);
    c->adjustSize();
    return c;
}

// Refills the combo with an empty first entry and then the list's strings in order. For example,
// {"22", "10"} gives "", "22", "10".
void Voci(QComboBox* combo, const rtl::TStringList& voci)
{
    combo->clear();
    combo->addItem(QString());
    for (int i = 0; i < voci.Count(); ++i) combo->addItem(QString::fromStdString(voci.Strings(i)));
}

} // namespace

TFormDatiArticoli::TFormDatiArticoli(QWidget* parent) : TFormTabellaBase(parent, "FormDatiArticoli")
{
    resize(760, 640);
    PnlCampi->setFixedHeight(250);
    // The page control fills the fixed-height field panel with no margins.
    auto* layout = new QVBoxLayout(PnlCampi);
    layout->setContentsMargins(0, 0, 0, 0);
    Pages = new widgets::TPageControl(PnlCampi);
    Pages->setObjectName("Pages");
    layout->addWidget(Pages);
    auto* pagina = new QWidget;
    pagina->setObjectName("TabDatiArticolo");

    Etichetta(pagina, "Nome Articolo", 8, 6);
    EditS_Nome = Campo<widgets::TEdit>(pagina, "EditS_Nome", 8, 22, 230);
    PulsanteCerca(pagina, "Nome", 240, 22);
    Etichetta(pagina, QString::fromUtf8("Unità di misura"), 270, 6);
    EditS_Misura = Campo<widgets::TComboBox>(pagina, "EditS_Misura", 270, 22, 90);
    EditS_Misura->setEditable(true);
    Etichetta(pagina, "Prezzo", 370, 6);
    EditS_Prezzo = Campo<widgets::TRxCalcEdit>(pagina, "EditS_Prezzo", 370, 22, 110);
    // The price shows up to five decimals.
    EditS_Prezzo->SetDisplayFormat(",0.#####");
    Etichetta(pagina, "Sconto", 490, 6);
    EditS_Sconto = Campo<widgets::TRxCalcEdit>(pagina, "EditS_Sconto", 490, 22, 90);
    // Starts as a percentage; AggiornaControlli sets the kind from each row, and a click toggles
    // it.
    BtnTipoSconto = Campo<widgets::TSpeedButton>(pagina, "BtnTipoSconto", 582, 22, 30);
    BtnTipoSconto->setText(Percentuale);
    EditB_Descrittivo = Spunta(pagina, "EditB_Descrittivo", "Descrittivo", 626, 24);

    Etichetta(pagina, "Descrizione Articolo", 8, 48);
    EditS_Descrizione = Campo<widgets::TMemo>(pagina, "EditS_Descrizione", 8, 64, 350, 80);
    PulsanteCerca(pagina, "Descrizione", 360, 64);

    Etichetta(pagina, "Aliquote Iva Predefinite", 392, 48);
    EditIvaPresets = Campo<widgets::TComboBox>(pagina, "EditIvaPresets", 392, 64, 310);
    EditIvaPresets->setEditable(false);
    BtnGestioneIva = Campo<widgets::TSpeedButton>(pagina, "BtnGestioneIva", 706, 64, 21);
    BtnGestioneIva->setToolTip("Aliquote Iva");
    Etichetta(pagina, "Codice Iva", 392, 90);
    EditS_CodiceIva = Campo<widgets::TComboBox>(pagina, "EditS_CodiceIva", 392, 106, 90);
    EditS_CodiceIva->setEditable(true);
    PulsanteCerca(pagina, "CodiceIva", 484, 106);
    Etichetta(pagina, "Aliquota Iva", 512, 90);
    EditS_IVA = Campo<widgets::TRxCalcEdit>(pagina, "EditS_IVA", 512, 106, 70);
    // The rate and its wording are never typed. They fill in when a code or preset is chosen,
    // through EditS_CodiceIvaChange.
    EditS_IVA->setEnabled(false);
    Etichetta(pagina, "Dicitura aliquota Iva", 392, 132);
    EditS_DicituraIva = Campo<widgets::TEdit>(pagina, "EditS_DicituraIva", 392, 148, 310);
    EditS_DicituraIva->setEnabled(false);
    PulsanteCerca(pagina, "DicituraIva", 706, 148);

    EditB_Ivato = Spunta(pagina, "EditB_Ivato", "Prezzo già ivato (Scorpora)", 8, 156);
    EditB_NoContributi = Spunta(pagina, "EditB_NoContributi", "Non sogg. a contributi", 8, 180);
    EditB_NoRitenuta = Spunta(pagina, "EditB_NoRitenuta", "Non sogg. a ritenuta", 190, 156);
    EditB_NoRitenutaEnasarco = Spunta(pagina, "EditB_NoRitenutaEnasarco", "Non sogg. a rit. Enasarco", 190, 180);
    Pages->addTab(pagina, "Dati articolo");

    PageCollegamenti = new TPaginaCollegamenti(Pages);
    // The link folder comes from "Articoli" and the current row's Nome, so it follows the name of
    // the row shown.
    PageCollegamenti->CartellaRiga = [this] {
        return CartellaCollegamenti("Articoli", TabellaCorrente->FieldByName("Nome")->AsString());
    };
    // The link page calls these back to learn whether it is the shown tab and whether the table
    // has any row.
    PageCollegamenti->PaginaAttiva = [this] { return Pages->currentWidget() == PageCollegamenti; };
    PageCollegamenti->TabellaConRighe = [this] { return TabellaCorrente && !TabellaCorrente->IsEmpty(); };
    PageCollegamenti->AccettaTrascinamento(this);
    Pages->addTab(PageCollegamenti, "Collegamenti");
    connect(Pages, &QTabWidget::currentChanged, this, &TFormDatiArticoli::PagesChange);

    BtnCampiAggiuntivi = AggiungiPulsanteBarra("BtnCampiAggiuntivi", "Campi aggiuntivi");
    BtnVisualizzaAggiuntivi = AggiungiPulsanteBarra("BtnVisualizzaAggiuntivi", "Visualizza campi aggiuntivi");
    // Checkable: its checked state decides whether the user-field windows are shown or hidden.
    BtnVisualizzaAggiuntivi->setCheckable(true);

    ImpostaColonne({{"Nome", ""}, {"Descrizione", ""}, {"Misura", ""}, {"Prezzo", ""}});

    // The code is looked up both when it is picked from the list and when typing ends, so a typed
    // code is checked too.
    connect(EditS_CodiceIva, &QComboBox::activated, this, &TFormDatiArticoli::EditS_CodiceIvaChange);
    connect(EditS_CodiceIva->lineEdit(), &QLineEdit::editingFinished, this, &TFormDatiArticoli::EditS_CodiceIvaChange);
    connect(EditIvaPresets, &QComboBox::activated, this, &TFormDatiArticoli::EditIvaPresetsChange);
    connect(EditB_Descrittivo, &QCheckBox::clicked, this, &TFormDatiArticoli::EditB_DescrittivoClick);
    connect(BtnTipoSconto, &QToolButton::clicked, this, &TFormDatiArticoli::BtnTipoScontoClick);
    connect(BtnGestioneIva, &QToolButton::clicked, this, &TFormDatiArticoli::BtnGestioneIvaClick);
    connect(Grid, &QAbstractItemView::doubleClicked, this, &TFormDatiArticoli::GridDblClick);
    connect(BtnCampiAggiuntivi, &QToolButton::clicked, this, &TFormDatiArticoli::BtnCampiAggiuntiviClick);
    connect(BtnVisualizzaAggiuntivi, &QToolButton::clicked, this, &TFormDatiArticoli::BtnVisualizzaAggiuntiviClick);
}

TFormDatiArticoli* TFormDatiArticoli::Create(QWidget* parent)
{
    return CreaFinestra(FormDatiArticoli, parent, __FILE__);
}

memtable::TnuvMemTable& TFormDatiArticoli::Tabella()
{
    return data::DC->TabellaArticoli;
}

std::string TFormDatiArticoli::TitoloElenco()
{
    return "Elenco Articoli";
}

QString TFormDatiArticoli::Valuta() const
{
    // Reads key Valuta from section Fatture of the user settings. It falls back to "€" when there
    // is no user configuration.
    const support::TConfigurazione* utente = support::ConfigurazioneUtente();
    return QString::fromStdString(utente ? utente->ReadString("Fatture", "Valuta", "€") : "€");
}

bool TFormDatiArticoli::ValidaRecord(int modo)
{
    // A delete is never refused. Otherwise the trimmed Nome must not clash with another article's,
    // and the flag is true only in mode 1.
    if (modo == 2) return true;
    const std::string messaggio = ControllaChiaveUnivoca(*TabellaCorrente, "Nome", "Nome Articolo",
                                                         EditS_Nome->text().trimmed().toStdString(), modo == 1);
    return messaggio.empty() || RifiutaCampo(EditS_Nome, messaggio);
}

bool TFormDatiArticoli::SalvaRecord(int modo)
{
    if (!ValidaRecord(modo)) return false;
    // The discount kind and the user fields go into the row with the other
    // fields: one save merges them with what another program wrote.
    const bool salvato = modo == 2 ? EliminaRecord() : ScriviRiga(modo, [this] {
        // True exactly when the button shows the percent sign.
        TabellaCorrente->FieldByName("ScontoPercentuale")->SetAsBoolean(BtnTipoSconto->text() == Percentuale);
        // A user field whose value does not convert raises rtl::EConvertError from here and out of
        // SalvaRecord. The reason is shown on LabelInfo.
        ScriviCampiAggiuntivi(*TabellaCorrente, LabelInfo);
    });
    // The table is saved whichever branch ran. The result is true only when the row step and the
    // save both succeeded.
    const bool scritto = SalvaTabellaCorrente();
    return salvato && scritto;
}

void TFormDatiArticoli::AggiornaControlli()
{
    TFormTabellaBase::AggiornaControlli();
    // On an empty table the button shows the percent sign.
    const bool percentuale = TabellaCorrente->IsEmpty() || TabellaCorrente->FieldByName("ScontoPercentuale")->AsBoolean();
    BtnTipoSconto->setText(percentuale ? Percentuale : Valuta());
    // Runs after the base class load, so the preset matches the row's code and wording. A
    // descriptive row then has its price and VAT controls blanked.
    SelezionaPresetIva();
    AggiornaModoDescrittivo();
    AggiornaFinestreCampiAggiuntivi();
    PageCollegamenti->ElencaCollegamenti();
}

void TFormDatiArticoli::ImpostaPulsanti()
{
    TFormTabellaBase::ImpostaPulsanti();
    support::ImpostaImmaginePulsante(BtnCampiAggiuntivi, "BtnCampiAggiuntivi", 2);
    support::ImpostaImmaginePulsante(BtnVisualizzaAggiuntivi, "BtnVisAggiuntivi", 2);
    support::ImpostaImmaginePulsante(BtnGestioneIva, "IcoAliquota", 1);
}

void TFormDatiArticoli::DopoCreazione()
{
    // Fills the editable unit list from the data module's list, so other units can still be typed.
    // A null list leaves it empty.
    EditS_Misura->clear();
    if (const rtl::TStringList* unita = data::DC->ElencoUnitaMisura)
        for (int i = 0; i < unita->Count(); ++i) EditS_Misura->addItem(QString::fromStdString(unita->Strings(i)));
}

void TFormDatiArticoli::AllaVisualizzazione()
{
    // The user-field windows are made only outside pick mode; AllaChiusura frees them under the
    // same condition.
    if (!ModalitaScelta) CreaFinestreCampiAggiuntivi(this);
    Pages->setCurrentIndex(0);
    // The VAT lists load before the controls so that the row's preset can be found in them.
    CaricaAliquote();
    AggiornaControlli();
}

void TFormDatiArticoli::CaricaAliquote()
{
    // Voci clears the combo, so the code shown is saved here and put back after the refill.
    const QString codice = EditS_CodiceIva->currentText();
    rtl::TStringList voci;
    // Presets are matched exactly against code + " - " + wording by SelezionaPresetIva.
    // EditIvaPresetsChange reads the code back as the text before " - ".
    data::RiempiListaCodiceDescrizione(voci, data::DC->TabellaAliquoteIva, "CodiceIva", "DicituraIva");
    Voci(EditIvaPresets, voci);
    data::RiempiListaDaCampo(voci, data::DC->TabellaAliquoteIva, "CodiceIva");
    Voci(EditS_CodiceIva, voci);
    EditS_CodiceIva->setEditText(codice);
    SelezionaPresetIva();
}

void TFormDatiArticoli::AggiornaModoDescrittivo()
{
    // A non-descriptive row has its price controls enabled with their values left as they are.
    if (!EditB_Descrittivo->isChecked()) {
        AbilitaCampiPrezzo(true);
        return;
    }
    // A descriptive article shows no price, unit, VAT or flags: they are blanked on screen and
    // then disabled. The discount stays editable.
    EditS_Prezzo->SetValue(0);
    EditS_Misura->setEditText(QString());
    EditIvaPresets->setCurrentIndex(-1);
    EditS_CodiceIva->setCurrentIndex(-1);
    EditS_CodiceIva->setEditText(QString());
    EditS_IVA->SetValue(0);
    EditS_DicituraIva->clear();
    for (QCheckBox* c : {EditB_Ivato, EditB_NoContributi, EditB_NoRitenuta, EditB_NoRitenutaEnasarco})
        c->setChecked(false);
    AbilitaCampiPrezzo(false);
}

void TFormDatiArticoli::AbilitaCampiPrezzo(bool abilita)
{
    // EditS_IVA and EditS_DicituraIva are not in this list; they stay disabled at all times.
    for (QWidget* c : std::initializer_list<QWidget*>{EditS_Prezzo, EditS_Misura, EditIvaPresets, EditS_CodiceIva,
                                                       EditB_Ivato, EditB_NoContributi, EditB_NoRitenuta,
                                                       EditB_NoRitenutaEnasarco})
        c->setEnabled(abilita);
}

void TFormDatiArticoli::PulisciCampiIva()
{
    EditS_CodiceIva->setEditText(QString());
    EditS_IVA->SetValue(0);
    EditS_DicituraIva->clear();
    EditIvaPresets->setCurrentIndex(-1);
}

void TFormDatiArticoli::SelezionaPresetIva()
{
    // For example, code "22" with wording "Iva 22%" is looked up as "22 - Iva 22%". With no exact
    // match the index is -1, which clears the preset shown.
    const QString voce = EditS_CodiceIva->currentText().trimmed() + " - " + EditS_DicituraIva->text();
    EditIvaPresets->setCurrentIndex(EditIvaPresets->findText(voce, Qt::MatchExactly));
}

void TFormDatiArticoli::EditS_CodiceIvaChange()
{
    const std::string codice = EditS_CodiceIva->currentText().trimmed().toStdString();
    // An empty code clears every VAT control and shows no message.
    if (codice.empty()) {
        PulisciCampiIva();
        return;
    }
    memtable::TnuvMemTable& aliquote = data::DC->TabellaAliquoteIva;
    if (data::LocalizzaRecord(aliquote, "CodiceIva", codice)) {
        // Copies the rate row that was found into the controls of the field panel, and then picks
        // the matching preset.
        data::CampiInControlli(aliquote, PnlCampi);
        SelezionaPresetIva();
        return;
    }
    // An unknown code shows the error and then clears every VAT control.
    support::MessaggioErroreChiave("MsgErr.NoDocFind",
                                   "Impossibile trovare l'aliquota corrispondente al codice Iva indicato");
    PulisciCampiIva();
}

void TFormDatiArticoli::EditIvaPresetsChange()
{
    // Takes the text before " - " (or the whole text) as the code, so "22 - Iva 22%" gives "22".
    // It then runs the same lookup as a typed code.
    EditS_CodiceIva->setEditText(
        QString::fromStdString(support::TestoPrimaDiOIntero(EditIvaPresets->currentText().toStdString(), " - ")));
    EditS_CodiceIvaChange();
}

void TFormDatiArticoli::EditB_DescrittivoClick()
{
    AggiornaModoDescrittivo();
}

void TFormDatiArticoli::BtnTipoScontoClick()
{
    // Percentage to amount switches the discount to six decimals; amount back to percentage
    // switches it to two.
    if (BtnTipoSconto->text() == Percentuale) {
        BtnTipoSconto->setText(Valuta());
        EditS_Sconto->SetDisplayFormat(",0.######");
    } else {
        BtnTipoSconto->setText(Percentuale);
        EditS_Sconto->SetDisplayFormat(",0.##");
    }
}

void TFormDatiArticoli::BtnGestioneIvaClick()
{
    // Reloads the lists once the rates window closes, so rates added or changed there appear; the
    // code shown is kept.
    if (TFormAliquoteIva* aliquote = TFormAliquoteIva::Create(this)) aliquote->exec();
    CaricaAliquote();
}

void TFormDatiArticoli::GridDblClick()
{
    // A double click picks the article only in pick mode; ScegliArticolo then sees Accepted.
    if (ModalitaScelta) accept();
}

void TFormDatiArticoli::AllaChiusura()
{
    if (!ModalitaScelta) RilasciaFinestreCampiAggiuntivi();
}

void TFormDatiArticoli::BtnCampiAggiuntiviClick()
{
    ConvertiArchiviArticoli(this);
    // Reloads the controls from the current row once ConvertiArchiviArticoli returns.
    AggiornaControlli();
}

void TFormDatiArticoli::BtnVisualizzaAggiuntiviClick()
{
    // The button's checked state picks show or hide. The list CampiArticoliInFattura is passed as
    // esclusi.
    MostraFinestreCampiAggiuntivi(BtnVisualizzaAggiuntivi->isChecked(), *TabellaCorrente,
                                  *data::DC->CampiArticoliInFattura);
}

void TFormDatiArticoli::PagesChange()
{
    PageCollegamenti->ElencaCollegamenti();
}

// Opens the window modally in pick mode with the button panel and bar hidden. Returns true only
// when a grid double click accepted; a null window gives false.
bool ScegliArticolo(TFormDatiArticoli* finestra)
{
    if (!finestra) return false;
    finestra->ModalitaScelta = true;
    finestra->PnlPulsanti->hide();
    finestra->BarraPulsanti->hide();
    return finestra->exec() == QDialog::Accepted;
}

} // namespace masterdata
