// The registry window base: layout of the common parts, the add, modify and
// delete commands, the required-field check, the field search, the help line
// and the tips, and saving the table file after every change.
#include "masterdata/ui/FormTabellaBase.h"
#include "masterdata/ui/ImportazioneCSV.h"

#include "Support/Configurazioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/Supporto.h"
#include "Support/UserDialogs.h"
#include "Support/ui/AiutoFinestre.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/ControlliForm.h"
#include "Support/ui/PosizioneForm.h"
#include "components/TEventDBGrid.h"
#include "components/TMinModal.h"
#include "data/DataModule.h"
#include "data/FusioneTabella.h"
#include "data/SupportDB.h"
#include "data/ui/CampiControlli.h"
#include "masterdata/CampiObbligatori.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/qt/TDataSetModel.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"
#include "platform/widgets/NomeClasse.h"
#include "services/ui/FormRicercaInTabella.h"
#include "services/ui/FormSuggerimenti.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QAbstractSpinBox>
#include <QVBoxLayout>

namespace masterdata {
namespace {

// The after-show message, posted to the window itself.
const QEvent::Type EventoDopoVisualizzazione =
    static_cast<QEvent::Type>(QEvent::User + TFormTabellaBase::WM_DOPOVISUALIZZAZIONE);

// Adds a named action at the end of the menu and returns it, so that its OnClick can be set.
widgets::TMenuItem* Voce(QMenu* menu, const char* nome, const char* testo)
{
    auto* v = new widgets::TMenuItem(menu);
    v->setObjectName(nome);
    v->setText(QString::fromUtf8(testo));
    menu->addAction(v);
    return v;
}

// A tool bar button at a place of the bar (-1: at its end).
widgets::TRxSpeedButton* PulsanteBarra(QWidget* barra, const char* nome, const char* suggerimento, QMenu* menu,
                                       int posizione = -1)
{
    auto* b = new widgets::TRxSpeedButton(barra);
    b->setObjectName(nome);
    b->setToolTip(QString::fromUtf8(suggerimento));
    b->setAutoRaise(true);
    b->setFixedSize(27, 25);
    if (menu) {
        b->setMenu(menu);
        b->setPopupMode(QToolButton::InstantPopup);
    }
    // insertWidget with -1 appends after everything, the stretch included. The constructor adds
    // the stretch only after its own buttons; AggiungiPulsanteBarra passes a place before the
    // stretch instead.
    static_cast<QHBoxLayout*>(barra->layout())->insertWidget(posizione, b);
    return b;
}

// The command buttons at the bottom: bold text and at least 90 pixels wide.
widgets::TBitBtn* Pulsante(QWidget* genitore, const char* nome, const char* testo, const char* suggerimento)
{
    auto* b = new widgets::TBitBtn(genitore);
    b->setObjectName(nome);
    b->setText(QString::fromUtf8(testo));
    b->setToolTip(QString::fromUtf8(suggerimento));
    QFont f = b->font();
    f.setBold(true);
    b->setFont(f);
    b->setMinimumWidth(90);
    return b;
}

// The controls whose text the required-field check reads.
bool ControlloConTesto(const QWidget* c)
{
    // Matched by class name. Only these four control classes have their text read; any other
    // control in the required list gets no text in the check.
    return widgets::NomeTra(widgets::NomeClasse(c), {"TEdit", "TComboBox", "TRxCalcEdit", "TDateEdit"});
}

// The controls below a widget that the Tab key reaches, in the order a user
// meets them: children in creation order, the pages of a page control in page
// order; not the inner parts of an edit, a combo box, a memo or a tab bar, nor a page
// control itself (its tab bar takes its focus).
void CampiDaTastiera(const QWidget* genitore, std::vector<QWidget*>& campi)
{
    // A QStackedWidget is walked by page index, so hidden pages are included in page order. Any
    // other widget is walked through its children list, skipping separate windows.
    std::vector<QWidget*> figli;
    if (auto* pagine = qobject_cast<const QStackedWidget*>(genitore)) {
        for (int i = 0; i < pagine->count(); ++i) figli.push_back(pagine->widget(i));
    } else {
        for (QObject* o : genitore->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isWindow()) figli.push_back(w);
    }
    for (QWidget* c : figli) {
        // A control is listed only if Tab can focus it and it passes the focus to no proxy. A
        // control with a proxy is still searched below.
        if ((c->focusPolicy() & Qt::TabFocus) && !c->focusProxy()) campi.push_back(c);
        // The inner parts of edits, combos, tab bars, spin boxes and scroll areas are not
        // searched, so Tab stops at the control itself.
        if (!qobject_cast<QLineEdit*>(c) && !qobject_cast<QComboBox*>(c) && !qobject_cast<QTabBar*>(c) &&
            !qobject_cast<QAbstractSpinBox*>(c) && !qobject_cast<QAbstractScrollArea*>(c))
            CampiDaTastiera(c, campi);
    }
}

// The control's text selected, ready to be typed over.
void SelezionaTesto(QWidget* controllo)
{
    if (auto* riga = qobject_cast<QLineEdit*>(controllo)) riga->selectAll();
    else if (auto* combo = qobject_cast<QComboBox*>(controllo); combo && combo->lineEdit()) combo->lineEdit()->selectAll();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(controllo)) memo->selectAll();
}

// Whether the control shows on the panel once its page, if it sits on one, is brought forward.
bool SulPannello(const QWidget* controllo, const QWidget* pannello)
{
    // Walks from the control up to the panel. A hidden widget stops the walk unless its parent is
    // a stacked widget: such a widget is a page that is not in front, and showing the page fixes
    // that. Any other hidden ancestor means the control does not show.
    for (const QWidget* w = controllo; w && w != pannello; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return false;
    return true;
}

} // namespace

// Builds the common frame from top to bottom: the hint strip, the work panel with the tool bar,
// the grid and the field panel, then the command strip. No table is bound here: Tabella() is
// virtual, so Inizializza binds it once the subclass is built.
TFormTabellaBase::TFormTabellaBase(QWidget* parent, const QString& nome) : QDialog(parent)
{
    setObjectName(nome);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(640, 520);

    auto* principale = new QVBoxLayout(this);
    principale->setContentsMargins(0, 0, 0, 0);
    principale->setSpacing(0);

    PnlFastHint = new widgets::TPanel(this);
    PnlFastHint->setObjectName("PnlFastHint");
    PnlFastHint->setFixedHeight(21);
    auto* rigaHint = new QHBoxLayout(PnlFastHint);
    rigaHint->setContentsMargins(2, 0, 2, 0);
    rigaHint->addStretch();
    BtnFastHint = new widgets::TFlatButton(PnlFastHint);
    BtnFastHint->setObjectName("BtnFastHint");
    BtnFastHint->setText("H");
    BtnFastHint->setToolTip("Suggerimenti rapidi");
    BtnFastHint->setFixedSize(21, 19);
    rigaHint->addWidget(BtnFastHint);
    principale->addWidget(PnlFastHint);

    PnlLavoro = new widgets::TPanel(this);
    PnlLavoro->setObjectName("PnlLavoro");
    auto* lavoro = new QVBoxLayout(PnlLavoro);
    lavoro->setContentsMargins(4, 2, 4, 2);
    lavoro->setSpacing(2);
    BarraPulsanti = new QWidget(PnlLavoro);
    BarraPulsanti->setObjectName("BarraPulsanti");
    auto* barra = new QHBoxLayout(BarraPulsanti);
    barra->setContentsMargins(0, 0, 0, 0);
    barra->setSpacing(1);

    PopupImportaTabella = new QMenu(this);
    PopupImportaTabella->setObjectName("PopupImportaTabella");
    PopupImportaDaZero = Voce(PopupImportaTabella, "PopupImportaDaZero", "Importa da zero");
    PopupAggiungiInCoda = Voce(PopupImportaTabella, "PopupAggiungiInCoda", "Aggiungi in coda");
    PopupEsportaTabella = new QMenu(this);
    PopupEsportaTabella->setObjectName("PopupEsportaTabella");
    PopEsportaCSV = Voce(PopupEsportaTabella, "PopEsportaCSV", "Esporta in formato CSV");
    PopEsportaXLS = Voce(PopupEsportaTabella, "PopEsportaXLS", "Esporta in formato XLS");
    PopEsportaHTML = Voce(PopupEsportaTabella, "PopEsportaHTML", "Esporta in formato HTML");
    PopupStampa = new QMenu(this);
    PopupStampa->setObjectName("PopupStampa");
    PopInviaStampante = Voce(PopupStampa, "PopInviaStampante", "Invia a stampante");
    PopStampaTXT = Voce(PopupStampa, "PopStampaTXT", "Stampa su file di testo");
    PopStampaRTF = Voce(PopupStampa, "PopStampaRTF", "Stampa su file RTF");
    PopStampaCSV = Voce(PopupStampa, "PopStampaCSV", "Stampa su file CSV");
    PopStampaHTML = Voce(PopupStampa, "PopStampaHTML", "Stampa su file HTML");
    // Both import entries go through the same CSV import: true for appending after the rows
    // already there, false for starting afresh.
    PopupImportaDaZero->OnClick = [this](widgets::TMenuItem*) { ImportaDaFileCSV(*this, false); };
    PopupAggiungiInCoda->OnClick = [this](widgets::TMenuItem*) { ImportaDaFileCSV(*this, true); };
    CollegaEsportazioni();

    BtnRicercaLibera =
        PulsanteBarra(BarraPulsanti, "BtnRicercaLibera", "Effettua una ricerca all'interno della tabella", nullptr);
    BtnStampa = PulsanteBarra(BarraPulsanti, "BtnStampa", "Stampa la tabella", PopupStampa);
    BtnImportaTabella = PulsanteBarra(BarraPulsanti, "BtnImportaTabella",
                                      "Consente di importare gli articoli da un file CSV", PopupImportaTabella);
    BtnEsportaTabella = PulsanteBarra(BarraPulsanti, "BtnEsportaTabella",
                                      "Consente di esportare gli articoli in un file esterno", PopupEsportaTabella);
    barra->addStretch();
    lavoro->addWidget(BarraPulsanti);

    Grid = new components::TEventDBGrid(PnlLavoro);
    Grid->setObjectName("Grid");
    Grid->SetDataSource(&GridSource);
    Grid->verticalHeader()->setDefaultSectionSize(20);
    Grid->setTabKeyNavigation(false); // Tab leaves the grid for the fields
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->SetColonneSeguonoValori(true);
    lavoro->addWidget(Grid, 1);

    PnlCampi = new widgets::TPanel(PnlLavoro);
    PnlCampi->setObjectName("PnlCampi");
    // Fixed height, so MisuraPerICampi never asks this panel for more than 172 pixels.
    PnlCampi->setFixedHeight(172);
    lavoro->addWidget(PnlCampi);
    principale->addWidget(PnlLavoro, 1);

    PnlPulsanti = new widgets::TPanel(this);
    PnlPulsanti->setObjectName("PnlPulsanti");
    PnlPulsanti->setFixedHeight(35);
    auto* pulsanti = new QHBoxLayout(PnlPulsanti);
    pulsanti->setContentsMargins(4, 2, 4, 2);
    LabelInfo = support::CreaEtichettaInformazioni(PnlPulsanti);
    support::MostraErroreCampo(LabelInfo, "");
    BtnEspandiHelper = services::PulsanteEspandiInformazioni(PnlPulsanti, LabelInfo, "Messaggio");
    pulsanti->addWidget(LabelInfo, 1);
    pulsanti->addWidget(BtnEspandiHelper);
    BtnAggiungi = Pulsante(PnlPulsanti, "BtnAggiungi", "Aggiungi", "Aggiunge una nuova riga con i dati specificati sopra.");
    BtnAggiorna = Pulsante(PnlPulsanti, "BtnAggiorna", "Modifica",
                           "Modifica i dati della riga selezionata, inserendo quelli specificati nei campi sopra.");
    BtnElimina = Pulsante(PnlPulsanti, "BtnElimina", "Elimina", "Elimina la riga attualmente selezionata.");
    pulsanti->addWidget(BtnAggiungi);
    pulsanti->addWidget(BtnAggiorna);
    pulsanti->addWidget(BtnElimina);
    principale->addWidget(PnlPulsanti);

    FormPlacement = new support::TFormPlacement(this);
    MinModal = new components::TMinModal(this);

    connect(BtnAggiungi, &QPushButton::clicked, this, &TFormTabellaBase::BtnAggiungiClick);
    connect(BtnAggiorna, &QPushButton::clicked, this, &TFormTabellaBase::BtnAggiornaClick);
    connect(BtnElimina, &QPushButton::clicked, this, &TFormTabellaBase::BtnEliminaClick);
    connect(BtnRicercaLibera, &QToolButton::clicked, this, &TFormTabellaBase::BtnRicercaLiberaClick);
    connect(BtnFastHint, &QPushButton::clicked, this, &TFormTabellaBase::BtnFastHintClick);
    // Cell clicks, vertical scrolls and grid key releases all refill the fields from the row that
    // is now current.
    connect(Grid, &QAbstractItemView::clicked, this, &TFormTabellaBase::GridCellClick);
    connect(Grid, &components::TEventDBGrid::OnScrollVert, this, &TFormTabellaBase::GridScrollVert);
    // Key releases on the grid reach GridKeyUp through eventFilter.
    Grid->installEventFilter(this);
}

TFormTabellaBase::~TFormTabellaBase()
{
    // The grid leaves the data source before the source goes.
    Grid->SetDataSource(nullptr);
}

// Must run once the subclass is fully built, since Tabella(), CampiObbligatori() and
// DopoCreazione() are virtual and the fields must already be on PnlCampi. TabellaCorrente is set
// first because every later step reads it.
void TFormTabellaBase::Inizializza()
{
    TabellaCorrente = &Tabella();
    GridSource.SetDataSet(TabellaCorrente);
    if (support::TConfigurazione* utente = support::ConfigurazioneUtente())
        support::ImpostaPosizioneForm(*utente, *FormPlacement, this);
    support::CollegaEventiInfo(this, LabelInfo);
    data::ImpostaLunghezzeControlli(*TabellaCorrente, PnlCampi);
    // Memos move on with Tab, so that a row is entered from the keyboard alone.
    for (QPlainTextEdit* memo : PnlCampi->findChildren<QPlainTextEdit*>()) {
        memo->setTabChangesFocus(true);
        // The filter selects a memo's text when Tab brings the focus into it.
        memo->installEventFilter(this);
    }
    // Required controls whose text is read get the required-field colour as their background;
    // other required controls keep theirs.
    for (const VoceCampoObbligatorio& v : CampiObbligatori())
        if (v.controllo && ControlloConTesto(v.controllo)) {
            QPalette p = v.controllo->palette();
            p.setColor(QPalette::Base, support::ColoreQt(ColoreCampoObbligatorio));
            v.controllo->setPalette(p);
        }
    // Search buttons are found by the BtnSrc_ prefix that PulsanteCerca gives them;
    // BtnRicercaCampoClick then takes the field from the same name.
    for (QWidget* b : PnlCampi->findChildren<QWidget*>())
        if (b->objectName().startsWith("BtnSrc_"))
            if (auto* pulsante = qobject_cast<QAbstractButton*>(b))
                connect(pulsante, &QAbstractButton::clicked, this, &TFormTabellaBase::BtnRicercaCampoClick);
    ImpostaOrdineTabulazione();
    // The subclass hook runs after the tab order is set and before AggiornaControlli first fills
    // the fields from the current row.
    DopoCreazione();
    AggiornaControlli();
    ImpostaPulsanti();
    // Sizing comes last, so controls the subclass added in DopoCreazione are measured too.
    MisuraPerICampi();
}

void TFormTabellaBase::MisuraPerICampi()
{
    // A page or box whose fields sit at fixed places is at least as large as
    // they reach; the layouts then keep the window from hiding any of them.
    QList<QWidget*> contenitori = PnlCampi->findChildren<QWidget*>();
    contenitori.prepend(PnlCampi);
    for (QWidget* w : contenitori) {
        // Only plain QWidgets, group boxes and panels count as containers. Those with a layout
        // size themselves, and empty ones are skipped.
        const bool contenitore = w->metaObject() == &QWidget::staticMetaObject || qobject_cast<QGroupBox*>(w) ||
                                 widgets::DerivaDa(w, "TPanel");
        const QRect campi = w->childrenRect();
        if (!contenitore || w->layout() || campi.isEmpty()) continue;
        // Example: fields reaching x 596 and y 150 ask for at least 604 by 156. The height never
        // goes above the box's maximum height, so PnlCampi is never asked for more than 172.
        const QSize misura(campi.right() + 8, std::min(campi.bottom() + 6, w->maximumHeight()));
        w->setMinimumSize(w->minimumSize().expandedTo(misura));
    }
    // The window grows, and never shrinks, to fit the new minimum sizes.
    resize(size().expandedTo(minimumSizeHint()));
}

void TFormTabellaBase::ImpostaOrdineTabulazione()
{
    // The grid, the fields page by page, then the commands.
    std::vector<QWidget*> ordine{Grid};
    CampiDaTastiera(PnlCampi, ordine);
    ordine.insert(ordine.end(), {BtnAggiungi, BtnAggiorna, BtnElimina, BtnEspandiHelper, BtnFastHint,
                                 BtnRicercaLibera, BtnStampa, BtnImportaTabella, BtnEsportaTabella});
    // Chains each pair in turn, so Tab goes from the grid through the fields to the commands and
    // then the tool bar buttons.
    for (std::size_t i = 1; i < ordine.size(); ++i) setTabOrder(ordine[i - 1], ordine[i]);
}

QWidget* TFormTabellaBase::PrimoCampo() const
{
    std::vector<QWidget*> campi;
    CampiDaTastiera(PnlCampi, campi);
    // The first control the user can type into: enabled, on the panel once its page is shown, and
    // not a tab bar.
    for (QWidget* c : campi)
        if (c->isEnabled() && SulPannello(c, PnlCampi) && !qobject_cast<QTabBar*>(c)) return c;
    // Null when no control qualifies; Registra then leaves the focus where it is.
    return nullptr;
}

void TFormTabellaBase::ImpostaColonne(const std::vector<std::pair<std::string, std::string>>& colonne)
{
    std::vector<db::TDataSetModel::Column> elenco;
    // Each pair is a field name and a column title; the other column settings are left empty.
    for (const auto& [campo, titolo] : colonne) elenco.push_back({campo, titolo, {}, {}});
    Grid->Modello()->SetColumns(std::move(elenco));
}

widgets::TLabel* TFormTabellaBase::Etichetta(QWidget* genitore, const QString& testo, int x, int y)
{
    auto* l = new widgets::TLabel(genitore);
    l->setText(testo);
    l->move(x, y);
    // Sized to its text, since the labels are placed by coordinates and not by layouts.
    l->adjustSize();
    return l;
}

widgets::TSpeedButton* TFormTabellaBase::PulsanteCerca(QWidget* genitore, const char* campo, int x, int y)
{
    auto* b = new widgets::TSpeedButton(genitore);
    // The name must be BtnSrc_ followed by the field name: the search links, the pictures and the
    // search itself all depend on it.
    b->setObjectName(QString("BtnSrc_") + campo);
    b->setToolTip("Cerca");
    b->setText("?");
    b->setGeometry(x, y, 21, 21);
    return b;
}

widgets::TRxSpeedButton* TFormTabellaBase::AggiungiPulsanteBarra(const char* nome, const char* suggerimento)
{
    // Before the stretch that closes the bar.
    return PulsanteBarra(BarraPulsanti, nome, suggerimento, nullptr, BarraPulsanti->layout()->count() - 1);
}

// ---- virtual operations ----

bool TFormTabellaBase::SalvaRecord(int modo)
{
    // Validation first, then the row is written or deleted, then the table file is saved. The file
    // is saved even when the row step did nothing, and the result is true only when both steps
    // succeeded.
    if (!ValidaRecord(modo)) return false;
    // Mode 2 deletes the current row; modes 0 and 1 write the controls into a new row or the
    // current row.
    const bool salvato = modo == 2 ? EliminaRecord() : ScriviRiga(modo, {});
    const bool scritto = SalvaTabellaCorrente();
    return salvato && scritto;
}

bool TFormTabellaBase::ScriviRiga(int modo, const std::function<void()>& primaDelPost)
{
    memtable::TnuvMemTable& t = *TabellaCorrente;
    // The grid hears of the row only once it is posted or cancelled: a view
    // that moved meanwhile would post the row before the controls are written.
    db::TDataSet::ControlsDisabledScope silenzio(t);
    // Mode 0 appends a new row; any other mode edits the current one.
    if (modo == 0) t.Append();
    else t.Edit();
    try {
        // A non-empty result means some control could not be written into its field. The
        // half-written row is dropped, and LabelInfo was passed along for the message.
        if (!data::ControlliInCampi(t, PnlCampi, LabelInfo).empty()) {
            t.Cancel();
            return false;
        }
        // Optional step that runs after the controls are copied and before the post, while the row
        // is still being edited.
        if (primaDelPost) primaDelPost();
        t.Post();
    } catch (...) {
        // Any exception cancels the pending append or edit before it propagates, so the table is
        // never left in edit mode.
        t.Cancel();
        throw;
    }
    return true;
}

bool TFormTabellaBase::EliminaRecord()
{
    // An empty table has no row to delete: nothing to ask.
    if (TabellaCorrente->IsEmpty()) return false;
    // The default button is the second one, No, so pressing Enter alone does not delete.
    if (support::MessaggioDomandaChiave("MsgQst.DeleteRow", "Eliminare la riga correntemente selezionata?",
                                        support::MB_DEFBUTTON2) != support::IDYES)
        return false;
    TabellaCorrente->Delete();
    return true;
}

// Every row is valid unless a subclass decides otherwise.
bool TFormTabellaBase::ValidaRecord(int)
{
    return true;
}

void TFormTabellaBase::AggiornaControlli()
{
    // The fields show the current row: the commands act on it.
    if (data::DC) data::DC->RigaScelta(*TabellaCorrente);
    data::CampiInControlli(*TabellaCorrente, PnlCampi);
}

void TFormTabellaBase::ImpostaPulsanti()
{
    support::ImpostaImmaginePulsante(BtnAggiungi, "BtnAggiungi", 2);
    support::ImpostaImmaginePulsante(BtnAggiorna, "BtnAggiorna", 2);
    support::ImpostaImmaginePulsante(BtnElimina, "BtnElimina", 2);
    support::ImpostaImmaginePulsante(BtnRicercaLibera, "BtnCercaRiga", 2);
    support::ImpostaImmaginePulsante(BtnStampa, "BtnStampaDoc", 2);
    support::ImpostaImmaginePulsante(BtnImportaTabella, "BtnImportaCSV", 2);
    support::ImpostaImmaginePulsante(BtnEsportaTabella, "BtnEsportaTabella", 2);
    // Every field search button gets the IcoLente picture.
    for (QWidget* b : PnlCampi->findChildren<QWidget*>())
        if (b->objectName().startsWith("BtnSrc_")) support::ImpostaImmaginePulsante(b, "IcoLente", 2);
}

bool TFormTabellaBase::SalvaTabellaCorrente()
{
    // Without a data module nothing is written, and the change counts as saved.
    if (!data::DC) return true;
    const std::string file = NomeFileTabella(TabellaCorrente->Name());
    try {
        data::DC->SalvaTabella(*TabellaCorrente, "Data", file, 1);
        return true;
    } catch (const data::ETabellaCambiata& e) {
        // The table shows the other program's rows, the current one its
        // version of the row; the fields show that version with what the
        // user changed over it, to be stored again.
        MostraCampiCambiati(e);
        support::MessaggioErrore(e.TestoConCampiTenuti());
    } catch (const data::ECartellaSostituita& e) {
        // When the data folder was replaced, the user is offered a save into the restored data,
        // and that answer becomes the result.
        return OffriSalvataggioNeiDatiRipristinati(e.what(), file);
    } catch (const std::exception& e) {
        // The rows in memory stay as the user left them; the file keeps its last good state.
        support::MessaggioErrore("Impossibile salvare la tabella \"" + data::DC->TitoloTabella(*TabellaCorrente, file) +
                                 "\".\n" + e.what());
    }
    // Reached only after an error was shown, so the change does not count as saved.
    return false;
}

void TFormTabellaBase::MostraCampiCambiati(const data::ETabellaCambiata& rifiuto)
{
    // Without the other's version of the row, the fields keep all that was
    // typed, and the commands on the row are refused until one is chosen.
    if (rifiuto.Righe().empty() || !rifiuto.SullaRigaAltrui()) return;
    memtable::TnuvMemTable& t = *TabellaCorrente;
    // The row is edited only to be shown: nothing of it is stored.
    const db::TDataSet::ControlsDisabledScope silenzio(t);
    // Cancel runs on both paths, so the table row keeps the other program's version once its
    // values are in the controls.
    t.Edit();
    try {
        data::RiportaCampiCambiati(t, rifiuto.Righe().front());
        AggiornaControlli();
    } catch (...) {
        t.Cancel();
        throw;
    }
    t.Cancel();
}

bool TFormTabellaBase::OffriSalvataggioNeiDatiRipristinati(const std::string& motivo, const std::string& file)
{
    // Declining returns false, so the caller leaves the fields as the user typed them.
    if (support::MostraMessaggio(motivo +
                                     "\n\nLa modifica non è stata salvata: quanto scritto è ancora nei campi. "
                                     "Salvarla nei dati ripristinati?",
                                 "Modifica non salvata", support::MB_YESNO | support::MB_ICONWARNING) !=
        support::IDYES)
        return false;
    // For the rest of this command: the other tables the window writes go there too.
    data::DC->AmmettiDatiRipristinati(true);
    // A failure here is reported and not retried. The admission stays on until
    // FineAmmissioneRipristino ends the command.
    try {
        data::DC->SalvaTabella(*TabellaCorrente, "Data", file, 1);
    } catch (const std::exception& e) {
        support::MessaggioErrore("Impossibile salvare la tabella \"" + data::DC->TitoloTabella(*TabellaCorrente, file) +
                                 "\".\n" + e.what());
        return false;
    }
    support::MessaggioInformazione("La modifica è stata salvata nei dati ripristinati. Riavviare il programma per "
                                   "lavorare sui dati ripristinati.");
    return true;
}

// Shows the reason and returns false when the fields no longer sit on the current row, so that
// modify and delete do not act on some other row.
bool TFormTabellaBase::CampiSullaRigaCorrente()
{
    try {
        if (data::DC) data::DC->ControllaRigaCorrente(*TabellaCorrente);
        return true;
    } catch (const data::ERigaNonScelta& e) {
        support::MessaggioErrore(e.what());
    }
    return false;
}

// The same check without a message: true when the fields have lost their row.
bool TFormTabellaBase::CampiSuRigaScomparsa() const
{
    try {
        if (data::DC) data::DC->ControllaRigaCorrente(*TabellaCorrente);
    } catch (const data::ERigaNonScelta&) {
        return true;
    }
    return false;
}

// Runs at the end of every command through EseguiComando, so an admission given by
// OffriSalvataggioNeiDatiRipristinati never outlasts the command that asked for it.
FineAmmissioneRipristino::~FineAmmissioneRipristino()
{
    if (data::DC) data::DC->AmmettiDatiRipristinati(false);
}

void TFormTabellaBase::RicaricaTabellaCorrente()
{
    // Reads the table again from its file in the Data folder, under the same file name the save
    // uses.
    if (data::DC) data::DC->RicaricaTabella(*TabellaCorrente, "Data", NomeFileTabella(TabellaCorrente->Name()));
}

std::string TFormTabellaBase::ControllaCampiObbligatori()
{
    return ControllaCampiObbligatori(nullptr);
}

std::string TFormTabellaBase::ControllaCampiObbligatori(QWidget** vuoto)
{
    // Each entry pairs a caption with the control's text, or with no text when the control is
    // missing or is not one of the text controls.
    std::vector<CampoObbligatorio> campi;
    const ElencoCampiObbligatori voci = CampiObbligatori();
    for (const VoceCampoObbligatorio& v : voci) {
        CampoObbligatorio c{v.didascalia, std::nullopt};
        if (v.controllo && ControlloConTesto(v.controllo))
            c.testo = support::TestoControllo(v.controllo).toStdString();
        campi.push_back(std::move(c));
    }
    if (vuoto) {
        *vuoto = nullptr;
        // campi and voci share their indices, so the first entry with empty text gives its
        // control. Example: Denominazione filled and Citta empty give Citta's control. An entry
        // with no text never counts as empty here.
        for (std::size_t i = 0; i < campi.size() && !*vuoto; ++i)
            if (campi[i].testo && campi[i].testo->empty()) *vuoto = voci[i].controllo;
    }
    // The message comes from the shared rule, which is given only the captions and the texts.
    return masterdata::ControllaCampiObbligatori(campi);
}

// Always returns false, so a validation can return the result of this call directly.
bool TFormTabellaBase::RifiutaCampo(QWidget* controllo, const std::string& messaggio)
{
    support::MostraErroreControllo(LabelInfo, messaggio, controllo);
    return false;
}

// ---- commands ----

template <class Comando>
void TFormTabellaBase::EseguiComando(Comando&& comando, bool ricarica)
{
    // Lives for the whole command, so any admission of restored data ends with it, even when an
    // exception is thrown.
    const FineAmmissioneRipristino fine;
    try {
        comando();
    } catch (const std::exception& e) {
        // A row the table refuses (a key it already holds, a text it cannot
        // store) is not saved; the reason goes on the information line.
        support::MostraErroreCampo(LabelInfo, e.what());
        // The fields are refilled from the row only when asked. Registra passes false, so a
        // refused row keeps what the user typed.
        if (ricarica) AggiornaControlli();
    }
}

void TFormTabellaBase::Registra(int modo)
{
    // Modify needs the fields to be on the current row; add does not.
    if (modo == 1 && !CampiSullaRigaCorrente()) return;
    // A refused row stays in the controls as the user typed it, with the
    // focus on the field at fault, so that it can be put right and stored.
    QWidget* vuoto = nullptr;
    // Checked before any row is touched, so a missing value leaves the table as it was.
    const std::string messaggio = ControllaCampiObbligatori(&vuoto);
    if (!messaggio.empty()) {
        RifiutaCampo(vuoto, messaggio);
        return;
    }
    EseguiComando(
        [this, modo] {
            // A false result means the save was refused or failed and its message was already
            // shown; the controls keep the typed values.
            if (!SalvaRecord(modo)) return;
            AggiornaControlli();
            // The next row is typed from the first field again, on its page,
            // its text selected as when the user tabs into it.
            if (modo == 0)
                if (QWidget* primo = PrimoCampo()) {
                    support::MostraControllo(primo);
                    SelezionaTesto(primo);
                }
        },
        false);
}

void TFormTabellaBase::BtnAggiungiClick()
{
    Registra(0);
}

void TFormTabellaBase::BtnAggiornaClick()
{
    Registra(1);
}

void TFormTabellaBase::BtnEliminaClick()
{
    // Delete also needs the fields on the current row; the user's confirmation comes later, inside
    // EliminaRecord.
    if (!CampiSullaRigaCorrente()) return;
    EseguiComando([this] {
        // The result is not needed: the fields are refilled either way from whatever row is now
        // current.
        SalvaRecord(2);
        AggiornaControlli();
    });
}

void TFormTabellaBase::BtnRicercaLiberaClick()
{
    services::TFormRicercaInTabella* ricerca = services::TFormRicercaInTabella::Istanza();
    if (!ricerca) return;
    // UniqueConnection keeps repeated searches from connecting the shared search window to this
    // window more than once.
    connect(ricerca, &services::TFormRicercaInTabella::RigaTrovata, this, &TFormTabellaBase::RigaTrovata,
            Qt::UniqueConnection);
    ricerca->RicercaInGriglia(Grid);
}

void TFormTabellaBase::RigaTrovata(QAbstractItemView* griglia)
{
    // The search window is shared, so a found row is taken only when it is in this window's grid.
    if (griglia == Grid) EseguiComando([this] { AggiornaControlli(); });
}

void TFormTabellaBase::BtnRicercaCampoClick()
{
    const QObject* pulsante = sender();
    if (!pulsante) return;
    const std::string nome = pulsante->objectName().toStdString();
    // Example: BtnSrc_Citta gives the field Citta, looked up first as EditS_Citta and then as
    // EditKS_Citta. Everything after the first underscore is the field name, so further
    // underscores stay in it.
    const std::size_t trattino = nome.find('_');
    if (trattino == std::string::npos) return;
    const std::string campo = nome.substr(trattino + 1);
    QWidget* controllo = findChild<QWidget*>(QString::fromStdString("EditS_" + campo));
    if (!controllo) controllo = findChild<QWidget*>(QString::fromStdString("EditKS_" + campo));
    if (!controllo) return;
    // LocalizzaRecordParziale moves the current row to a match for the control's text; without a
    // match a message is shown. The fields are refilled either way.
    if (!data::LocalizzaRecordParziale(*TabellaCorrente, campo, support::TestoControllo(controllo).toStdString()))
        support::MessaggioErroreChiave("MsgErr.NoResultFind", "Nessuna elemento soddisfa il criterio di ricerca.");
    AggiornaControlli();
}

void TFormTabellaBase::BtnFastHintClick()
{
    services::MostraSuggerimentiRapidi(this, BtnFastHint);
}

void TFormTabellaBase::GridCellClick()
{
    EseguiComando([this] { AggiornaControlli(); });
}

void TFormTabellaBase::GridScrollVert()
{
    EseguiComando([this] { AggiornaControlli(); });
}

void TFormTabellaBase::GridKeyUp(int tasto)
{
    // The Delete key runs the delete command, confirmation included. Every key release then
    // refills the fields, since keys can move the current row.
    if (tasto == Qt::Key_Delete) BtnEliminaClick();
    EseguiComando([this] { AggiornaControlli(); });
}

// ---- window events ----

void TFormTabellaBase::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    // Spontaneous show events come from the window system; the set-up below runs only for shows
    // the program itself asks for.
    if (evento->spontaneous()) return;
    setWindowTitle(QString::fromStdString(TitoloElenco()));
    Grid->AdattaColonne();
    AllaVisualizzazione();
    // Posted rather than called, so DopoVisualizzazione runs only after the show has finished and
    // the event queue reaches it.
    QCoreApplication::postEvent(this, new QEvent(EventoDopoVisualizzazione));
}

void TFormTabellaBase::customEvent(QEvent* evento)
{
    // Any other custom event goes on to QDialog.
    if (evento->type() == EventoDopoVisualizzazione) {
        DopoVisualizzazione();
        return;
    }
    QDialog::customEvent(evento);
}


void TFormTabellaBase::closeEvent(QCloseEvent* evento)
{
    // The subclass hook runs before QDialog handles the close.
    AllaChiusura();
    QDialog::closeEvent(evento);
}

bool TFormTabellaBase::eventFilter(QObject* oggetto, QEvent* evento)
{
    auto* controllo = qobject_cast<QWidget*>(oggetto);
    switch (evento->type()) {
    case QEvent::KeyRelease:
        // Auto-repeats are dropped, so a key held down acts only once, on its final release.
        if (oggetto == Grid && !static_cast<QKeyEvent*>(evento)->isAutoRepeat())
            GridKeyUp(static_cast<QKeyEvent*>(evento)->key());
        break;
    case QEvent::FocusIn: {
        const auto motivo = static_cast<QFocusEvent*>(evento)->reason();
        // A memo entered from the keyboard is typed over, as an edit is.
        if (auto* memo = qobject_cast<QPlainTextEdit*>(controllo);
            memo && (motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason))
            memo->selectAll();
        break;
    }
    default:
        break;
    }
    // No event is consumed here: the grid and the memos still handle every event as usual.
    return QDialog::eventFilter(oggetto, evento);
}

} // namespace masterdata
