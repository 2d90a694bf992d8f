// The main window of Modulista: tool bar, the field list of the sample data
// sets, the page canvas and the property panel, the preview of the layout
// over the sample rows, and the save with its messages. `EseguiModulista` is
// the whole program after the application object: open, show, wait, and the
// exit status that tells the caller whether the layout was saved.
#pragma once

#include <QMainWindow>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QDialog;
class QTreeWidget;

namespace report { class TrpReport; }

namespace modulista {

class TDatiCampione;
class TPaginaModulo;
class TPannelloProprieta;
class TProgettoModulo;

// Exit statuses of the program.
enum EsitoModulista : int { EsitoSalvato = 0, EsitoNonSalvato = 1, EsitoNonAperto = 2 };

class TFormModulista : public QMainWindow {
    Q_OBJECT
public:
    TFormModulista(TProgettoModulo& progetto, const TDatiCampione& dati, QWidget* parent = nullptr);
    ~TFormModulista() override;

    // Saves the layout; false, after the message, when it could not.
    bool Salva();
    // Prepares the layout over the sample rows and shows the preview window;
    // false, after the message, when the layout cannot be prepared.
    bool MostraAnteprima();
    // The report of the last preview (null before the first).
    const report::TrpReport* ReportAnteprima() const { return anteprima_.get(); }
    QDialog* FinestraAnteprima() const { return finestraAnteprima_; }

    QAction *AzioneSalva, *AzioneAnnulla, *AzioneRipeti, *AzioneTesto, *AzioneCampo, *AzioneImmagine,
        *AzioneLinea, *AzioneRiquadro, *AzioneBanda, *AzioneElimina, *AzioneAnteprima;
    QTreeWidget* ListaCampi;
    TPaginaModulo* Pagina;
    TPannelloProprieta* Proprieta;

signals:
    // The window closed for good (not when the user kept it open).
    void Chiusa();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void CreaAzioni();
    void CreaListaCampi();
    // The band new objects go to: the selected one, else the first that prints.
    int BandaDestinazione() const;
    void Aggiungi(int tipo);
    void AggiungiCampoScelto();
    // Shows the project's state after a change: canvas, panel, actions, title.
    void Aggiorna();

    TProgettoModulo& progetto_;
    const TDatiCampione& dati_;
    std::unique_ptr<report::TrpReport> anteprima_;
    QDialog* finestraAnteprima_ = nullptr;
};

// Runs the designer on its command line (layout, data module name, dump
// folder, report data set names) inside an existing application, with Qt's
// own dialogs in Italian as in the invoicing program; returns an
// EsitoModulista.
int EseguiModulista(const std::vector<std::string>& argomenti);

} // namespace modulista
