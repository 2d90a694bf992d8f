// The designer's main window: actions and their keys, the field list that
// drags fields onto the canvas, the preview over the sample rows, saving and
// closing with the question about unsaved changes.
#include "outside/Modulista/ui/FormModulista.h"

#include "outside/Modulista/DatiCampione.h"
#include "outside/Modulista/ProgettoModulo.h"
#include "outside/Modulista/ui/PaginaModulo.h"
#include "outside/Modulista/ui/PannelloProprieta.h"

#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/TraduzioniQt.h"
#include "platform/report/TrpReport.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/rtl/Exceptions.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <iostream>

namespace modulista {

namespace {

// Used as the title prefix of the window and as the caption of every message box.
const char* const kTitolo = "Modulista";

// The field list: data sets with their fields; a field drags as kTipoCampo.
class TListaCampi : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;

protected:
    // Only fields, which have a parent item, can be dragged; a data set row returns nullptr and
    // starts no drag. The payload is the data set name, a newline and the field name in UTF-8,
    // such as "ReportArticoliInFattura\nCodice".
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& voci) const override
    {
        if (voci.isEmpty() || !voci.front()->parent())
            return nullptr;
        auto* dati = new QMimeData;
        dati->setData(kTipoCampo, (voci.front()->parent()->text(0) + '\n' + voci.front()->text(0)).toUtf8());
        return dati;
    }
};

// A picture that cannot be found gives an empty icon, so the action still shows its text.
QIcon Icona(const char* nome)
{
    const QPixmap* immagine = support::ImmagineDaCache(nome, true);
    return immagine ? QIcon(*immagine) : QIcon();
}

void Messaggio(const std::string& testo, int icona)
{
    support::UserDialogs::Current().Message(testo, kTitolo, support::MB_OK | icona);
}

} // namespace

// The canvas, the panel and the field list must exist before the splitter holds them, and
// CreaAzioni must run before Aggiorna, which enables and disables the actions.
TFormModulista::TFormModulista(TProgettoModulo& progetto, const TDatiCampione& dati, QWidget* parent)
    : QMainWindow(parent), progetto_(progetto), dati_(dati)
{
    setObjectName("FormModulista");
    resize(1280, 860);

    // The panel gets the data set names in the order the sample data loaded them.
    std::vector<std::string> nomi;
    for (const auto& ds : dati_.DataSets())
        nomi.push_back(ds.Nome);
    Pagina = new TPaginaModulo(progetto_);
    Proprieta = new TPannelloProprieta(progetto_, nomi);
    CreaListaCampi();

    auto* scorrimento = new QScrollArea;
    scorrimento->setObjectName("ScorrimentoPagina");
    scorrimento->setWidget(Pagina);
    // The canvas keeps its own size and the scroll area scrolls over it instead of stretching it.
    scorrimento->setWidgetResizable(false);
    scorrimento->setBackgroundRole(QPalette::Dark);
    // The list's caption takes Alt+L to it, as the panel's captions do to their fields.
    auto* colonnaCampi = new QWidget;
    auto* campi = new QVBoxLayout(colonnaCampi);
    campi->setContentsMargins(0, 0, 0, 0);
    auto* titoloCampi = new QLabel("E&lenco dei campi");
    titoloCampi->setBuddy(ListaCampi);
    campi->addWidget(titoloCampi);
    campi->addWidget(ListaCampi);
    auto* divisore = new QSplitter;
    divisore->addWidget(colonnaCampi);
    divisore->addWidget(scorrimento);
    divisore->addWidget(Proprieta);
    // Only the canvas, index 1, takes the extra room when the window grows; the field list and the
    // panel keep their widths.
    divisore->setStretchFactor(1, 1);
    divisore->setSizes({200, 880, 380});
    Proprieta->setMaximumWidth(460);
    setCentralWidget(divisore);
    CreaAzioni();

    connect(Pagina, &TPaginaModulo::Cambiato, this, &TFormModulista::Aggiorna);
    connect(Proprieta, &TPannelloProprieta::Cambiato, this, [this] {
        // The panel shows what it just wrote: only the canvas and the actions follow.
        Pagina->Aggiorna();
        AzioneAnnulla->setEnabled(progetto_.PuoAnnullare());
        AzioneRipeti->setEnabled(progetto_.PuoRipetere());
        setWindowTitle(QString(kTitolo) + " - " + QFileInfo(QString::fromStdString(progetto_.Percorso())).fileName() +
                       (progetto_.Modificato() ? " *" : ""));
    });
    // Run once so the title, status bar and action states match the project before the user acts.
    Aggiorna();
    Pagina->setFocus();
}

TFormModulista::~TFormModulista() = default;

void TFormModulista::CreaListaCampi()
{
    // The subclass is needed so that dragging a field carries the kTipoCampo payload.
    ListaCampi = new TListaCampi;
    ListaCampi->setObjectName("ListaCampi");
    ListaCampi->setHeaderHidden(true);
    ListaCampi->setDragEnabled(true);
    // The list only gives drags and never accepts drops.
    ListaCampi->setDragDropMode(QAbstractItemView::DragOnly);
    // One top item per data set, with its table as tooltip, and one child per field in the order
    // of Campi.
    for (const auto& ds : dati_.DataSets()) {
        auto* voce = new QTreeWidgetItem(ListaCampi, {QString::fromStdString(ds.Nome)});
        voce->setToolTip(0, QString::fromStdString(ds.Tabella));
        for (const auto& campo : ds.Campi)
            new QTreeWidgetItem(voce, {QString::fromStdString(campo)});
    }
    // Activating a field adds it to the target band; activating a data set row does nothing.
    connect(ListaCampi, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* voce) {
        if (voce && voce->parent())
            AggiungiCampoScelto();
    });
}

void TFormModulista::CreaAzioni()
{
    auto* barra = addToolBar("Comandi");
    barra->setObjectName("BarraComandi");
    barra->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // Each action belongs to the window and sits on the toolbar; the shortcut is appended to the
    // tooltip, so Salva reads "Salva (Ctrl+S)" with the usual keys and Elimina, with no shortcut,
    // just "Elimina".
    const auto azione = [&](const char* nome, const char* icona, const QString& testo, const QKeySequence& tasto) {
        auto* a = new QAction(Icona(icona), testo, this);
        a->setObjectName(nome);
        a->setShortcut(tasto);
        a->setToolTip(testo + (tasto.isEmpty() ? QString() : " (" + tasto.toString(QKeySequence::NativeText) + ")"));
        barra->addAction(a);
        return a;
    };
    AzioneSalva = azione("AzioneSalva", "ModulistaSalva", "Salva", QKeySequence::Save);
    barra->addSeparator();
    AzioneAnnulla = azione("AzioneAnnulla", "ModulistaAnnulla", "Annulla", QKeySequence::Undo);
    // An explicit Ctrl+Y, where QKeySequence::Redo can map to other keys on some platforms.
    AzioneRipeti = azione("AzioneRipeti", "ModulistaRipeti", "Ripeti", QKeySequence(Qt::CTRL | Qt::Key_Y));
    barra->addSeparator();
    AzioneTesto = azione("AzioneTesto", "ModulistaTesto", "Testo", QKeySequence(Qt::CTRL | Qt::Key_T));
    AzioneCampo = azione("AzioneCampo", "ModulistaCampo", "Campo", QKeySequence(Qt::CTRL | Qt::Key_D));
    AzioneImmagine = azione("AzioneImmagine", "ModulistaImmagine", "Immagine", QKeySequence(Qt::CTRL | Qt::Key_I));
    AzioneLinea = azione("AzioneLinea", "ModulistaLinea", "Linea", QKeySequence(Qt::CTRL | Qt::Key_L));
    AzioneRiquadro = azione("AzioneRiquadro", "ModulistaRiquadro", "Riquadro", QKeySequence(Qt::CTRL | Qt::Key_R));
    AzioneBanda = azione("AzioneBanda", "ModulistaBanda", "Banda", QKeySequence(Qt::CTRL | Qt::Key_B));
    AzioneElimina = azione("AzioneElimina", "ModulistaElimina", "Elimina", QKeySequence());
    barra->addSeparator();
    AzioneAnteprima = azione("AzioneAnteprima", "ModulistaAnteprima", "Anteprima", QKeySequence(Qt::Key_F5));

    auto* menuBande = new QMenu(this);
    menuBande->setObjectName("MenuBande");
    using report::TrpBandType;
    // The menu only lists the kinds to add; where a band prints comes from OrdineBande, so this
    // order does not have to match it.
    const std::pair<TrpBandType, const char*> bande[] = {
        {TrpBandType::btReportTitle, "Titolo"},
        {TrpBandType::btPageHeader, "Intestazione di pagina"},
        {TrpBandType::btColumnHeader, "Intestazione colonne"},
        {TrpBandType::btMasterHeader, "Intestazione dati principali"},
        {TrpBandType::btGroupHeader, "Intestazione gruppo"},
        {TrpBandType::btMasterData, "Dati principali"},
        {TrpBandType::btDetailHeader, "Intestazione dettaglio"},
        {TrpBandType::btDetailData, "Dettaglio"},
        {TrpBandType::btDetailFooter, "Chiusura dettaglio"},
        {TrpBandType::btSubDetailHeader, "Intestazione sottodettaglio"},
        {TrpBandType::btSubDetailData, "Sottodettaglio"},
        {TrpBandType::btSubDetailFooter, "Chiusura sottodettaglio"},
        {TrpBandType::btGroupFooter, "Chiusura gruppo"},
        {TrpBandType::btMasterFooter, "Chiusura dati principali"},
        {TrpBandType::btReportSummary, "Riepilogo"},
        {TrpBandType::btPageFooter, "Piè di pagina"}};
    for (const auto& [tipo, testo] : bande) {
        QAction* a = menuBande->addAction(testo);
        a->setObjectName(QString("Banda") + report::BandTypeName(tipo));
        // An init-capture copies the structured binding, which a lambda cannot capture by name.
        connect(a, &QAction::triggered, this, [this, tipo = tipo] {
            progetto_.AggiungiBanda(tipo);
            Aggiorna();
        });
    }
    AzioneBanda->setMenu(menuBande);
    // With InstantPopup a click on the button opens the menu at once; the triggered handler below
    // covers Ctrl+B, which opens the menu at a point computed from the canvas's geometry.
    if (auto* pulsante = qobject_cast<QToolButton*>(barra->widgetForAction(AzioneBanda)))
        pulsante->setPopupMode(QToolButton::InstantPopup);
    connect(AzioneBanda, &QAction::triggered, this, [this, menuBande] {
        menuBande->popup(mapToGlobal(Pagina->geometry().topLeft()));
    });

    connect(AzioneSalva, &QAction::triggered, this, [this] { Salva(); });
    connect(AzioneAnnulla, &QAction::triggered, this, [this] {
        progetto_.Annulla();
        Aggiorna();
    });
    connect(AzioneRipeti, &QAction::triggered, this, [this] {
        progetto_.Ripeti();
        Aggiorna();
    });
    connect(AzioneTesto, &QAction::triggered, this, [this] { Aggiungi(static_cast<int>(TipoOggetto::Testo)); });
    connect(AzioneCampo, &QAction::triggered, this, &TFormModulista::AggiungiCampoScelto);
    connect(AzioneImmagine, &QAction::triggered, this, [this] {
        Aggiungi(static_cast<int>(TipoOggetto::Immagine));
    });
    connect(AzioneLinea, &QAction::triggered, this, [this] { Aggiungi(static_cast<int>(TipoOggetto::Linea)); });
    connect(AzioneRiquadro, &QAction::triggered, this, [this] {
        Aggiungi(static_cast<int>(TipoOggetto::Riquadro));
    });
    connect(AzioneElimina, &QAction::triggered, this, [this] {
        progetto_.EliminaSelezione();
        Aggiorna();
    });
    connect(AzioneAnteprima, &QAction::triggered, this, [this] { MostraAnteprima(); });
}

// Nothing selected falls back to the first band in print order: bands [DetailData, PageHeader]
// give OrdineBande [1, 0] and thus band 1. An empty page gives -1.
int TFormModulista::BandaDestinazione() const
{
    if (progetto_.BandaSelezionata())
        return progetto_.Selezionato.Banda;
    const auto ordine = progetto_.OrdineBande();
    return ordine.empty() ? -1 : ordine.front();
}

void TFormModulista::Aggiungi(int tipo)
{
    const int banda = BandaDestinazione();
    if (banda < 0) {
        Messaggio("Aggiungere prima una banda al formato.", support::MB_ICONINFORMATION);
        return;
    }
    // New objects go at the band's top-left corner; focus then returns to the canvas so the keys
    // act on the new object.
    progetto_.AggiungiOggetto(static_cast<TipoOggetto>(tipo), banda, 0, 0);
    Aggiorna();
    Pagina->setFocus();
}

// A data set row or no current item shows the hint instead of adding anything.
void TFormModulista::AggiungiCampoScelto()
{
    QTreeWidgetItem* voce = ListaCampi->currentItem();
    if (!voce || !voce->parent()) {
        Messaggio("Scegliere un campo nell'elenco dei campi.", support::MB_ICONINFORMATION);
        return;
    }
    const int banda = BandaDestinazione();
    if (banda < 0) {
        Messaggio("Aggiungere prima una banda al formato.", support::MB_ICONINFORMATION);
        return;
    }
    progetto_.AggiungiCampo(banda, voce->parent()->text(0).toStdString(), voce->text(0).toStdString(), 0, 0);
    Aggiorna();
}

// The full refresh. Elimina is enabled whenever a band is selected, since EliminaSelezione then
// removes either the object or the band.
void TFormModulista::Aggiorna()
{
    Pagina->Aggiorna();
    Proprieta->Aggiorna();
    AzioneAnnulla->setEnabled(progetto_.PuoAnnullare());
    AzioneRipeti->setEnabled(progetto_.PuoRipetere());
    AzioneElimina->setEnabled(progetto_.BandaSelezionata() != nullptr);
    setWindowTitle(QString(kTitolo) + " - " + QFileInfo(QString::fromStdString(progetto_.Percorso())).fileName() +
                   (progetto_.Modificato() ? " *" : ""));
    // For example "Griglia 4 px   Memo1: sinistra 12, alto 8, 120 x 20" with an object selected,
    // or the band's name and height with only a band.
    QString stato = QString("Griglia %1 px").arg(TProgettoModulo::Griglia);
    if (const auto* v = progetto_.OggettoSelezionato())
        stato += QString("   %1: sinistra %2, alto %3, %4 x %5")
                     .arg(QString::fromStdString(v->Name))
                     .arg(v->Left)
                     .arg(v->Top)
                     .arg(v->Width)
                     .arg(v->Height);
    else if (const auto* b = progetto_.BandaSelezionata())
        stato += QString("   banda %1, altezza %2").arg(QString::fromStdString(b->Name)).arg(b->Height);
    statusBar()->showMessage(stato);
}

// Returns false after showing the error, so closeEvent keeps the window open; the edits stay in
// the project.
bool TFormModulista::Salva()
{
    try {
        progetto_.Salva();
    } catch (const rtl::Exception& e) {
        Messaggio(e.Message(), support::MB_ICONERROR);
        return false;
    }
    Aggiorna();
    return true;
}

// Each preview builds a new report from a copy of the current layout, with the sample data list as
// its only data set scope; if preparing fails, the warning is shown and the earlier preview is
// left as it was.
bool TFormModulista::MostraAnteprima()
{
    auto report = std::make_unique<report::TrpReport>();
    report->Layout() = progetto_.Layout();
    report->Title = "Modulista";
    report->DataSetScopes = {&dati_.Elenco()};
    try {
        report->PrepareReport(report::TrpRoundingMode::rmNormalRound);
    } catch (const rtl::Exception& e) {
        Messaggio("Impossibile preparare l'anteprima del formato.\n\n" + e.Message(), support::MB_ICONWARNING);
        return false;
    }
    // The dialog is built once as a child of the window and reused; it is found again by its
    // view's object name.
    if (!finestraAnteprima_) {
        finestraAnteprima_ = new QDialog(this);
        finestraAnteprima_->setObjectName("FinestraAnteprima");
        finestraAnteprima_->setWindowTitle("Anteprima con i dati di prova");
        finestraAnteprima_->resize(900, 800);
        auto* l = new QVBoxLayout(finestraAnteprima_);
        auto* vista = new report::TrpPreview(finestraAnteprima_);
        vista->setObjectName("VistaAnteprima");
        l->addWidget(vista);
    }
    auto* vista = finestraAnteprima_->findChild<report::TrpPreview*>("VistaAnteprima");
    // The view is switched to the new report before anteprima_ takes it over and destroys the
    // previous one, so the view never points at a destroyed report.
    vista->SetReport(report.get());
    anteprima_ = std::move(report);
    vista->ZoomToPageWidth();
    finestraAnteprima_->show();
    finestraAnteprima_->raise();
    return true;
}

void TFormModulista::closeEvent(QCloseEvent* e)
{
    if (progetto_.Modificato()) {
        const int risposta = support::UserDialogs::Current().Message(
            "Il formato è stato modificato.\n\nSalvare le modifiche prima di uscire?", kTitolo,
            support::MB_YESNOCANCEL | support::MB_ICONQUESTION);
        // Cancel, or Yes with a failed save, keeps the window open; No closes it without saving.
        if (risposta == support::IDCANCEL || (risposta == support::IDYES && !Salva())) {
            e->ignore();
            return;
        }
    }
    if (finestraAnteprima_)
        finestraAnteprima_->close();
    e->accept();
    // Emitted only once the close is accepted, which ends the wait in EseguiModulista.
    emit Chiusa();
}

int EseguiModulista(const std::vector<std::string>& argomenti)
{
    support::InstallaTraduzioniQt(*QCoreApplication::instance());
    // With no arguments the usage goes to standard error and the exit code is the one for a layout
    // that could not be opened.
    if (argomenti.empty()) {
        std::cerr << "Uso: Modulista <formato.frf> [<modulo dati> <cartella dei dati di prova> <data set>...]\n";
        return EsitoNonAperto;
    }
    TProgettoModulo progetto;
    try {
        // If opening fails, the message is shown and no window is created.
        progetto.Apri(argomenti[0]);
    } catch (const rtl::Exception& e) {
        Messaggio(e.Message() + "\n\nIl file non è stato modificato.", support::MB_ICONERROR);
        return EsitoNonAperto;
    }
    TDatiCampione dati;
    // The folder is the third argument and the data set names are the fourth onward; with neither
    // given, every known data set is empty with its fields.
    dati.Carica(argomenti.size() > 2 ? argomenti[2] : std::string(),
                argomenti.size() > 3 ? std::vector<std::string>(argomenti.begin() + 3, argomenti.end())
                                     : std::vector<std::string>());
    if (!dati.Errori().empty()) {
        std::string elenco;
        for (const auto& riga : dati.Errori())
            elenco += "\n" + riga;
        Messaggio("Alcuni file dei dati di prova sono danneggiati: i loro dati restano vuoti nell'anteprima." +
                      elenco,
                  support::MB_ICONWARNING);
    }
    TFormModulista finestra(progetto, dati);
    // A local event loop waits for Chiusa, so the stack-held window, project and data stay alive
    // until the window has closed.
    QEventLoop attesa;
    QObject::connect(&finestra, &TFormModulista::Chiusa, &attesa, &QEventLoop::quit);
    finestra.showMaximized();
    attesa.exec();
    // The code follows Salvato, not Modificato: a layout saved once and then changed again without
    // saving still exits with EsitoSalvato.
    return progetto.Salvato() ? EsitoSalvato : EsitoNonSalvato;
}

} // namespace modulista
