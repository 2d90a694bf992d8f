// The preview commands of the main window over the document view.
#include "documents/ui/AnteprimaDocumento.h"

#include "Support/GestioneEccezioni.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/report/ui/TrpPrint.h"
#include "platform/widgets/Controls.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QSignalBlocker>

#include <algorithm>

namespace documents {

// The binding is parented to the window, so Qt deletes it with the window unless it is deleted
// first. It hooks the view's two callbacks and the style list's and preview's signals, then runs
// StatoCambiato once so the caption, the "Modifica" button and the style list match the view from
// the start.
TAnteprimaDocumento::TAnteprimaDocumento(TVistaDocumento& vista, QWidget& finestra, report::TrpPreview& anteprima,
                                         QComboBox& editStile, widgets::TPanel* editPagina,
                                         QAbstractButton* modifica)
    : QObject(&finestra), vista_(vista), finestra_(finestra), anteprima_(anteprima), editStile_(editStile),
      editPagina_(editPagina), modifica_(modifica)
{
    // With a non-editable list the user can only pick one of the styles the view supplies, never
    // type a new name.
    editStile_.setEditable(false);
    // The view calls back into this object through raw `this` captures; the destructor clears both
    // callbacks before the object goes away.
    vista_.OnReportPronto = [this] { ReportPronto(); };
    vista_.OnStatoCambiato = [this] { StatoCambiato(); };
    // `activated` is emitted only for a user choice, not for the programmatic refill in
    // StatoCambiato. An exception from the view is reported here instead of leaving the slot.
    connect(&editStile_, &QComboBox::activated, this, [this](int indice) {
        try {
            vista_.EditStileChange(indice);
        } catch (const std::exception& e) {
            support::GestisciEccezione("Errore nella generazione dell'anteprima.", e, "EditStileChange", __LINE__,
                                       __FILE__, 1);
        }
    });
    // Page moves made inside the preview widget itself also update the "current/count" panel.
    connect(&anteprima_, &report::TrpPreview::PageChanged, this, [this] { AggiornaNumeroPagina(); });
    StatoCambiato();
}

TAnteprimaDocumento::~TAnteprimaDocumento()
{
    // Without this reset the view could call ReportPronto or StatoCambiato on a destroyed object.
    vista_.OnReportPronto = nullptr;
    vista_.OnStatoCambiato = nullptr;
}

void TAnteprimaDocumento::ReportPronto()
{
    // When the same report object is already shown, it is refreshed in place; otherwise it is
    // attached. Either way the preview returns to page 1 at page width.
    if (anteprima_.Report() == &vista_.Report)
        anteprima_.Refresh();
    else
        anteprima_.SetReport(&vista_.Report);
    anteprima_.SetCurrentPage(1);
    anteprima_.ZoomToPageWidth();
    AggiornaNumeroPagina();
}

void TAnteprimaDocumento::StatoCambiato()
{
    finestra_.setWindowTitle(QString::fromStdString(vista_.Didascalia()));
    // The "Modifica" button may be absent (null), and then only the caption and the style list
    // follow the state.
    if (modifica_)
        modifica_->setEnabled(vista_.DocumentoMostrato());
    // Blocks the combo's signals until the end of the method, so clearing, refilling and
    // repositioning it do not reach any index-change handler.
    const QSignalBlocker silenzio(editStile_);
    QStringList voci;
    for (const auto& stile : vista_.Stili())
        voci << QString::fromStdString(stile);
    QStringList attuali;
    for (int i = 0; i < editStile_.count(); ++i)
        attuali << editStile_.itemText(i);
    // The list is rebuilt only when the names differ. For example, the same three styles in the
    // same order leave the items untouched, and only the index below is set.
    if (voci != attuali) {
        editStile_.clear();
        editStile_.addItems(voci);
    }
    editStile_.setCurrentIndex(vista_.IndiceStile());
}

void TAnteprimaDocumento::AggiornaNumeroPagina()
{
    // For example, page 2 of a 5-page report shows "2/5". Nothing is shown when no page panel was
    // given.
    if (editPagina_)
        editPagina_->SetCaption(QString("%1/%2").arg(anteprima_.CurrentPage()).arg(anteprima_.PageCount()));
}

QPrinter& TAnteprimaDocumento::Stampante()
{
    // The printer is created lazily in high-resolution mode and then reused. This lets the page
    // setup dialog and the print dialog share paper, orientation and printer choices.
    if (!stampante_)
        stampante_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *stampante_;
}

void TAnteprimaDocumento::StampaSu(QPrinter& stampante) { report::PrintReport(vista_.Report, stampante); }

void TAnteprimaDocumento::BtnStampaClick()
{
    try {
        // An empty report opens no dialog at all.
        if (vista_.Report.PageCount() == 0)
            return;
        QPrinter& stampante = Stampante();
        QPrintDialog dialogo(&stampante, &finestra_);
        // The range the user can type is limited to 1..PageCount, and the "Pages" option is
        // enabled in the dialog.
        dialogo.setMinMax(1, vista_.Report.PageCount());
        dialogo.setOption(QAbstractPrintDialog::PrintPageRange, true);
        if (dialogo.exec() != QDialog::Accepted)
            return;
        // Only an explicit page range passes its bounds; e.g. pages 2–3 of 5 give (2, 3). Any
        // other choice in the dialog passes 0 and 0.
        const bool intervallo = stampante.printRange() == QPrinter::PageRange;
        report::PrintReport(vista_.Report, stampante, intervallo ? stampante.fromPage() : 0,
                            intervallo ? stampante.toPage() : 0);
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile stampare la fattura.", e, "PulsanteStampaClick", __LINE__, __FILE__,
                                   1);
    }
}

void TAnteprimaDocumento::BtnImpostaStampaClick()
{
    // The dialog edits the shared printer, so the settings chosen here apply to the next
    // BtnStampaClick.
    QPageSetupDialog dialogo(&Stampante(), &finestra_);
    dialogo.exec();
}

void TAnteprimaDocumento::BtnZoomInClick()
{
    // The step is checked before it is added, so the zoom can end just above 800 (790 → 810).
    if (anteprima_.Zoom() < 800)
        anteprima_.SetZoom(anteprima_.Zoom() + 20);
}

void TAnteprimaDocumento::BtnZoomOutClick()
{
    // Symmetrically, 30 goes to 10, and nothing happens at 20 or below.
    if (anteprima_.Zoom() > 20)
        anteprima_.SetZoom(anteprima_.Zoom() - 20);
}

void TAnteprimaDocumento::BtnNormalZoomClick() { anteprima_.ZoomToPageWidth(); }

// The value goes to the preview as given, without the 20-step limits of the zoom buttons.
void TAnteprimaDocumento::ImpostaZoom(int percento) { anteprima_.SetZoom(percento); }

void TAnteprimaDocumento::PopupPaginaPrecedenteClick()
{
    // The panel is updated here directly after the move.
    anteprima_.Prior();
    AggiornaNumeroPagina();
}

void TAnteprimaDocumento::PopupPaginaSuccessivaClick()
{
    anteprima_.Next();
    AggiornaNumeroPagina();
}

void TAnteprimaDocumento::BtnModificaReportClick()
{
    // When the view returns false, the keyboard focus moves to the style list.
    if (!vista_.ModificaFormatoCorrente())
        editStile_.setFocus();
}

void TAnteprimaDocumento::PopRipristinaFormatiClick()
{
    try {
        // The preview is rebuilt only if the user confirmed the restore and a document is
        // currently shown. An empty preview stays as it is.
        if (ConfermaRipristinoFormati(FileRipristinoFormati()) && vista_.DocumentoMostrato())
            vista_.AggiornaAnteprima();
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile ripristinare i formati di stampa.", e, "PopRipristinaFormatiClick",
                                   __LINE__, __FILE__, 1);
    }
}

} // namespace documents
