// The main window's construction, its start (first show and the after-show
// step), its settings and its close on confirmation.
#include "documents/ui/AnteprimaFattura.h"
#include "documents/ui/Composizione.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/PassaggioDocumento.h"
#include "components/PulsantiAlPuntatore.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/FormatiStampa.h"
#include "documents/ServizioArchivio.h"
#include "documents/VistaDocumento.h"
#include "documents/ui/AnteprimaDocumento.h"
#include "documents/ui/PannelloAppunti.h"
#include "documents/ui/PannelloStatoServizi.h"
#include "documents/ui/PassaggiInAttesa.h"
#include "services/LibreriaMail.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/PosizioneForm.h"
#include "Support/ui/StileMenu.h"
#include "Support/ui/Traduzione.h"
#include "platform/db/NumericFields.h"
#include "platform/os/IstanzaUnica.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace documents {

// Set by the constructor as soon as the window exists. The destructor clears it only while it
// still points at that window.
TFormAnteprimaFattura* FormAnteprimaFattura = nullptr;

namespace {

// Unit name passed to GestisciEccezione in place of the file name.
const char* const Unita = "AnteprimaFattura";
// The answer value of MessaggioDomandaChiave that FormCloseQuery takes as consent to exit.
const int Si = 6;

// Makes a flat tool button and appends it to the bar. An empty caption gives an icon-only button;
// any other caption is shown under the icon. TabFocus keeps a mouse click from taking the keyboard
// focus.
widgets::TFlatSpeedButton* Pulsante(QToolBar* barra, const char* nome, const char* didascalia)
{
    auto* b = new widgets::TFlatSpeedButton(barra);
    b->setObjectName(nome);
    b->setText(QString::fromUtf8(didascalia));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::TabFocus);
    b->setToolButtonStyle(didascalia[0] ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
    barra->addWidget(b);
    return b;
}

// A frameless panel; callers add a frame or layout where they need one.
widgets::TPanel* Pannello(QWidget* genitore, const char* nome)
{
    auto* p = new widgets::TPanel(genitore);
    p->setObjectName(nome);
    p->setFrameShape(QFrame::NoFrame);
    return p;
}

widgets::TLabel* Etichetta(QWidget* genitore, const char* nome, const char* testo)
{
    auto* l = new widgets::TLabel(genitore);
    l->setObjectName(nome);
    l->setText(QString::fromUtf8(testo));
    return l;
}

} // namespace

TFormAnteprimaFattura::TFormAnteprimaFattura(QWidget* parent)
    : QMainWindow(parent), coda_(data::DC->TabellaAltroFatture)
{
    setObjectName("FormAnteprimaFattura");
    setWindowTitle("Pennaverde");
    resize(1100, 760);
    // Published before the menus and panels are built, so code run during construction can already
    // reach the window through the global.
    FormAnteprimaFattura = this;

    CreaMenu();
    CreaBarre();
    components::PulsantiSeguonoIlPuntatore(*this);
    CreaPannelli();
    CreaBarraStato();

    formPlacement_ = new support::TFormPlacement(this);
    // The saved size and position from the user configuration replace the 1100×760 default set
    // above.
    support::ImpostaPosizioneForm(*support::ConfigurazioneUtente(), *formPlacement_, this);

    // The view must exist before the binding, which keeps a reference to it and hooks its
    // callbacks.
    vista_ = std::make_unique<TVistaDocumento>();
    anteprima_ = new TAnteprimaDocumento(*vista_, *this, *ReportPreview, *EditStile, EditPagina, BtnModifica);
    // Requests to show a document, or an empty one, are routed to the view. The destructor resets
    // both functions, since they capture `this`.
    ImpostaMostraDocumento(
        [this](int numero, const std::string& modificatore, const std::string& nome, rtl::TDateTime data) {
            vista_->MostraDocumento(numero, modificatore, nome, data);
        },
        [this] { vista_->MostraDocumentoVuoto(); });

    CollegaComandi();
    CollegaMail();
    // The waiting hand-offs arrive here one text at a time. Nothing happens while ImportaDocumento
    // is unset, i.e. before CollegaImportazione. Otherwise the window is brought forward, and an
    // import failure is reported with the exception text appended to the message.
    passaggi_ = new PassaggiInAttesa(
        [this](const std::string& testo) {
            if (!ImportaDocumento)
                return;
            // Only the minimized bit is cleared, so a maximized window stays maximized.
            setWindowState(windowState() & ~Qt::WindowMinimized);
            raise();
            activateWindow();
            try {
                ImportaDocumento(testo);
            } catch (const std::exception& e) {
                support::GestisciEccezione(std::string("Il documento non è stato importato. ") + e.what(), e,
                                           "ApriDocumentoEsterno", __LINE__, Unita, 1);
            }
        },
        this);
    // Everything is enabled first; the two items below are then switched off again.
    AbilitaTutto(true);
    // Disabled at start; the first company made through the start question
    // enables them with everything else.
    for (const char* nome : {"PopupSproteggiDoc", "PopRipristinaFormati"})
        if (auto* voce = findChild<QAction*>(nome))
            voce->setEnabled(false);
    // A data module with the upgrade declined puts the window in backup-only mode.
    if (data::DC && data::DC->AggiornamentoRifiutato)
        AttivaModalitaSoloBackup();
    ApplicaLingua();
    CaricaPersonalizzazione();
    CaricaMenuAziende();
    CaricaVociWeb();
    CaricaVociAssistenza();
    MostraStatoAggiornamenti(-1);
    FormCreate();
    // Runs after FormCreate, whose CreaMenuDinamici adds menus that also receive the styles.
    ApplicaStiliMenu();
}

TFormAnteprimaFattura::~TFormAnteprimaFattura()
{
    // A send still running reports to the queue, which goes with the window.
    while (services::InvioMailInCorso())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    LiberaSender();
    // Clears the show callbacks, which capture `this`, before the window is torn down.
    ImpostaMostraDocumento(nullptr, nullptr);
    // The preview binding and the preview use the view, which goes before the
    // window's children do.
    delete anteprima_;
    anteprima_ = nullptr;
    // `vista_` is destroyed after this body but before QMainWindow deletes its children. The
    // preview therefore must not keep pointing at the view's report.
    ReportPreview->SetReport(nullptr);
    // A newer window may already have replaced the global; it is left untouched in that case.
    if (FormAnteprimaFattura == this)
        FormAnteprimaFattura = nullptr;
}

void TFormAnteprimaFattura::CreaBarre()
{
    BarraPulsantiFattura = new QToolBar(this);
    BarraPulsantiFattura->setObjectName("BarraPulsantiFattura");
    BarraPulsantiFattura->setWindowTitle("Documenti");
    BtnNuovo = Pulsante(BarraPulsantiFattura, "BtnNuovo", "Nuovo");
    BtnModifica = Pulsante(BarraPulsantiFattura, "BtnModifica", "Modifica");
    BtnCarica = Pulsante(BarraPulsantiFattura, "BtnCarica", "Archivio");
    BtnDitta = Pulsante(BarraPulsantiFattura, "BtnDitta", "Ditta");
    BtnClienti = Pulsante(BarraPulsantiFattura, "BtnClienti", "Clienti");
    BtnArticoli = Pulsante(BarraPulsantiFattura, "BtnArticoli", "Articoli");
    BtnImpostazioni = Pulsante(BarraPulsantiFattura, "BtnImpostazioni", "Impost.");
    BtnModificaReport = Pulsante(BarraPulsantiFattura, "BtnModificaReport", "Formato");
    BtnInterfacciaCSV = Pulsante(BarraPulsantiFattura, "BtnInterfacciaCSV", "Int. CSV");
    BtnStatistiche = Pulsante(BarraPulsantiFattura, "BtnStatistiche", "Stat.");
    BtnRiepilogo = Pulsante(BarraPulsantiFattura, "BtnRiepilogo", "Riepilogo");
    BtnAliquoteIva = Pulsante(BarraPulsantiFattura, "BtnAliquoteIva", "Al. Iva");
    BtnContributi = Pulsante(BarraPulsantiFattura, "BtnContributi", "Contrib.");

    BarraPulsantiStampa = new QToolBar(this);
    BarraPulsantiStampa->setObjectName("BarraPulsantiStampa");
    BarraPulsantiStampa->setWindowTitle("Stampa");
    // The print bar's buttons have empty captions, so they show icons only and their text is in
    // the tooltips.
    BtnStampa = Pulsante(BarraPulsantiStampa, "BtnStampa", "");
    BtnStampa->setToolTip("Stampa il documento");
    BtnImpostaStampa = Pulsante(BarraPulsantiStampa, "BtnImpostaStampa", "");
    BtnImpostaStampa->setToolTip("Imposta la stampante");
    BtnZoomIn = Pulsante(BarraPulsantiStampa, "BtnZoomIn", "");
    BtnZoomIn->setToolTip("Zoom avanti");
    BtnNormalZoom = Pulsante(BarraPulsantiStampa, "BtnNormalZoom", "");
    BtnNormalZoom->setToolTip("Larghezza pagina");
    BtnZoomOut = Pulsante(BarraPulsantiStampa, "BtnZoomOut", "");
    BtnZoomOut->setToolTip("Zoom indietro");
    BtnPageLeft = Pulsante(BarraPulsantiStampa, "BtnPageLeft", "");
    BtnPageLeft->setToolTip("Pagina precedente");
    BtnPageRight = Pulsante(BarraPulsantiStampa, "BtnPageRight", "");
    BtnPageRight->setToolTip("Pagina successiva");
    EditStile = new widgets::TComboBox(BarraPulsantiStampa);
    EditStile->setObjectName("EditStile");
    EditStile->setMinimumWidth(150);
    EditStile->setToolTip("Stile di stampa del documento");
    BarraPulsantiStampa->addWidget(EditStile);
    // A framed panel that TAnteprimaDocumento fills with "current/count".
    EditPagina = Pannello(BarraPulsantiStampa, "EditPagina");
    EditPagina->setMinimumWidth(60);
    EditPagina->setFrameShape(QFrame::StyledPanel);
    BarraPulsantiStampa->addWidget(EditPagina);
    // The search edit sits in a panel of its own only to get a 4-pixel left margin inside the tool
    // bar.
    auto* ricercaBorder = Pannello(BarraPulsantiStampa, "RicercaBorder");
    auto* ricerca = new QHBoxLayout(ricercaBorder);
    ricerca->setContentsMargins(4, 0, 0, 0);
    EditRicerca = new widgets::TEdit(ricercaBorder);
    EditRicerca->setObjectName("EditRicerca");
    EditRicerca->setPlaceholderText("Cerca nel documento");
    EditRicerca->setMinimumWidth(140);
    ricerca->addWidget(EditRicerca);
    BarraPulsantiStampa->addWidget(ricercaBorder);
    BtnRicerca = Pulsante(BarraPulsantiStampa, "BtnRicerca", "");
    BtnRicerca->setToolTip("Cerca il testo nel documento");
    BtnEsportaPdf = Pulsante(BarraPulsantiStampa, "BtnEsportaPdf", "");
    BtnEsportaPdf->setToolTip("Esporta come PDF");
    BtnEsportaDocumento = new widgets::TFlatButton(BarraPulsantiStampa);
    BtnEsportaDocumento->setObjectName("BtnEsportaDocumento");
    BtnEsportaDocumento->setText("Esporta");
    BtnEsportaDocumento->setFlat(true);
    BarraPulsantiStampa->addWidget(BtnEsportaDocumento);

    // Neither bar docks at the left or right edge.
    for (QToolBar* barra : {BarraPulsantiFattura, BarraPulsantiStampa}) {
        barra->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
        barra->setIconSize(QSize(22, 22));
        addToolBar(Qt::TopToolBarArea, barra);
    }
    // The break puts the print bar on a second row below the documents bar, instead of beside it.
    insertToolBarBreak(BarraPulsantiStampa);
}

void TFormAnteprimaFattura::CreaPannelli()
{
    auto* principale = new QWidget(this);
    principale->setObjectName("PannelloPrincipale");
    auto* layout = new QHBoxLayout(principale);
    layout->setContentsMargins(0, 0, 0, 0);
    // The preview is on the left and the notes panel on the right. Stretch factor 1 on index 0
    // gives the extra width to the preview when the window is resized.
    AppuntiSplitter = new QSplitter(Qt::Horizontal, principale);
    AppuntiSplitter->setObjectName("AppuntiSplitter");
    ReportPreview = new report::TrpPreview(AppuntiSplitter);
    ReportPreview->setObjectName("ReportPreview");
    ReportPreview->setMinimumWidth(300);

    CreaPannelloAppunti();

    AppuntiSplitter->addWidget(ReportPreview);
    AppuntiSplitter->addWidget(PannelloAppunti);
    AppuntiSplitter->setStretchFactor(0, 1);
    layout->addWidget(AppuntiSplitter);
    setCentralWidget(principale);
}

void TFormAnteprimaFattura::CreaBarraStato()
{
    QStatusBar* barra = statusBar();
    barra->setObjectName("BarraStato");
    // At a fixed 24-pixel height the labelled panels below keep a constant size.
    barra->setFixedHeight(24);
    barra->setSizeGripEnabled(false);

    PnlStatus = Pannello(barra, "PnlStatus");
    auto* stato = new QHBoxLayout(PnlStatus);
    stato->setContentsMargins(4, 0, 4, 0);
    PnlResizeStatusMessage = new TPannelloStatoServizi(PnlStatus);
    stato->addWidget(PnlResizeStatusMessage);
    stato->addStretch(1);
    auto* pulsante = Pannello(PnlStatus, "PnlStatusButton");
    auto* pulsanti = new QHBoxLayout(pulsante);
    pulsanti->setContentsMargins(0, 0, 0, 0);
    BtnAnnullaOperazione = new widgets::TFlatButton(pulsante);
    BtnAnnullaOperazione->setObjectName("BtnAnnullaOperazione");
    BtnAnnullaOperazione->setText("Annulla");
    BtnAnnullaOperazione->hide();
    pulsanti->addWidget(BtnAnnullaOperazione);
    stato->addWidget(pulsante);
    // Stretch 1 gives PnlStatus all the width the three permanent panels on the right leave free.
    barra->addWidget(PnlStatus, 1);

    // Nests container → panel → label with a 1-pixel border and 6-pixel sides, and shows the label
    // in bold white. The window is installed as event filter on both panel and label, so its
    // eventFilter receives their events, such as clicks.
    const auto panelloEtichetta = [this](widgets::TPanel* contenitore, widgets::TPanel* pannello,
                                         widgets::TLabel* etichetta) {
        auto* esterno = new QHBoxLayout(contenitore);
        esterno->setContentsMargins(1, 1, 1, 1);
        esterno->addWidget(pannello);
        auto* interno = new QHBoxLayout(pannello);
        interno->setContentsMargins(6, 0, 6, 0);
        interno->addWidget(etichetta, 0, Qt::AlignCenter);
        QFont f = etichetta->font();
        f.setBold(true);
        etichetta->setFont(f);
        QPalette p = etichetta->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        etichetta->setPalette(p);
        pannello->setCursor(Qt::PointingHandCursor);
        for (QObject* o : std::initializer_list<QObject*>{pannello, etichetta})
            o->installEventFilter(this);
    };

    PannelloAggiornamenti = Pannello(barra, "PannelloAggiornamenti");
    BtnAggiornamenti = new widgets::TFlatPanel(PannelloAggiornamenti);
    BtnAggiornamenti->setObjectName("BtnAggiornamenti");
    LblAggiornamenti = Etichetta(BtnAggiornamenti, "LblAggiornamenti", "Aggiorna");
    panelloEtichetta(PannelloAggiornamenti, BtnAggiornamenti, LblAggiornamenti);
    barra->addPermanentWidget(PannelloAggiornamenti);

    PnlCustomContainer = Pannello(barra, "PnlCustomContainer");
    PnlCustom = Pannello(PnlCustomContainer, "PnlCustom");
    LblCustom = Etichetta(PnlCustom, "LblCustom", "Custom");
    panelloEtichetta(PnlCustomContainer, PnlCustom, LblCustom);
    barra->addPermanentWidget(PnlCustomContainer);

    PnlCntAziende = Pannello(barra, "PnlCntAziende");
    PnlCntAziende->setFixedWidth(200);
    PnlAziende = new widgets::TFlatPanel(PnlCntAziende);
    PnlAziende->setObjectName("PnlAziende");
    LblAzienda = Etichetta(PnlAziende, "LblAzienda", "Nessuna azienda");
    panelloEtichetta(PnlCntAziende, PnlAziende, LblAzienda);
    // The company panel starts in the default company colour, matching `coloreAzienda_`'s initial
    // value.
    support::ImpostaColorePannello(PnlAziende, ColoreAziendaPredefinito);
    barra->addPermanentWidget(PnlCntAziende);
}

void TFormAnteprimaFattura::FormCreate()
{
    ImpostaImmaginiPulsanti();
    LeggiImpostazioni();
    try {
        // A failure while listing the styles is reported at level 2 and does not stop the rest of
        // the creation.
        vista_->AggiornaElencoStili();
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "FormCreate", __LINE__, Unita, 2);
    }
    AggiornaElencoAppunti();
    CreaMenuDinamici();
}

void TFormAnteprimaFattura::ImpostaImmaginiPulsanti()
{
    // Pairs each control with its image name; the names need not match the control, e.g.
    // BtnEsportaPdf takes "BtnEsportaStampa". The notes buttons exist only after
    // CreaPannelloAppunti.
    const std::pair<QWidget*, const char*> immagini[] = {
        {BtnNuovo, "BtnNuovoDocumento"},     {BtnModifica, "BtnModificaDocumento"},
        {BtnCarica, "BtnCaricaDocumento"},   {BtnDitta, "BtnAzienda"},
        {BtnAliquoteIva, "BtnAliquoteIva"},  {BtnContributi, "BtnContributi"},
        {BtnClienti, "BtnClienti"},          {BtnArticoli, "BtnArticoli"},
        {BtnStatistiche, "BtnStatistiche"},  {BtnRiepilogo, "BtnRiepilogo"},
        {BtnImpostazioni, "BtnImpostazioni"}, {BtnModificaReport, "BtnModificaReport"},
        {BtnInterfacciaCSV, "BtnInterfacciaCSV"}, {BtnStampa, "BtnStampa"},
        {BtnImpostaStampa, "BtnImpostaStampa"}, {BtnEsportaPdf, "BtnEsportaStampa"},
        {BtnNormalZoom, "BtnNormalZoom"},    {BtnZoomIn, "BtnZoomIn"},
        {BtnZoomOut, "BtnZoomOut"},          {BtnPageLeft, "BtnPaginaPrecedente"},
        {BtnPageRight, "BtnPaginaSuccessiva"}, {BtnRicerca, "BtnCercaTesto"},
        {BtnAggiungiAppunto, "BtnSomma"},    {BtnEliminaAppunto, "BtnSottrai"},
        {BtnModificaAppunto, "BtnRefresh"},  {BtnSvuotaAppunti, "BtnMiniCestino"},
        {BtnScegliData, "IcoCalendario"}};
    for (const auto& [pulsante, nome] : immagini)
        support::ImpostaImmaginePulsante(pulsante, nome, 2);
}

void TFormAnteprimaFattura::LeggiImpostazioni()
{
    try {
        // If reading fails, `impostazioni_` keeps its previous values, and the steps below apply
        // those.
        impostazioni_ = documents::LeggiImpostazioni(*support::ConfigurazioneUtente());
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile leggere le impostazioni.", e, "LeggiImpostazioni", __LINE__, Unita,
                                   1);
    }
    for (QWidget* w : findChildren<QWidget*>())
        w->setToolTipDuration(impostazioni_.MostraSuggerimenti ? -1 : 1);
    ImpostaDecimali(impostazioni_.DecimaliTotali, impostazioni_.DecimaliTotaliRiga, impostazioni_.DecimaliPrezzi,
                    impostazioni_.DecimaliQuantita);
    // The data module may be absent. A missing or non-numeric "ImportoComplessivo" field yields
    // null from the cast and is skipped.
    if (data::DC)
        if (auto* importo = dynamic_cast<db::TNumericField*>(
                data::DC->TabellaFattureFiltrate.FindField("ImportoComplessivo").Get()))
            importo->SetDisplayFormat(FormatoVisualizzazione(impostazioni_.DecimaliTotali));
}

void TFormAnteprimaFattura::ApplicaLingua()
{
    // The language is read from the configuration only once (default "Italiano"). Later calls
    // reapply the stored value.
    if (lingua_.empty())
        lingua_ = support::ConfigurazioneUtente()->ReadString("Interfaccia", "Lingua", "Italiano");
    try {
        support::ImpostaLingua(this, lingua_);
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "ApplicaLingua", __LINE__, Unita, 2);
    }
}

void TFormAnteprimaFattura::showEvent(QShowEvent* evento)
{
    QMainWindow::showEvent(evento);
    // Only the first show starts the program's start steps; later shows, for example after
    // restoring from minimized, do nothing more.
    if (!primoShow_)
        return;
    primoShow_ = false;
    // Inside the show event the window is not yet the active one and no
    // company is chosen: the documents of the start wait for the event loop.
    QTimer::singleShot(0, this, [this] {
        OnAfterShow();
        // The start arguments are handled only after OnAfterShow, so a company is chosen before
        // any document is queued. They are cleared so they are never queued twice.
        for (const std::string& argomento : DocumentiDaAprire)
            ApriDocumentoEsterno(argomento);
        DocumentiDaAprire.clear();
        // Waiting hand-offs start being processed only after the start's own arguments are queued.
        passaggi_->Attiva();
    });
}

void TFormAnteprimaFattura::OnAfterShow()
{
    try {
        // A failure of either step is reported; the update check and the steps after it still run.
        RegistraVersione();
        vista_->MostraDocumentoVuoto();
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "OnAfterShow", __LINE__, Unita, 1);
    }
    AvviaControlloVersione();
    ProcessHints(true);
    // With the upgrade declined there are no companies to choose from.
    if (!data::DC || !data::DC->AggiornamentoRifiutato)
        SelezionaAziendaIniziale();
    if (OnChiediBackupPeriodico)
        OnChiediBackupPeriodico();
}

void TFormAnteprimaFattura::ApriDocumentoEsterno(const std::string& argomento)
{
    // Only arguments for which the archive returns a document text are queued; any other argument
    // is dropped.
    if (const std::optional<std::string> testo = archive::TestoApriFattura(argomento))
        passaggi_->Aggiungi(*testo);
}

void TFormAnteprimaFattura::CollegaImportazione(archive::TArchivioDocumenti& archivio)
{
    // The archive is captured by reference, so it must outlive every later call of
    // ImportaDocumento and of FinestraPrincipaleAttiva.
    ImportaDocumento = [&archivio](const std::string& testo) { archivio.ImportaFattura(testo); };
    archivio.FinestraPrincipaleAttiva = [this] {
        const QWidget* attiva = QApplication::activeWindow();
        // True when no modal dialog is open and either this window is active or none of the
        // program's windows is. For example, another program's window in front gives a null
        // activeWindow and counts as true.
        return !QApplication::activeModalWidget() && (!attiva || attiva == this);
    };
}

void TFormAnteprimaFattura::ChiudiSenzaDomanda(bool datiRipristinati)
{
    ChiudiSenzaChiedere = true;
    // Once set, DatiRipristinati stays true even if a later call passes false.
    DatiRipristinati = DatiRipristinati || datiRipristinati;
    close();
}

void TFormAnteprimaFattura::closeEvent(QCloseEvent* evento)
{
    // The confirmation is asked unless ChiudiSenzaChiedere is set. A "No" ignores the event and
    // the window stays open.
    if (!ChiudiSenzaChiedere && !FormCloseQuery()) {
        evento->ignore();
        return;
    }
    FormClose();
    evento->accept();
}

bool TFormAnteprimaFattura::FormCloseQuery()
{
    // A "Sì" ends the program: what a later start hands over meanwhile is
    // refused, never taken and lost.
    const os::RifiutoMessaggi rifiuto;
    return support::MessaggioDomandaChiave("MsgQst.ExitPN", "Sicuri di voler uscire dal programma?") == Si;
}

void TFormAnteprimaFattura::FormClose()
{
    // The program ends: nothing more is taken, and the documents waiting are
    // stored first, unless the data they would join was replaced.
    if (!chiusura_)
        chiusura_ = std::make_unique<os::RifiutoMessaggi>();
    if (!DatiRipristinati) {
        passaggi_->PrendiPrimaDellaFine();
    } else if (const std::deque<std::string> persi = passaggi_->Abbandona(); !persi.empty()) {
        std::string elenco;
        for (const std::string& testo : persi)
            elenco += "\n" + testo;
        support::MessaggioErroreTitolo("I documenti passati da un altro programma durante il ripristino non sono "
                                       "stati archiviati, perché il ripristino ha sostituito i dati: passarli di "
                                       "nuovo dopo il riavvio." + elenco,
                                       "Impossibile importare");
    }
    ChiudiMail();
    // The mailing dates of the current company's documents, when any was
    // recorded since they were read.
    if (data::DC && !DatiRipristinati && !AziendaCorrente().empty() &&
        !data::DC->TabellaComeLetta(data::DC->TabellaAltroFatture)) {
        try {
            data::DC->SalvaTabella(data::DC->TabellaAltroFatture, "Data", "AltroFatture", 1);
        } catch (const std::exception& e) {
            support::GestisciEccezione("Impossibile salvare le date di invio dei documenti.\n" + std::string(e.what()),
                                       e, "FormClose", __LINE__, Unita, 1);
        }
    }
    if (formPlacement_ && !DatiRipristinati)
        formPlacement_->SaveFormPlacement();
    // Quitting is deferred to the event loop, so the close event in progress is accepted first.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
}

void TFormAnteprimaFattura::PopEsciClick()
{
    // Goes through closeEvent, so the exit question is still asked.
    close();
}

} // namespace documents
