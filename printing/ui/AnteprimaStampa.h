// TFormAnteprimaStampa: the modal window that shows a prepared report (lists,
// ledger, summaries, a layout) with its own tool bar and menus: pages, zoom,
// find, print, printer setup and every export, through the report filters or
// the page-image export. It answers the layouts' "ContestoStampa." variables
// from its print context, which the caller may fill before showing it.
// Use: Create(title), Report.LoadFromFile, Contesto, PrepareReport with the
// normal rounding mode, ShowPreparedReport, exec(); it frees itself on close.
#pragma once

#include "platform/report/TrpReport.h"
#include "printing/EsportazioneAnteprima.h"
#include "printing/ExportRP.h"

#include <QDialog>
#include <QPointer>
#include <QPrinter>

#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace components {
class TMinModal;
}
namespace data {
class TContesto;
}
namespace report {
class TrpPreview;
}

namespace printing::ui {

class TFormAnteprimaStampa : public QDialog {
    Q_OBJECT
public:
    explicit TFormAnteprimaStampa(const std::string& titolo, QWidget* parent = nullptr);
    ~TFormAnteprimaStampa() override;

    // Makes the window into FormAnteprimaStampa; a failure is reported
    // ("Errore nella creazione della finestra.", level 1) and leaves it empty.
    static void Create(const std::string& titolo);

    report::TrpReport Report;
    data::TContesto* Contesto = nullptr;
    TExportRP RpExport;
    TDialogoEsporta DialogoEsporta;
    const std::string& Titolo() const { return titolo_; }

    // Hands the prepared pages to the preview.
    void ShowPreparedReport();
    // Prepares with the normal rounding mode and shows.
    void ShowReport();
    // Runs the preview maximised and modal over the window that asked.
    void EseguiMassimizzata();
    void ReportGetValue(const std::string& nome, report::TrpValue& valore);
    void AggiornaNumeroPagina();

    report::TrpPreview* Anteprima;
    // The frame around the preview whose top and bottom edges take the tool bar.
    QMainWindow* CorniceBarra;
    QToolBar* BarraPulsantiStampa;
    QStatusBar* BarraStato;
    QToolButton *BtnStampa, *BtnImpostaStampa, *BtnEsporta, *BtnZoomIn, *BtnNormalZoom, *BtnZoomOut,
        *BtnPageLeft, *BtnPageRight, *BtnRicerca, *BtnChiudiPagina;
    QLabel* EditPagina;
    QLineEdit* EditRicerca;
    QMenuBar* MainMenu1;
    QMenu* PopupAnteprima;
    QMenu* PopupEsportaStampa;
    components::TMinModal* MinModal;

public slots:
    void BtnStampaClick();
    void BtnImpostaStampaClick();
    void BtnEsportaClick();
    void BtnZoomInClick();
    void BtnZoomOutClick();
    void BtnNormalZoomClick();
    void BtnPageLeftClick();
    void BtnPageRightClick();
    void BtnRicercaClick();
    // One item of the export menu (its position in VociEsportazioneAnteprima).
    void Esporta(int voce);

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QToolButton* Pulsante(const char* nome, const char* suggerimento, const char* immagine);
    void RiempiMenu(QMenu* menu);

    std::string titolo_;
    QPrinter stampante_{QPrinter::HighResolution};
};

extern QPointer<TFormAnteprimaStampa> FormAnteprimaStampa;

// A report in the preview: the window is made with the title, `prepara`
// loads and prepares its report (an exception it raises frees the window
// unshown and reaches the caller), then it is shown maximised and modally.
void MostraAnteprimaPreparata(const std::string& titolo, const std::function<void(report::TrpReport&)>& prepara);

// A layout file in the preview: loaded, prepared with the normal rounding
// mode and shown modally (the window without a title).
void AnteprimaReport(const std::string& fileFormato);

} // namespace printing::ui
