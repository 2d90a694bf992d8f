// Step 3 of the composition, "Passo 3: Inserire Articoli": the lines of the
// document, typed one at a time in the entry panel (which always shows the
// grid's current line) or picked from the article registry, moved, deleted,
// taken from other documents, and the four ways to close and save the document.
// The line's user fields (from the picked article, or typed in the "Campi
// aggiuntivi" window) are stored with it. Where the entry panel is docked is
// kept with the window's place.
#pragma once

#include "data/ui/CampiControlli.h"
#include "documents/ui/FinestraPasso.h"

class QBoxLayout;
class QMenu;
class QAction;
class QToolBar;

namespace components {
class TEventDBGrid;
}
namespace support {
class TFormPlacement;
}
namespace widgets {
class TBitBtn;
class TCheckBox;
class TComboBox;
class TEdit;
class TLabel;
class TMemo;
class TPanel;
class TRxCalcEdit;
class TSpeedButton;
} // namespace widgets

namespace documents {
struct RigaInserita;
}

namespace documents::ui {

class TFormInserimentoArticoli : public TFinestraPasso {
    Q_OBJECT
public:
    explicit TFormInserimentoArticoli(TComposizione& composizione, QWidget* parent = nullptr);
    static std::unique_ptr<TFormInserimentoArticoli> Create(TComposizione& composizione);
    // The number and suffix the document had when editing began (-1: a new document).
    void PreparaInserimentoArticoli(int numeroPrecedente, const std::string& modificatorePrecedente);

    widgets::TPanel* PnlDatiArticolo;
    widgets::TComboBox *EditS_Nome, *EditS_Misura, *EditS_CodiceIva, *EditIvaPresets;
    widgets::TMemo* EditS_Descrizione;
    widgets::TRxCalcEdit *EditS_Quantita, *EditS_Prezzo, *EditS_Sconto, *EditS_IVA, *EditImporto;
    widgets::TEdit* EditS_DicituraIva;
    widgets::TCheckBox *EditB_Ivato, *EditB_Descrittivo, *EditB_NoContributi, *EditB_NoRitenuta,
        *EditB_NoRitenutaEnasarco, *CheckArchivia, *CbFatturaProtetta;
    widgets::TBitBtn *BtnTipoSconto, *BtnGestioneIva, *BtnIndietro, *BtnAvanti, *BtnFatto;
    widgets::TSpeedButton* BtnFattoAlternativo;
    QMenu* PopupFattoAlternativo;
    QAction *PopupChiudiNormale, *PopupChiudiSconto, *PopupChiudiModello;
    QToolBar* BarraArticoli;
    QAction *BtnImporta, *BtnSpostaUp, *BtnSpostaDown, *BtnElimina;
    widgets::TLabel* TtlArticoliInseriti;
    components::TEventDBGrid* GrigliaDB;

    // Written by the discount dialog.
    double Sconto = 0;

public slots:
    void AvantiClick();
    void BtnIndietroClick();
    void BtnEliminaClick();
    void BtnSpostaUpClick();
    void BtnSpostaDownClick();
    void BtnImportaClick();
    void BtnGestioneIvaClick();
    void BtnTipoScontoClick();
    void FattoClick();
    void PopupChiudiScontoClick();
    void PopupChiudiModelloClick();
    void TtlArticoliInseritiDblClick();

protected:
    bool ConfermaAbbandono() override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    void CreaPannelloDati();
    void CreaElencoRighe();
    void CreaPulsantiChiusura();
    void CreaPosizione();
    void CollegaEventi();
    void CaricaRigaCorrente();
    void AllineaPresetIva();
    void EditS_CodiceIvaChange();
    void EditS_NomeChange(const QString& testo, bool sceltaCerca);
    void ApplicaDescrittivo();
    void ImportoChange();
    // Whether the unit fits the article registry; when it does not, says so
    // with both sizes and leaves the unit as it is.
    bool UnitaArchiviabile();
    void RiempiAliquote();
    bool ScontoPercentuale() const;
    void ImpostaTipoSconto(bool percentuale);
    RigaInserita RigaDaControlli() const;
    bool SalvaRigaCorrente();
    // Stores the line's article in the registry: only the fields the user
    // changed when it was filled from the registry.
    void ArchiviaArticolo();
    // The discount kind written into the registry's article.
    std::function<void()> ScriviTipoSconto() const;
    // After the registry refused the article: the line shows the other
    // program's version of it with what the user changed over it.
    void MostraArticoloCambiato();
    // The article as the current line read it (letti_) is kept with the line,
    // for the line taken up again ("Indietro", "Avanti", a click in the grid).
    void TieniLetti();
    // "Su" or "Giù": the current line trades places with its neighbour.
    void SpostaRiga(bool su);
    bool PreparaChiusura();
    void ChiudiDocumento();
    // Docks the entry panel top, left, bottom or right (0 to 3); docked at a
    // side it takes the width given, its first width when none.
    void AncoraPannello(int posizione, int larghezza);
    // Runs a change of the lines table without reloading at every move.
    template <typename Operazione>
    void SuRighe(Operazione operazione);

    int numeroPrecedente_ = -1;
    std::string modificatorePrecedente_;
    std::string valuta_;
    bool caricando_ = false;
    QString ultimoNome_; // the name last looked up in the registry
    // The registry's article as the line was filled from it, now or when
    // it was stored before: storing the article writes only the fields the
    // user changed.
    data::ValoriLetti letti_;
    int posizionePannello_ = 0; // top, left, bottom, right
    QBoxLayout* corpo_ = nullptr;
    QSize dimensioneIniziale_, pannelloIniziale_;
    support::TFormPlacement* placement_;
};

} // namespace documents::ui
