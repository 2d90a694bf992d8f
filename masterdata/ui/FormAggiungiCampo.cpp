// The user-defined field editor: its controls, the list of fields, adding and
// deleting one through the headless rebuild, and the two conversions that
// the registries' "Campi aggiuntivi" commands and the main window's menu run.
#include "masterdata/ui/FormAggiungiCampo.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "components/TMinModal.h"
#include "data/DataModule.h"
#include "data/ui/Avanzamento.h"
#include "masterdata/CampiAggiuntivi.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/FieldDefs.h"
#include "platform/rtl/StringList.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "services/ui/FormSuggerimenti.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>

#include <memory>

namespace masterdata {

// The editor currently alive. Create sets it, and the window's destroyed signal sets it back to
// null.
TFormAggiungiCampo* FormAggiungiCampo = nullptr;

namespace {

// Pairs a radio button, held as a pointer to member so one static table serves every window, with
// the field type that button stands for.
struct Tipo {
    QRadioButton* TFormAggiungiCampo::*pulsante;
    db::TFieldType tipo;
};
// In the order the add command tests them.
const Tipo Tipi[] = {{&TFormAggiungiCampo::CbFloat, db::TFieldType::ftFloat},
                     {&TFormAggiungiCampo::CbString, db::TFieldType::ftString},
                     {&TFormAggiungiCampo::CbInteger, db::TFieldType::ftInteger},
                     {&TFormAggiungiCampo::CbDateTime, db::TFieldType::ftDateTime},
                     {&TFormAggiungiCampo::CbMemo, db::TFieldType::ftMemo},
                     {&TFormAggiungiCampo::CbBoolean, db::TFieldType::ftBoolean},
                     {&TFormAggiungiCampo::CbSmallint, db::TFieldType::ftSmallint}};

// Places one type choice at x 12 and row y, 260 wide. All choices share the same group box, so
// Qt's default auto-exclusivity keeps just one of them checked.
QRadioButton* Scelta(QWidget* gruppo, const char* nome, const char* testo, int y)
{
    auto* b = new QRadioButton(QString::fromUtf8(testo), gruppo);
    b->setObjectName(nome);
    b->setGeometry(12, y, 260, 20);
    return b;
}

} // namespace

TFormAggiungiCampo::TFormAggiungiCampo(QWidget* parent) : QDialog(parent)
{
    setObjectName("FormAggiungiCampo");
    setWindowTitle("Aggiungi Campo");
    setFixedSize(500, 330);

    auto* campi = new QGroupBox(" Campi", this);
    campi->setGeometry(8, 6, 180, 280);
    ListaCampi = new QListWidget(campi);
    ListaCampi->setObjectName("ListaCampi");
    ListaCampi->setGeometry(8, 20, 164, 252);

    auto* definizione = new QGroupBox(" Definizione Campo", this);
    definizione->setGeometry(196, 6, 296, 280);
    auto* etichetta = new QLabel("Nome campo", definizione);
    etichetta->setGeometry(12, 18, 120, 16);
    EditNomeCampo = new widgets::TEdit(definizione);
    EditNomeCampo->setObjectName("EditNomeCampo");
    EditNomeCampo->setGeometry(12, 34, 156, 21);
    etichetta = new QLabel("Dimensione campo", definizione);
    etichetta->setGeometry(176, 18, 114, 16);
    EditDimensione = new widgets::TRxSpinEdit(definizione);
    EditDimensione->setObjectName("EditDimensione");
    EditDimensione->setGeometry(176, 34, 100, 21);
    // The size starts at "0". Choosing String without typing a size is therefore refused by
    // BtnAggiungiClick.
    EditDimensione->setText("0");
    CbRichiesto = new widgets::TCheckBox(definizione);
    CbRichiesto->setObjectName("CbRichiesto");
    CbRichiesto->setText("Richiesto");
    // Hidden, so the user cannot tick it. UpdateEditBox still sets it from a listed field's
    // Required, and the add command passes its state on. A new field therefore takes the state
    // last loaded, or unchecked if none was loaded.
    CbRichiesto->hide();
    CbFloat = Scelta(definizione, "CbFloat", "Numerico (es: '12,33')", 66);
    CbString = Scelta(definizione, "CbString", "Stringa (es: 'rossi')", 94);
    CbInteger = Scelta(definizione, "CbInteger", "Numerico intero (es: '500.000')", 122);
    CbDateTime = Scelta(definizione, "CbDateTime", "Data (es: '14/10/2006')", 150);
    // The Memo example runs onto a second line, drawn by the separate label below, because a radio
    // button's text is a single line.
    CbMemo = Scelta(definizione, "CbMemo", "Memo (es: 'Questo è un testo su", 178);
    auto* seguito = new QLabel(QString::fromUtf8("più righe.')"), definizione);
    seguito->setGeometry(32, 196, 200, 16);
    CbBoolean = Scelta(definizione, "CbBoolean", "Booleano (Si/No) (es: 'True')", 218);
    CbSmallint = Scelta(definizione, "CbSmallint", "Numerico intero piccolo (es: '12')", 246);
    // String is the default choice. It matches the type that BtnAggiungiClick uses when no button
    // is checked.
    CbString->setChecked(true);

    BtnFastHint = new widgets::TFlatButton(this);
    BtnFastHint->setObjectName("BtnFastHint");
    BtnFastHint->setText("H");
    BtnFastHint->setToolTip("Suggerimenti rapidi");
    BtnFastHint->setGeometry(8, 298, 21, 21);
    BtnAggiungi = new widgets::TBitBtn(this);
    BtnAggiungi->setObjectName("BtnAggiungi");
    BtnAggiungi->setText("Aggiungi");
    BtnAggiungi->setGeometry(300, 294, 92, 27);
    BtnAggiungi->setDefault(true);
    BtnElimina = new widgets::TBitBtn(this);
    BtnElimina->setObjectName("BtnElimina");
    BtnElimina->setText("  Elimina");
    BtnElimina->setGeometry(400, 294, 92, 27);
    MinModal = new components::TMinModal(this);

    // The radio buttons between CbFloat and CbSmallint keep their creation order in the tab chain.
    setTabOrder(ListaCampi, EditNomeCampo);
    setTabOrder(EditNomeCampo, EditDimensione);
    setTabOrder(EditDimensione, CbFloat);
    setTabOrder(CbSmallint, BtnAggiungi);
    setTabOrder(BtnAggiungi, BtnElimina);

    support::ImpostaImmaginePulsante(BtnAggiungi, "BtnAggiungi", 2);
    support::ImpostaImmaginePulsante(BtnElimina, "BtnElimina", 2);
    // Routes the name box's focus-out and the list's key releases to eventFilter.
    EditNomeCampo->installEventFilter(this);
    ListaCampi->installEventFilter(this);
    connect(ListaCampi, &QListWidget::itemClicked, this, &TFormAggiungiCampo::ListaCampiClick);
    connect(BtnAggiungi, &QPushButton::clicked, this, &TFormAggiungiCampo::BtnAggiungiClick);
    connect(BtnElimina, &QPushButton::clicked, this, &TFormAggiungiCampo::BtnEliminaClick);
    connect(BtnFastHint, &QPushButton::clicked, this, &TFormAggiungiCampo::BtnFastHintClick);
}

TFormAggiungiCampo* TFormAggiungiCampo::Create(QWidget* parent)
{
    try {
        FormAggiungiCampo = new TFormAggiungiCampo(parent);
        // The lambda clears the global whenever this window is destroyed.
        QObject::connect(FormAggiungiCampo, &QObject::destroyed, [] { FormAggiungiCampo = nullptr; });
        return FormAggiungiCampo;
    } catch (const std::exception& e) {
        // A construction failure is reported here and gives null; callers treat null as nothing to
        // show.
        support::GestisciEccezione("Errore nella creazione della finestra.", e, "Create", __LINE__, __FILE__, 1);
    }
    return nullptr;
}

void TFormAggiungiCampo::AggiornaListaCampiAggiuntivi()
{
    ListaCampi->clear();
    // Until ModificaCampiAggiuntivi has set the table and the excluded list, the list stays empty.
    if (!Tabella || !Esclusi) return;
    for (const std::string& nome : NomiCampiAggiuntivi(*Tabella, *Esclusi))
        ListaCampi->addItem(QString::fromStdString(nome));
}

void TFormAggiungiCampo::UpdateEditBox()
{
    QListWidgetItem* voce = ListaCampi->currentItem();
    if (!voce || !Tabella) return;
    // The list shows user names, but the field definitions hold prefixed names, so the prefix is
    // added back for the lookup. A name not found leaves the boxes as they were.
    const int indice = Tabella->FieldDefs().IndexOf(PrefissoCampoAggiuntivo + voce->text().toStdString());
    if (indice < 0) return;
    const db::TFieldDef& d = Tabella->FieldDefs()[indice];
    EditNomeCampo->setText(QString::fromStdString(NomeCampoAggiuntivo(d.Name())));
    CbRichiesto->setChecked(d.Required());
    // There is no Date button, so an ftDate field checks the DateTime one. A type with no matching
    // button leaves the previous choice checked.
    const db::TFieldType tipo = d.DataType() == db::TFieldType::ftDate ? db::TFieldType::ftDateTime : d.DataType();
    for (const Tipo& t : Tipi)
        if (t.tipo == tipo) (this->*t.pulsante)->setChecked(true);
    EditDimensione->setText(QString::number(d.Size()));
}

void TFormAggiungiCampo::RicaricaTabella()
{
    if (Tabella && Esclusi) RicaricaTabellaCampi({*data::DC, *Tabella, NomeTabella, CampoChiave, *Esclusi});
}

void TFormAggiungiCampo::VerificaBackup()
{
    support::MessaggioAvvisoChiave("MsgWng.AdditionalFields",
                                   "L'aggiunta o l'eliminazione di campi aggiuntivi è potenzialmente pericolosa. Si "
                                   "consiglia di eseguire un backup prima di procedere.");
}

void TFormAggiungiCampo::ListaCampiClick()
{
    UpdateEditBox();
}

void TFormAggiungiCampo::EditNomeCampoExit()
{
    const std::string nome = EditNomeCampo->text().toStdString();
    // The box is rewritten only when cleaning changed the text.
    const std::string pulito = PulisciNomeCampo(nome);
    if (pulito != nome) EditNomeCampo->setText(QString::fromStdString(pulito));
}

void TFormAggiungiCampo::BtnAggiungiClick()
{
    // A name typed and confirmed with Enter never left the box.
    EditNomeCampoExit();
    // toInt gives 0 for empty or non-numeric text. Such a size is refused for strings and passed
    // on unchanged for every other type.
    const int dimensione = EditDimensione->text().toInt();
    if (CbString->isChecked() && dimensione <= 0) {
        support::MessaggioErroreChiave("MsgErr.FieldLengthGreater0", "La dimensione del campo deve essere maggiore di 0");
        return;
    }
    // This check comes after the size test, so a size error is shown even when no table is set.
    if (!Tabella || !Esclusi) return;
    db::TFieldType tipo = db::TFieldType::ftString;
    // Takes the first checked button in Tipi order. If no button is checked, the type stays
    // String.
    for (const Tipo& t : Tipi)
        if ((this->*t.pulsante)->isChecked()) {
            tipo = t.tipo;
            break;
        }
    try {
        AggiungiCampoAggiuntivo({*data::DC, *Tabella, NomeTabella, CampoChiave, *Esclusi},
                                EditNomeCampo->text().toStdString(), tipo, dimensione, CbRichiesto->isChecked());
    } catch (const std::exception& e) {
        // The reason as the user reads it, under what was not done.
        support::GestisciEccezione("Il campo \"" + EditNomeCampo->text().toStdString() + "\" non è stato aggiunto.\n" +
                                       e.what(),
                                   e, "ButtonAggiungiClick", __LINE__, __FILE__, 1);
    }
    // Refreshed after success and after failure alike, so the list shows what the table now holds.
    AggiornaListaCampiAggiuntivi();
}

void TFormAggiungiCampo::BtnEliminaClick()
{
    QListWidgetItem* voce = ListaCampi->currentItem();
    if (!voce || !Tabella || !Esclusi) return;
    const std::string nome = NomeCampoAggiuntivo(voce->text().toStdString());
    // No is the default button, and only IDYES goes on to delete.
    if (support::MessaggioDomanda("Eliminare il campo '" + nome + "'?", support::MB_DEFBUTTON2) != support::IDYES)
        return;
    try {
        EliminaCampoAggiuntivo({*data::DC, *Tabella, NomeTabella, CampoChiave, *Esclusi}, nome);
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nell'eliminazione del campo.", e, "BtnEliminaClick", __LINE__, __FILE__,
                                   1);
    }
    AggiornaListaCampiAggiuntivi();
}

void TFormAggiungiCampo::BtnFastHintClick()
{
    services::MostraSuggerimentiRapidi(this, BtnFastHint);
}

void TFormAggiungiCampo::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // The backup warning and the list load run only for the show events that widgets::Apertura
    // lets through.
    if (!widgets::Apertura(evento)) return;
    VerificaBackup();
    AggiornaListaCampiAggiuntivi();
}


bool TFormAggiungiCampo::eventFilter(QObject* oggetto, QEvent* evento)
{
    // Focus-out stands in for leaving the name box. Neither event is consumed: both still reach
    // the base filter.
    if (oggetto == EditNomeCampo && evento->type() == QEvent::FocusOut) EditNomeCampoExit();
    // Key release catches arrow-key moves through the list; the click handler covers the mouse.
    if (oggetto == ListaCampi && evento->type() == QEvent::KeyRelease) UpdateEditBox();
    return QDialog::eventFilter(oggetto, evento);
}

std::vector<std::string> ModificaCampiAggiuntivi(TFormAggiungiCampo* finestra, memtable::TnuvMemTable& tabella,
                                                 const std::string& nomeTabella, const std::string& campoChiave,
                                                 const rtl::TStringList& esclusi)
{
    std::vector<std::string> nomi;
    if (!finestra) return nomi;
    // Takes ownership, so the window is deleted on every return from here. Its destroyed signal
    // then clears the global.
    std::unique_ptr<TFormAggiungiCampo> proprieta(finestra);
    finestra->Tabella = &tabella;
    finestra->NomeTabella = nomeTabella;
    finestra->CampoChiave = campoChiave;
    finestra->Esclusi = &esclusi;
    finestra->exec();
    // The names are read after exec but before the window is freed. They reflect the list's last
    // refresh, made on show, add or delete.
    for (int i = 0; i < finestra->ListaCampi->count(); ++i)
        nomi.push_back(finestra->ListaCampi->item(i)->text().toStdString());
    return nomi;
}

namespace {

void Converti(QWidget* parent, memtable::TnuvMemTable& tabella, const char* nomeTabella, const char* chiave,
              const rtl::TStringList& esclusi, void (data::TDC::*conversione)(const rtl::TStringList&))
{
    // When Create gives null, the names come back empty, and the empty list is still passed to the
    // conversion.
    const std::vector<std::string> nomi =
        ModificaCampiAggiuntivi(TFormAggiungiCampo::Create(parent), tabella, nomeTabella, chiave, esclusi);
    rtl::TStringList elenco;
    for (const std::string& nome : nomi) elenco.Add(nome);
    try {
        (data::DC->*conversione)(elenco);
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nella conversione degli archivi.", e, "ConvertiArchivi", __LINE__,
                                   __FILE__, 1);
    }
    // Deletes the progress window, if one is left, whether the conversion finished or threw.
    // Deleting null does nothing.
    delete data::FormAvanzamento.data();
}

} // namespace

void ConvertiArchiviClienti(QWidget* parent)
{
    // The customers' table, its name and its key field, with CampiClienteInFattura as the excluded
    // list.
    Converti(parent, data::DC->TabellaClienti, "Clienti", "Denominazione", *data::DC->CampiClienteInFattura,
             &data::TDC::ConvertiArchiviClienti);
}

void ConvertiArchiviArticoli(QWidget* parent)
{
    // The same for articles, keyed by "Nome", with CampiArticoliInFattura excluded.
    Converti(parent, data::DC->TabellaArticoli, "Articoli", "Nome", *data::DC->CampiArticoliInFattura,
             &data::TDC::ConvertiArchiviArticoli);
}

} // namespace masterdata
