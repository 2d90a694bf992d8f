// "Archivio Fatture", the archive manager window: the stored documents of one
// archive (tab) and year of the current company, filtered by period, customer
// and paid state, with a warning when numbers and dates disagree; it opens or
// deletes the selected document, records its payment and rebuilds the year's
// index from the document files, and searches, exports and prints the list it
// shows. Every storage operation is the archive
// service's: the window keeps the names its callers use as forwarding members.
// Made at start-up and kept for the whole run; closing only hides it.
#pragma once

#include "archive/FiltriElenco.h"

#include <QDialog>
#include <QPointer>

#include <functional>
#include <string>

class QAbstractItemView;
class QComboBox;
class QMenu;
class QTabBar;
class QToolButton;
namespace components {
class TEventDBGrid;
}
namespace support {
class TFormPlacement;
}
namespace widgets {
class TBitBtn;
class TCheckBox;
class TDateEdit;
class TLabel;
}

namespace archive {

class TArchivioDocumenti;

class TFormCaricaFattura : public QDialog {
    Q_OBJECT
public:
    explicit TFormCaricaFattura(TArchivioDocumenti& archivio, QWidget* parent = nullptr);
    ~TFormCaricaFattura() override;

    // ---- the archive service, under the names its callers use ----
    TArchivioDocumenti& Archivio() { return archivio_; }
    std::string SelezionaArchivio(const std::string& nome);
    std::string SelezionaArchivioDaTipologia(const std::string& parte);
    int ProssimoNumero(int anno);
    void CaricaElencoDocumenti(int anno);
    bool TrovaDocumento(int numero, const std::string& modificatore);
    bool ApriDocumento(int numero, const std::string& modificatore, const std::string& nome, rtl::TDateTime data);
    bool EliminaFattura(int numero, const std::string& modificatore, bool rinumera);

    // ---- the list ----
    FiltriElenco Filtri;
    int AnnoScelto() const;
    // Refills TabellaFattureFiltrate from the loaded index; with the order
    // check a series numbered out of date order is reported.
    void FiltraElenco(bool controlloOrdine);
    void CambiaAnno();
    // Reads the year's index again when its file changed and lists it with the
    // filters as they are: after an operation another program's change refused.
    void RileggiElenco(bool controlloOrdine);
    // The archive of the tab shown becomes the current one; nothing is read.
    void SelezionaScheda();
    void CambiaScheda();
    // "Archivio " + the archive shown: the title of the printed list.
    std::string TitoloStampaElenco() const;

    // ---- controls ----
    QComboBox* EditAnno;
    QToolButton* BtnFastHint;
    QToolButton *BtnFiltraPeriodo, *BtnFiltraCliente, *BtnFiltraPagato, *BtnRicercaLibera, *BtnEsportaTabella,
        *BtnStampa, *BtnRicostruisciArchivio, *BtnRipristinaOrdinamento;
    QMenu *PopupEsportaTabella, *PopupStampa;
    QTabBar* Tabs;
    components::TEventDBGrid* Grid;
    QMenu* PopupGriglia;
    widgets::TCheckBox* CbPagato;
    widgets::TDateEdit* EditDataPagamento;
    widgets::TBitBtn *BtnApplica, *BtnAnnulla, *BtnElimina, *BtnCarica;
    widgets::TLabel* LabelInfo;
    QToolButton* BtnEspandiHelper;

public slots:
    void BtnFiltraPeriodoClick();
    void BtnFiltraClienteClick();
    void BtnFiltraPagatoClick();
    void BtnCaricaClick();
    void BtnEliminaClick();
    void BtnApplicaClick();
    void BtnRicostruisciArchivioClick();
    void DettaglioDocumentoClick();
    void BtnRicercaLiberaClick();
    // The search window moved the list to another row.
    void RigaTrovata(QAbstractItemView* griglia);

protected:
    void showEvent(QShowEvent* evento) override;
    // Closing ("Annulla", the close box, opening a document) closes the detail page.
    void done(int esito) override;

private:
    void UpdateEditBox();
    void Ordina(int colonna);
    void RiapplicaOrdine();
    void CreaMenuElenco();
    // The exports write the rows shown; the payment bar follows the row after.
    void EsportaElenco(const char* funzione, const std::function<void()>& esporta);

    TArchivioDocumenti& archivio_;
    support::TFormPlacement* posizione_ = nullptr;
    std::string ordine_;
};

// The program's archive manager; null before start-up made it.
extern QPointer<TFormCaricaFattura> FormCaricaFattura;

} // namespace archive
