// TFormTabellaBase: the window every registry window descends from. It shows
// one memory table of the data module in a grid, edits the current row through
// the bound controls a descendant places in PnlCampi, and adds, modifies and
// deletes rows; every change is written to the table's file at once. Refused
// input is written in red in LabelInfo and leaves the row unsaved.
//
// Two-phase construction: a descendant's Create makes the window, then
// Inizializza runs the steps that call the virtual operations (a base
// constructor cannot reach the descendant's overrides).
#pragma once

#include "Support/GestioneEccezioni.h"
#include "platform/db/DataSource.h"

#include <QDialog>

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractItemView;
class QMenu;
class QToolButton;

namespace data {
class ETabellaCambiata;
}
namespace components {
class TEventDBGrid;
class TMinModal;
} // namespace components
namespace memtable {
class TnuvMemTable;
}
namespace support {
class TFormPlacement;
}
namespace widgets {
class TBitBtn;
class TFlatButton;
class TLabel;
class TMenuItem;
class TPanel;
class TRxSpeedButton;
class TSpeedButton;
} // namespace widgets

namespace masterdata {

// A required field: the caption the user sees and the control holding the value.
struct VoceCampoObbligatorio {
    std::string didascalia;
    QWidget* controllo = nullptr;
};
using ElencoCampiObbligatori = std::vector<VoceCampoObbligatorio>;

// Withdraws, when it goes, the restored data the user admitted during a
// command of a registry window (TFormTabellaBase::SalvaTabellaCorrente).
struct FineAmmissioneRipristino {
    FineAmmissioneRipristino() = default;
    FineAmmissioneRipristino(const FineAmmissioneRipristino&) = delete;
    FineAmmissioneRipristino& operator=(const FineAmmissioneRipristino&) = delete;
    ~FineAmmissioneRipristino();
};

class TFormTabellaBase : public QDialog {
    Q_OBJECT
public:
    // The pale blue of the controls that must hold a value.
    static constexpr int ColoreCampoObbligatorio = 0x00FEEDE2;
    // The after-show message.
    static constexpr int WM_DOPOVISUALIZZAZIONE = 1805;

    // nome: the window's component name ("FormAliquoteIva").
    TFormTabellaBase(QWidget* parent, const QString& nome);
    ~TFormTabellaBase() override;

    // Construction steps that reach the descendant: the table, placement, help
    // lines, field lengths, required-field colours, DopoCreazione,
    // AggiornaControlli, then ImpostaPulsanti.
    void Inizializza();

    // ---- virtual operations, in slot order ----
    virtual bool SalvaRecord(int modo); // 0 add, 1 modify, 2 delete
    virtual bool EliminaRecord();
    virtual bool ValidaRecord(int modo);
    virtual void AggiornaControlli();
    virtual void ImpostaPulsanti();
    virtual void DopoCreazione() {}
    virtual void AllaVisualizzazione() {}
    virtual void DopoVisualizzazione() {}
    virtual void AllaChiusura() {}
    virtual void StampaElenco();
    // Writes the table to its file; false, the user told why, when it was not
    // written. A row another program changed too is shown as the other left
    // it with what the user changed over it; after a restore replaced the
    // data, the user is offered to store the change in the restored data.
    virtual bool SalvaTabellaCorrente();
    virtual void RicaricaTabellaCorrente();
    virtual ElencoCampiObbligatori CampiObbligatori() { return {}; }
    virtual memtable::TnuvMemTable& Tabella() = 0;
    virtual std::string TitoloElenco() = 0;

    // "" when every required control holds a text, else the message for the first empty one.
    std::string ControllaCampiObbligatori();
    // The same, giving the first empty control too (null when none is empty).
    std::string ControllaCampiObbligatori(QWidget** vuoto);

    // The table shown, borrowed from the data module; set once by Inizializza.
    memtable::TnuvMemTable* TabellaCorrente = nullptr;
    db::TDataSource GridSource;

    widgets::TPanel* PnlFastHint;
    widgets::TFlatButton* BtnFastHint;
    widgets::TPanel* PnlLavoro;
    QWidget* BarraPulsanti;
    widgets::TRxSpeedButton* BtnRicercaLibera;
    widgets::TRxSpeedButton* BtnStampa;
    widgets::TRxSpeedButton* BtnImportaTabella;
    widgets::TRxSpeedButton* BtnEsportaTabella;
    components::TEventDBGrid* Grid;
    widgets::TPanel* PnlCampi;
    widgets::TPanel* PnlPulsanti;
    widgets::TLabel* LabelInfo;
    QToolButton* BtnEspandiHelper;
    widgets::TBitBtn* BtnAggiungi;
    widgets::TBitBtn* BtnAggiorna;
    widgets::TBitBtn* BtnElimina;
    QMenu* PopupImportaTabella;
    widgets::TMenuItem* PopupImportaDaZero;
    widgets::TMenuItem* PopupAggiungiInCoda;
    QMenu* PopupEsportaTabella;
    widgets::TMenuItem* PopEsportaCSV;
    widgets::TMenuItem* PopEsportaXLS;
    widgets::TMenuItem* PopEsportaHTML;
    QMenu* PopupStampa;
    widgets::TMenuItem* PopInviaStampante;
    widgets::TMenuItem* PopStampaTXT;
    widgets::TMenuItem* PopStampaRTF;
    widgets::TMenuItem* PopStampaCSV;
    widgets::TMenuItem* PopStampaHTML;
    support::TFormPlacement* FormPlacement;
    components::TMinModal* MinModal;

public slots:
    void BtnAggiungiClick();
    void BtnAggiornaClick();
    void BtnEliminaClick();
    void BtnRicercaLiberaClick();
    void BtnRicercaCampoClick();
    void BtnFastHintClick();
    void GridCellClick();
    void GridScrollVert();
    // The search window moved the data set of a grid.
    void RigaTrovata(QAbstractItemView* griglia);
    // Export and print commands of the list (FormTabellaBaseEsporta.cpp).
    void PopEsportaCSVClick();
    void PopEsportaXLSClick();
    void PopEsportaHTMLClick();
    void PopInviaStampanteClick();
    void PopStampaTXTClick();
    void PopStampaRTFClick();
    void PopStampaCSVClick();
    void PopStampaHTMLClick();

protected:
    // Makes a window of a descendant class and runs its construction steps; a
    // failure is reported as for every window and gives null. The caller shows it.
    template <class Finestra>
    static Finestra* CreaFinestra(Finestra*& globale, QWidget* parent, const char* fileSorgente)
    {
        Finestra* f = nullptr;
        try {
            f = new Finestra(parent);
            f->Inizializza();
            globale = f;
            QObject::connect(f, &QObject::destroyed, [&globale, f] {
                if (globale == f) globale = nullptr;
            });
            return f;
        } catch (const std::exception& e) {
            delete f;
            support::GestisciEccezione("Errore nella creazione della finestra.", e, "Create", __LINE__, fileSorgente, 1);
        }
        return nullptr;
    }

    // Helpers for the descendants' field panels: a label and a field placed
    // at a position of a group box (coordinates as on the designer's grid).
    static widgets::TLabel* Etichetta(QWidget* genitore, const QString& testo, int x, int y);
    // A field's search button ("BtnSrc_" and the field's name) at a position of
    // the field panel: the table window connects it and gives it its lens.
    static widgets::TSpeedButton* PulsanteCerca(QWidget* genitore, const char* campo, int x, int y);
    // A command of the descendant on the tool bar, after the table's own ones.
    widgets::TRxSpeedButton* AggiungiPulsanteBarra(const char* nome, const char* suggerimento);
    template <class Controllo>
    static Controllo* Campo(QWidget* genitore, const QString& nome, int x, int y, int larghezza, int altezza = 21)
    {
        auto* c = new Controllo(genitore);
        c->setObjectName(nome);
        c->setGeometry(x, y, larghezza, altezza);
        return c;
    }
    // Appends a row (mode 0) or edits the current one (1), writes the bound
    // controls into it, runs primaDelPost and posts; a value that does not
    // convert cancels the row (false, the reason on LabelInfo), an error while
    // posting cancels it and goes on to the caller.
    bool ScriviRiga(int modo, const std::function<void()>& primaDelPost);
    // A check of ValidaRecord that failed: the message in red on the
    // information line and the control at fault shown with the focus. False.
    bool RifiutaCampo(QWidget* controllo, const std::string& messaggio);
    // Names and titles the grid's columns (field, title); "" keeps the field's label.
    void ImpostaColonne(const std::vector<std::pair<std::string, std::string>>& colonne);

    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;
    void customEvent(QEvent* evento) override;

    // True while a refused save left the table on no row to act on (another
    // program deleted or renamed the row the fields show).
    bool CampiSuRigaScomparsa() const;

private:
    void CollegaEsportazioni();
    // The grid through the list engine to a file of that kind.
    void StampaSuFile(const char* tipo);
    // Runs an export command; an error it raises is reported to the user.
    template <class Comando>
    void EseguiEsportazione(const char* funzione, Comando&& comando);
    void GridKeyUp(int tasto);
    // The first control of the field panel that takes the keyboard, on the
    // first page when the fields sit on pages.
    QWidget* PrimoCampo() const;
    // The window's size grown to show every field the descendant placed.
    void MisuraPerICampi();
    void ImpostaOrdineTabulazione();
    // The fields show the other program's version of the refused row with
    // what the user changed over it (when the table is on that version); when
    // the table lost the row, the fields keep what was typed.
    void MostraCampiCambiati(const data::ETabellaCambiata& rifiuto);
    // False, the user told why, when a refused save left the table on no row
    // to act on (TDC::ControllaRigaCorrente): "Modifica" and "Elimina" would
    // act on the row under the cursor, another one.
    bool CampiSullaRigaCorrente();
    // The save met the data replaced by a restore (motivo says so): asks
    // whether the change goes into the restored data and stores it there for
    // the rest of the command; true when it was stored.
    bool OffriSalvataggioNeiDatiRipristinati(const std::string& motivo, const std::string& file);
    // Runs a command, writing an error it raises in red in LabelInfo; then the
    // controls show the current row again unless the command was a store.
    template <class Comando>
    void EseguiComando(Comando&& comando, bool ricarica = true);
    // Add (0) or modify (1): the required fields, then SalvaRecord.
    void Registra(int modo);
};

} // namespace masterdata
