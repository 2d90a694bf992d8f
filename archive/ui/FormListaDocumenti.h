// "Lista Documenti": the stored documents of one archive and year with a tick
// per row and the counters of ticked, unticked and all documents. It runs in
// one mode per use: picking lines (and for a new document the recipient) into
// the document being composed, printing or exporting the ticked documents, or
// choosing documents for another command (ScegliDocumenti: the caller reads
// Lista().DocumentiSelezionati() after OK, before returning to the event
// loop). Each mode frees the window (deleteLater) when it ends.
#pragma once

#include "archive/ListaDocumenti.h"
#include "archive/PrelievoDocumenti.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QComboBox;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolButton;
namespace components {
class TEventDBGrid;
}
namespace documents {
class TVistaDocumento;
}
namespace support {
class TFormPlacement;
}
namespace widgets {
class TBitBtn;
class TPanel;
}

namespace archive {

class TFormListaDocumenti : public QDialog {
    Q_OBJECT
public:
    explicit TFormListaDocumenti(TArchivioDocumenti& archivio);
    ~TFormListaDocumenti() override;
    static TFormListaDocumenti* Create(TArchivioDocumenti& archivio);

    TListaDocumenti& Lista() { return lista_; }

    // ---- modes ----
    bool ScegliDocumentiRighe(memtable::TnuvMemTable& righe);
    bool ScegliDocumentiCliente(memtable::TnuvMemTable& testata, memtable::TnuvMemTable& righe);
    // Prints or exports the ticked documents through the view's report.
    bool MostraStampaMultipla(documents::TVistaDocumento& vista);
    // Ticking for another command; true when confirmed.
    bool ScegliDocumenti();

    // Prints ("PRINTER") or exports ("PDF") the ticked documents.
    void StampaDocumentiSelezionati(const std::string& destinazione);
    void CaricaStiliStampa();
    void AggiornaTotaliSelezione();
    void CambiaAnno();
    // The list takes the tab shown; nothing is read.
    void SelezionaScheda();
    void CambiaScheda();
    void FiltraDocumenti();

    // ---- controls ----
    QComboBox* EditAnno;
    QToolButton* BtnFastHint;
    QToolButton *BtnFiltraPeriodo, *BtnFiltraCliente, *BtnFiltraPagato, *BtnRicercaLibera, *BtnRipristinaOrdinamento;
    QTabBar* Tabs;
    components::TEventDBGrid* Griglia;
    QMenu* PopupGriglia;
    widgets::TPanel *PnlInfoSel, *PnlAllineaPulsanti, *PnlStampaMultipla;
    QLineEdit *EditS_NumSelezionati, *EditS_NumNonSelezionati, *EditS_NumTotale, *EditS_ImportoSelezionati,
        *EditS_ImportoNonSelezionati, *EditS_ImportoTotale;
    widgets::TBitBtn *BtnConferma, *BtnAnnulla, *BtnStampa;
    QToolButton *BtnConfermaDD, *BtnStampaMultiplaDD;
    QMenu *PopupConferma, *PopupStampaMultipla;
    QComboBox* EditStile;

public slots:
    void BtnFiltraPeriodoClick();
    void BtnFiltraClienteClick();
    void BtnFiltraPagatoClick();
    void RiportaRiferimentiClick();
    void BtnRicercaLiberaClick();

protected:
    void showEvent(QShowEvent* evento) override;
    void done(int esito) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void CreaPannelloSelezione();
    void CreaPannelliPulsanti();
    bool Prelievo(memtable::TnuvMemTable* testata, memtable::TnuvMemTable& righe);
    std::string ImportaSelezionati();
    void GrigliaClick(const QModelIndex& indice);

    TArchivioDocumenti& archivio_;
    TListaDocumenti lista_;
    std::unique_ptr<TPrelievoDocumenti> prelievo_;
    documents::TVistaDocumento* vista_ = nullptr;
    bool importato_ = false;
    support::TFormPlacement* posizione_ = nullptr;
};

extern QPointer<TFormListaDocumenti> FormListaDocumenti;

} // namespace archive
