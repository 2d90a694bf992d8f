// The print preview window, built in code.
#include "printing/ui/AnteprimaStampa.h"

#include "Support/GestioneEccezioni.h"
#include "Support/UserDialogs.h"
#include "Support/ui/Aspetto.h"
#include "Support/ui/QtUserDialogs.h"
#include "components/DialogoFisso.h"
#include "components/TMinModal.h"
#include "data/Contesto.h"
#include "data/DataModule.h"
#include "documents/EsportazioneDocumento.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/report/ui/TrpPrint.h"
#include "platform/widgets/Apertura.h"
#include "platform/widgets/Controls.h"
#include "printing/ui/FPrgrs.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPageSetupDialog>
#include <QProxyStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace printing::ui {

// The window currently open; QPointer turns null by itself when the window is destroyed, so
// callers test it before use.
QPointer<TFormAnteprimaStampa> FormAnteprimaStampa;

namespace {

// Unit name passed to every error report of this file.
const char* const Unita = "AnteprimaStampa";

// The menu bar drawn as every other, but Alt pressed and let go alone leaves
// it as it is: the keys stay where the user was, and Esc closes the preview
// whatever Alt did (a window manager's Alt+Tab or Alt+F9 may leave the
// preview an Alt of its own). Alt with a letter still opens the menu.
class TStileSenzaAltDaSolo : public QProxyStyle {
public:
    int styleHint(StyleHint suggerimento, const QStyleOption* opzione, const QWidget* widget,
                  QStyleHintReturn* risposta) const override
    {
        if (suggerimento == SH_MenuBar_AltKeyNavigation) return 0;
        return QProxyStyle::styleHint(suggerimento, opzione, widget, risposta);
    }
};

} // namespace

TFormAnteprimaStampa::TFormAnteprimaStampa(const std::string& titolo, QWidget* parent)
    : QDialog(parent), titolo_(titolo)
{
    setObjectName("FormAnteprimaStampa");
    setWindowTitle("Anteprima di stampa");
    // Closing the window destroys it, and FormAnteprimaStampa then becomes null.
    setAttribute(Qt::WA_DeleteOnClose);
    components::ImpostaFinestraModaleMassimizzata(*this);
    InstallaAvanzamentoEsportazione();

    // Owned by the window and given back through data::LiberaContesto in the destructor.
    Contesto = new data::TContesto("ContestoStampa");
    Report.Title = "PN Stampa";
    // Without the data module the report gets no shared data sets to look in.
    if (data::DC)
        Report.DataSetScopes = {&data::DC->ReportDataSets()};
    // Each variable the layout asks for is looked up in Contesto by ReportGetValue.
    Report.OnGetValue = [this](const std::string& nome, report::TrpValue& valore) { ReportGetValue(nome, valore); };
    RpExport.PixelFormat = TPixelFormat::pf8bit;
    RpExport.Silent = false;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName("MainMenu1");
    // QWidget::setStyle does not take ownership of the style, so it is parented to the menu bar
    // and goes with it.
    auto* stileMenu = new TStileSenzaAltDaSolo;
    stileMenu->setParent(MainMenu1);
    MainMenu1->setStyle(stileMenu);
    QMenu* menu = MainMenu1->addMenu("&Anteprima");
    RiempiMenu(menu);
    layout->setMenuBar(MainMenu1);
    PopupAnteprima = new QMenu(this);
    PopupAnteprima->setObjectName("PopupAnteprima");
    // The popup is filled with its own actions, wired to the same slots as the menu bar, so both
    // menus behave alike.
    RiempiMenu(PopupAnteprima);

    // The tool bar lives in a frame of its own, which lets the user drag it
    // to the bottom of the window and back; the sides are refused.
    CorniceBarra = new QMainWindow(this);
    CorniceBarra->setObjectName("CorniceBarra");
    // With Qt::Widget the QMainWindow sits inside the dialog as a child instead of opening as a
    // window of its own.
    CorniceBarra->setWindowFlags(Qt::Widget);
    // Right-clicks on the frame are passed up to the dialog, whose contextMenuEvent shows
    // PopupAnteprima instead of the frame's menu of tool bars.
    CorniceBarra->setContextMenuPolicy(Qt::NoContextMenu);
    BarraPulsantiStampa = new QToolBar(CorniceBarra);
    BarraPulsantiStampa->setObjectName("BarraPulsantiStampa");
    BarraPulsantiStampa->setIconSize(QSize(20, 20));
    BarraPulsantiStampa->setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    BarraPulsantiStampa->setFloatable(false);
    CorniceBarra->addToolBar(Qt::TopToolBarArea, BarraPulsantiStampa);
    // Each call appends to the bar, so the order of these calls is the order of the buttons.
    BtnStampa = Pulsante("BtnStampa", "Stampa il documento correntemente visualizzato.", "BtnStampa");
    BtnImpostaStampa =
        Pulsante("BtnImpostaStampa", "Visualizza il pannello di impostazione delle stampanti.", "BtnImpostaStampa");
    BtnEsporta = Pulsante("BtnEsporta", "Esporta il documento in formato PDF.", "BtnEsportaStampa");
    BarraPulsantiStampa->addSeparator();
    BtnZoomIn = Pulsante("BtnZoomIn", "Ingandisce l'anteprima di stampa.", "BtnZoomIn");
    BtnNormalZoom = Pulsante("BtnNormalZoom", "Riporta l'anteprima alle dimensioni standard.", "BtnNormalZoom");
    BtnZoomOut = Pulsante("BtnZoomOut", "Riduce l'anteprima di stampa.", "BtnZoomOut");
    BarraPulsantiStampa->addSeparator();
    BtnPageLeft = Pulsante("BtnPageLeft", "Passa alla pagina precedente.", "BtnPaginaPrecedente");
    // A label, not an editor: it only shows "current/total", set by AggiornaNumeroPagina.
    EditPagina = new QLabel(BarraPulsantiStampa);
    EditPagina->setObjectName("EditPagina");
    EditPagina->setToolTip("Pagina corrente.");
    EditPagina->setMinimumWidth(60);
    EditPagina->setAlignment(Qt::AlignCenter);
    EditPagina->setFrameShape(QFrame::StyledPanel);
    BarraPulsantiStampa->addWidget(EditPagina);
    BtnPageRight = Pulsante("BtnPageRight", "Passa alla pagina successiva.", "BtnPaginaSuccessiva");
    BarraPulsantiStampa->addSeparator();
    EditRicerca = new QLineEdit(BarraPulsantiStampa);
    EditRicerca->setObjectName("EditRicerca");
    EditRicerca->setToolTip("Testo ricerca.");
    EditRicerca->setMaximumWidth(180);
    BarraPulsantiStampa->addWidget(EditRicerca);
    BtnRicerca = Pulsante("BtnRicerca", "Cerca il testo indicato a fianco nel documento.", "BtnCercaTesto");
    // An expanding blank widget that pushes BtnChiudiPagina to the right end of the bar.
    auto* spazio = new QWidget(BarraPulsantiStampa);
    spazio->setObjectName("PannelloAllineaDestra");
    spazio->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    BarraPulsantiStampa->addWidget(spazio);
    BtnChiudiPagina = Pulsante("BtnChiudiPagina", "Chiudi", "BtnChiudiPagina");

    Anteprima = new report::TrpPreview(CorniceBarra);
    Anteprima->setObjectName("Anteprima");
    CorniceBarra->setCentralWidget(Anteprima);
    BarraStato = CorniceBarra->statusBar();
    BarraStato->setObjectName("BarraStato");
    layout->addWidget(CorniceBarra, 1);
    // Keeps the page label in step with any page change the preview makes by itself, such as
    // scrolling.
    connect(Anteprima, &report::TrpPreview::PageChanged, this, [this] { AggiornaNumeroPagina(); });

    PopupEsportaStampa = new QMenu(this);
    PopupEsportaStampa->setObjectName("PopupEsportaStampa");
    const auto& voci = VociEsportazioneAnteprima();
    for (int i = 0; i < static_cast<int>(voci.size()); ++i)
        PopupEsportaStampa->addAction(QString::fromStdString(voci[i].Didascalia), this, [this, i] { Esporta(i); });

    connect(BtnStampa, &QToolButton::clicked, this, &TFormAnteprimaStampa::BtnStampaClick);
    connect(BtnImpostaStampa, &QToolButton::clicked, this, &TFormAnteprimaStampa::BtnImpostaStampaClick);
    connect(BtnEsporta, &QToolButton::clicked, this, &TFormAnteprimaStampa::BtnEsportaClick);
    connect(BtnZoomIn, &QToolButton::clicked, this, &TFormAnteprimaStampa::BtnZoomInClick);
    connect(BtnZoomOut, &QToolButton::clicked, this, &TFormAnteprimaStampa::BtnZoomOutClick);
    connect(BtnNormalZoom, &QToolButton::clicked, this, &TFormAnteprimaStampa::BtnNormalZoomClick);
    connect(BtnPageLeft, &QToolButton::clicked, this, &TFormAnteprimaStampa::BtnPageLeftClick);
    connect(BtnPageRight, &QToolButton::clicked, this, &TFormAnteprimaStampa::BtnPageRightClick);
    connect(BtnRicerca, &QToolButton::clicked, this, &TFormAnteprimaStampa::BtnRicercaClick);
    // Enter in the search field runs the same search as the button.
    connect(EditRicerca, &QLineEdit::returnPressed, this, &TFormAnteprimaStampa::BtnRicercaClick);
    connect(BtnChiudiPagina, &QToolButton::clicked, this, &QDialog::close);
    MinModal = new components::TMinModal(this);
    // Only the size the window returns to when it is no longer maximised.
    resize(1000, 760);
}

TFormAnteprimaStampa::~TFormAnteprimaStampa() { data::LiberaContesto(Contesto); }

// Only std::exception is caught and reported; anything else reaches the caller.
void TFormAnteprimaStampa::Create(const std::string& titolo)
{
    try {
        // Above the window that asked, so that it takes the input in front of a
        // modal dialog (the summary's parameters) instead of behind the main window.
        FormAnteprimaStampa = new TFormAnteprimaStampa(titolo, support::FinestraProprietaria());
        support::TieniSopraProprietaria(FormAnteprimaStampa);
    } catch (const std::exception& e) {
        support::GestisciEccezione("Errore nella creazione della finestra.", e, "Create", __LINE__, Unita, 1);
    }
}

QToolButton* TFormAnteprimaStampa::Pulsante(const char* nome, const char* suggerimento, const char* immagine)
{
    auto* b = new widgets::TSpeedButton(BarraPulsantiStampa);
    b->setObjectName(nome);
    b->setToolTip(QString::fromUtf8(suggerimento));
    b->setAutoRaise(true);
    // With Qt::TabFocus a click does not take the keyboard focus away, for example from
    // EditRicerca.
    b->setFocusPolicy(Qt::TabFocus);
    b->setFixedSize(28, 27);
    support::ImpostaImmaginePulsante(b, immagine, 2);
    BarraPulsantiStampa->addWidget(b);
    return b;
}

void TFormAnteprimaStampa::RiempiMenu(QMenu* menu)
{
    menu->addAction("Pagina successiva", this, &TFormAnteprimaStampa::BtnPageRightClick);
    menu->addAction("Pagina precedente", this, &TFormAnteprimaStampa::BtnPageLeftClick);
    menu->addSeparator();
    menu->addAction("Zoom avanti", this, &TFormAnteprimaStampa::BtnZoomInClick);
    menu->addAction("Zoom indietro", this, &TFormAnteprimaStampa::BtnZoomOutClick);
    menu->addAction("Larghezza margini", this, &TFormAnteprimaStampa::BtnNormalZoomClick);
    menu->addSeparator();
    menu->addAction("Stampa", this, &TFormAnteprimaStampa::BtnStampaClick);
    menu->addAction("Imposta stampante", this, &TFormAnteprimaStampa::BtnImpostaStampaClick);
    menu->addSeparator();
    menu->addAction("Esci", this, &QDialog::close);
}

// Expects Report to be already prepared; it only hands the pages over, repaints and refreshes the
// page label.
void TFormAnteprimaStampa::ShowPreparedReport()
{
    Anteprima->SetReport(&Report);
    Anteprima->Refresh();
    AggiornaNumeroPagina();
}

void TFormAnteprimaStampa::ShowReport()
{
    Report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    ShowPreparedReport();
}

void TFormAnteprimaStampa::EseguiMassimizzata()
{
    // Maximised by its state, not shown first: exec must show it, or the
    // window would run without being modal.
    setWindowState(windowState() | Qt::WindowMaximized);
    exec();
}

// The value is set only when the context exists and knows the name; otherwise valore is left as
// the report gave it.
void TFormAnteprimaStampa::ReportGetValue(const std::string& nome, report::TrpValue& valore)
{
    std::string testo;
    if (Contesto && data::ValoreVariabileContesto(*Contesto, nome, testo))
        valore = report::TrpValue::FromText(testo);
}

void TFormAnteprimaStampa::AggiornaNumeroPagina()
{
    // For example page 3 of 12 shows "3/12".
    EditPagina->setText(QString("%1/%2").arg(Anteprima->CurrentPage()).arg(Anteprima->PageCount()));
}

void TFormAnteprimaStampa::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The label is refreshed only when widgets::Apertura accepts the show event.
    if (widgets::Apertura(event)) AggiornaNumeroPagina();
}


void TFormAnteprimaStampa::contextMenuEvent(QContextMenuEvent* event) { PopupAnteprima->popup(event->globalPos()); }

void TFormAnteprimaStampa::BtnStampaClick()
{
    try {
        // Prints on stampante_, so the choices made in the printer setup dialog carry over; an
        // error is reported at level 1 and the window stays open.
        report::PrintReportWithDialog(Report, stampante_, this);
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile stampare il report", e, "BtnStampaClick", __LINE__, Unita, 1);
    }
}

void TFormAnteprimaStampa::BtnImpostaStampaClick()
{
    // The same printer "Stampa" prints on, so what is set here is used there.
    QPageSetupDialog dialogo(&stampante_, this);
    dialogo.setObjectName("SetupStampante");
    dialogo.exec();
}

void TFormAnteprimaStampa::BtnEsportaClick()
{
    // The point (0, height) is the button's bottom-left corner, so the export menu opens just
    // below it.
    PopupEsportaStampa->popup(BtnEsporta->mapToGlobal(QPoint(0, BtnEsporta->height())));
}

void TFormAnteprimaStampa::BtnZoomInClick()
{
    // Steps of 20 while below 800: from 100 it goes to 120, and from 790 it still goes on to 810.
    if (Anteprima->Zoom() < 800)
        Anteprima->SetZoom(Anteprima->Zoom() + 20);
}

void TFormAnteprimaStampa::BtnZoomOutClick()
{
    // Steps of 20 while above 20: from 30 it goes to 10, while at 20 nothing changes.
    if (Anteprima->Zoom() > 20)
        Anteprima->SetZoom(Anteprima->Zoom() - 20);
}

void TFormAnteprimaStampa::BtnNormalZoomClick() { Anteprima->ZoomToPageWidth(); }

void TFormAnteprimaStampa::BtnPageLeftClick()
{
    // The label is refreshed here as well as through PageChanged.
    Anteprima->Prior();
    AggiornaNumeroPagina();
}

void TFormAnteprimaStampa::BtnPageRightClick()
{
    Anteprima->Next();
    AggiornaNumeroPagina();
}

void TFormAnteprimaStampa::BtnRicercaClick() { Anteprima->FindString(EditRicerca->text().toStdString()); }

void TFormAnteprimaStampa::Esporta(int indice)
{
    const auto& voci = VociEsportazioneAnteprima();
    if (indice < 0 || indice >= static_cast<int>(voci.size()) || voci[indice].Estensione.empty())
        return; // the two rich items have no export of their own
    const VoceEsportazione& voce = voci[indice];
    // Fills the suggested folder and file name for this item, starting from the user's documents
    // folder.
    DialogoEsporta.Prepara(voce, documents::CartellaDocumentiUtente());
    const std::string scelto = support::UserDialogs::Current().SaveFileName(
        "Esporta", DialogoEsporta.Cartella + DialogoEsporta.NomeFile, voce.Filtro, voce.Estensione);
    // An empty answer means the dialog was cancelled, and nothing is exported.
    if (scelto.empty())
        return;
    // The path is built from the user's choice by DialogoEsporta.Scelto.
    const std::string percorso = DialogoEsporta.Scelto(scelto);
    try {
        EseguiEsportazione(voce, Report, RpExport, percorso);
    } catch (const std::exception& e) {
        // The error is reported with no message of its own; the preview is still refreshed below,
        // whether or not the export succeeded.
        support::GestisciEccezione("", e, "Esporta", __LINE__, Unita, 1);
    }
    // Repaints after the export, which renders the same Report.
    Anteprima->Refresh();
    AggiornaNumeroPagina();
}

// Create may fail and report the error itself, leaving no window; then nothing is shown and
// nothing is thrown.
void MostraAnteprimaPreparata(const std::string& titolo, const std::function<void(report::TrpReport&)>& prepara)
{
    TFormAnteprimaStampa::Create(titolo);
    if (!FormAnteprimaStampa)
        return;
    try {
        prepara(FormAnteprimaStampa->Report);
    } catch (...) {
        // The unshown window is destroyed through the raw pointer and the exception goes on to the
        // caller, so no hidden window is left behind.
        delete FormAnteprimaStampa.data();
        throw;
    }
    FormAnteprimaStampa->ShowPreparedReport();
    // Blocks until the user closes the window, which then frees itself.
    FormAnteprimaStampa->EseguiMassimizzata();
}

void AnteprimaReport(const std::string& fileFormato)
{
    // The lambda holds fileFormato by reference, which holds because it only runs within this
    // call.
    MostraAnteprimaPreparata("", [&](report::TrpReport& report) {
        report.LoadFromFile(fileFormato);
        report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    });
}

} // namespace printing::ui
