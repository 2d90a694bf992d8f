// Binds the document view to the main window's controls: the preview shows
// each prepared report at page width, the style list `EditStile` and the page
// panel `EditPagina` follow the view, the caption and the "Modifica" button
// follow the shown document. Its slots are the preview commands of the main
// window (print, printer setup, zoom, pages, "Formato"); the window connects
// its buttons and menu items to them.
#pragma once

#include <QObject>

#include <memory>

class QPrinter;

class QAbstractButton;
class QComboBox;
class QWidget;

namespace report {
class TrpPreview;
}
namespace widgets {
class TPanel;
}

namespace documents {

class TVistaDocumento;

class TAnteprimaDocumento : public QObject {
    Q_OBJECT
public:
    // The controls are not owned; `modifica` and `editPagina` may be null.
    TAnteprimaDocumento(TVistaDocumento& vista, QWidget& finestra, report::TrpPreview& anteprima,
                        QComboBox& editStile, widgets::TPanel* editPagina, QAbstractButton* modifica);
    ~TAnteprimaDocumento() override;

    // "current/count" in the page panel.
    void AggiornaNumeroPagina();
    // Prints every page of the prepared report, one copy, on the printer as it
    // is set up (multiple printing, and tests through a PDF printer).
    void StampaSu(QPrinter& stampante);

public slots:
    // The print dialog (page range, copies), then the chosen pages; a failure
    // is reported as "Impossibile stampare la fattura.".
    void BtnStampaClick();
    void BtnImpostaStampaClick();
    // +20 below 800 and -20 above 20 (so 790 goes to 810 and 30 to 10).
    void BtnZoomInClick();
    void BtnZoomOutClick();
    void BtnNormalZoomClick();
    void ImpostaZoom(int percento);
    void PopupPaginaPrecedenteClick();
    void PopupPaginaSuccessivaClick();
    void BtnModificaReportClick();
    // "Ripristina tutti i formati": the default layouts back from "Reports.rep"
    // after the confirmation, then the shown document again.
    void PopRipristinaFormatiClick();

private:
    void ReportPronto();
    void StatoCambiato();
    // The printer the print and page setup dialogs share, made when first
    // asked for: making it loads the system's printing support.
    QPrinter& Stampante();

    TVistaDocumento& vista_;
    QWidget& finestra_;
    report::TrpPreview& anteprima_;
    QComboBox& editStile_;
    widgets::TPanel* editPagina_;
    QAbstractButton* modifica_;
    std::unique_ptr<QPrinter> stampante_;
};

} // namespace documents
