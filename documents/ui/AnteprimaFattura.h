// TFormAnteprimaFattura, the program's main window and hub: it shows the
// current document as a print preview, the status bar (mail queue, update
// status, branding, current company) and the tool bars, main menu and pop-up
// menus that reach every other window. Built once after the data module, it
// lives for the whole run; closing it, after the user confirms, ends the program.
//
// The window binds controls and runs the command table; what it decides
// without controls lives in documents/FinestraPrincipale.h, the document view
// in documents/VistaDocumento.h.
#pragma once

#include "documents/CodaMail.h"
#include "documents/EsportazioneDocumento.h"
#include "documents/FinestraPrincipale.h"
#include "documents/ui/ServiziProgramma.h"
#include "Support/IExceptSender.h"
#include "platform/rtl/StringList.h"
#include "services/ui/ComandiServiziFinestra.h"

#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QSplitter;
class QToolBar;
class QToolButton;

namespace archive {
class TArchivioDocumenti;
}
namespace data {
class TDwCliente;
struct DittaRitrovata;
}

namespace os {
class RifiutoMessaggi;
}
namespace report {
class TrpPreview;
struct TrpExportOptions;
}
namespace support {
class TFormPlacement;
class TSimpleDictionary;
class TStileMenu;
}
namespace widgets {
class TFlatButton;
class TFlatPanel;
class TFlatSpeedButton;
class TLabel;
class TMenuItem;
class TPanel;
}

namespace documents {

class TAnteprimaDocumento;
class TComposizione;
class PassaggiInAttesa;
class TPannelloAppunti;
class TPannelloStatoServizi;
class TStileMenuIcona;
class TVistaDocumento;
namespace ui {
class TComposizioneFinestre;
}

class TFormAnteprimaFattura : public QMainWindow, public services::FinestraServizi {
    Q_OBJECT
public:
    // Construction in the specified order, then FormCreate. The data module
    // must exist.
    explicit TFormAnteprimaFattura(QWidget* parent = nullptr);
    ~TFormAnteprimaFattura() override;

    // ---- state read by the other windows ----
    const ImpostazioniFinestra& Impostazioni() const { return impostazioni_; }
    const std::string& Lingua() const { return lingua_; }
    TVistaDocumento& Vista() { return *vista_; }
    // Set by the backup import before it closes the window: no question then.
    bool ChiudiSenzaChiedere = false;
    // Set after a restore replaced the data on disk: the close saves nothing
    // held in memory (mailing dates, window placement) over the restored files.
    bool DatiRipristinati = false;
    // What the backup and import commands of services/ui ask of the window.
    QWidget& FinestraComandi() override { return *this; }
    void ChiudiSenzaDomanda(bool datiRipristinati) override;

    // ---- start ----
    // The after-show step: version, empty layout, update check, tip of the
    // day, the first company (or the question for one), the periodic backup.
    void OnAfterShow();
    void LeggiImpostazioni();
    // An argument of this start or one handed over by a later start: the
    // document text of a "PENNAVERDE_OPEN_THIS_FATTURA:" argument (blanks and
    // quotes removed) goes to ImportaDocumento, with the window brought to the
    // front, once the window's event loop runs with no other window of the
    // program open above it (PassaggiInAttesa); any other argument is ignored.
    void ApriDocumentoEsterno(const std::string& argomento);
    // The hand-off arguments of this start: stored one after the other from
    // the event loop once the window is shown and its after-show step is done
    // (the company chosen, its questions answered).
    std::vector<std::string> DocumentiDaAprire;
    // Stores and shows a handed-over document given its document text (the
    // archive's import, which checks both files and reports a refusal).
    std::function<void(const std::string& testo)> ImportaDocumento;
    // Hands the documents to the archive's import, which stores one only while
    // no other window of the program stands before this one (no dialog or
    // wizard step open); another program's window in front does not count.
    void CollegaImportazione(archive::TArchivioDocumenti& archivio);
    // What other windows and services provide, each set by them when they
    // come: the company table window (it returns when closed) and the tip of
    // the day (given whether it is the one shown at start). The update check
    // (it reports through MostraStatoAggiornamenti) and the periodic backup
    // question, last step of the after-show step, are FinestraServizi's.
    std::function<void()> ApriTabellaDitte;
    // The customers a document is replicated to, picked in the registry's
    // list (none when cancelled).
    std::function<std::vector<std::unique_ptr<data::TDwCliente>>()> ScegliClienti;
    std::function<void(bool avvio)> OnSuggerimenti;
    // The archive's and the registries' windows of the composition, set by
    // the program before the first document is composed.
    ui::FinestreProgramma FinestreComposizione;

    // ---- companies and branding ----
    void CaricaMenuAziende() override;
    void SelezionaAziendaIniziale();
    // "Ditta" and "&Aziende": the company table window on the table as its
    // file holds it now, then the company menu anew and the company that was
    // current, found again by its short name (SeguiAziendaCorrente).
    void BtnDittaClick();
    void SelezionaAzienda(const std::string& nomeBreve);
    void ChiediNuovaAzienda();
    void CaricaColori();
    const ColoriFinestra& Colori() const { return colori_; }
    const Personalizzazione& Personalizzazioni() const { return personalizzazione_; }
    // The company shown in the status bar ("" when none).
    std::string AziendaCorrente() const;

    // ---- help and update status ----
    // The update panel for a check's result; a given description (what the
    // check found, naming the address asked) replaces the result's own text.
    void MostraStatoAggiornamenti(int codice, const std::string& descrizione = {}) override;
    void AvviaControlloVersione();

    // ---- mail queue (AnteprimaFatturaMail.cpp) ----
    // The queue's own operations, for the mail thread and the other windows.
    TCodaMail& CodaMail() { return coda_; }
    void MostraStatoServizi(const std::string& testo, int colore) { coda_.MostraStatoServizi(testo, colore); }
    void RegistraInvioMail(const TStrutturaMail& mail) { coda_.RegistraInvioMail(mail); }
    void AggiornaCodaMail() { coda_.AggiornaCodaMail(); }
    void AccodaMail(std::unique_ptr<TStrutturaMail> mail) { coda_.AccodaMail(std::move(mail)); }
    const std::string& PasswordMail() { return coda_.PasswordMail(); }
    std::unique_ptr<rtl::TStringList> ElencoStatoCoda() const { return coda_.ElencoStatoCoda(); }
    void EliminaAllegatiCoda() { coda_.EliminaAllegatiCoda(); }
    // An assistance item: a request to the hint's address and subject,
    // handed to Assist by a sender made for this click.
    void PopAssistClick(const std::string& suggerimento);
    // Reads the mail settings again into the queue.
    void LeggiImpostazioniMail();
    // Shows the list of the queued mails and their states.
    void LedDblClick();
    // ---- settings and export of the shown document (AnteprimaFatturaImpostazioni.cpp) ----
    // The settings editor on a section ("" the first); afterwards the window's
    // settings, the decimals and the mail settings are read anew.
    void MostraImpostazioni(const std::string& sezione);
    // Asks for a file and writes the shown document through the item's filter;
    // nothing when no document is shown. The "(Opzioni avanzate)" entry of the
    // dialog asks for the filter's options first (ChiediOpzioniEsportazione).
    void EsportaConFiltro(const VoceEsportazione& voce);
    // Asks for a file and writes the shown document's pages as pictures in the
    // item's format; nothing when no document is shown.
    void EsportaImmagine(const VoceEsportazioneImmagine& voce);
    // The options window of a report filter, run modally: the options chosen,
    // null for the filter's defaults (no window for it, or cancelled). Set by
    // the program.
    std::function<std::unique_ptr<report::TrpExportOptions>(const std::string& classeFiltro)>
        ChiediOpzioniEsportazione;
    // "Autore" and "Donazioni": the about box, set by the program.
    std::function<void()> ApriAboutBox;

    // ---- notes and reminders panel (AnteprimaFatturaAppunti.cpp) ----
    // Refills the notes list and arms today's reminders; at creation and after
    // every company switch.
    void AggiornaElencoAppunti();
    void MostraPannelloAppunti(bool visibile);
    // "Appunti e note": shows the panel when hidden, hides it otherwise.
    void PopAppuntiNoteClick();

    // ---- commands ----
    // Enables or disables every control and menu item.
    void AbilitaTutto(bool abilitato);
    // The backup-only mode of a declined upgrade.
    void AttivaModalitaSoloBackup();

    // ---- composition (AnteprimaFatturaComposizione.cpp) ----
    // The composition of new and edited documents, made on first use over the
    // program's archive service.
    TComposizione& Composizione();
    void NuovoDocumentoVuoto(const std::string& nomeTipo);
    void NuovoDocumentoDaModello(const std::string& nomeModello);
    void PopupModificaClick();
    void PopupSproteggiDocClick();
    // Replicates the shown document to the customers picked, on a chosen date.
    void PopReplicaDocumentoClick();
    void PopupChiudiClick();
    // A new document asked for from the customer registry's card starts
    // for that customer (AnteprimaFatturaClienti.cpp).
    void NuovoDocumentoPerCliente(const support::TSimpleDictionary& richiesta);
    // A company renamed in the company table: the current one stays current
    // under its new name.
    void AziendaRinominata(const std::string& vecchio, const std::string& nuovo);

    // ---- controls, by their names ----
    QMenuBar* MainMenu;
    QToolBar *BarraPulsantiFattura, *BarraPulsantiStampa;
    widgets::TFlatSpeedButton *BtnNuovo, *BtnModifica, *BtnCarica, *BtnDitta, *BtnClienti, *BtnArticoli,
        *BtnImpostazioni, *BtnModificaReport, *BtnInterfacciaCSV, *BtnStatistiche, *BtnRiepilogo, *BtnAliquoteIva,
        *BtnContributi;
    widgets::TFlatSpeedButton *BtnStampa, *BtnImpostaStampa, *BtnZoomIn, *BtnNormalZoom, *BtnZoomOut, *BtnPageLeft,
        *BtnPageRight, *BtnRicerca, *BtnEsportaPdf;
    QComboBox* EditStile;
    widgets::TPanel* EditPagina;
    QLineEdit* EditRicerca;
    widgets::TFlatButton* BtnEsportaDocumento;
    report::TrpPreview* ReportPreview;
    QSplitter* AppuntiSplitter;
    TPannelloAppunti* PannelloAppunti;
    widgets::TFlatSpeedButton *BtnAggiungiAppunto, *BtnEliminaAppunto, *BtnModificaAppunto, *BtnSvuotaAppunti,
        *BtnScegliData;
    widgets::TLabel *LblAzienda, *LblCustom, *LblAggiornamenti;
    // The mail queue's message and lights (StatusMessage, LedYellow, LedRed, LedGreen).
    TPannelloStatoServizi* PnlResizeStatusMessage;
    widgets::TFlatButton* BtnAnnullaOperazione;
    widgets::TFlatPanel *PnlAziende, *BtnAggiornamenti;
    widgets::TPanel *PnlCntAziende, *PnlCustomContainer, *PnlCustom, *PannelloAggiornamenti, *PnlStatus;
    QMenu *PopupMenu, *PopupNuovoDocumento, *PopupModificaDocumento, *PopupEsportaStampa, *PopMenuAziende,
        *PopupStile, *PopupFatturaDaModello, *PopWeb, *PopAssistenza, *MenuDocumenti;

public slots:
    void BtnNuovoClick();
    void BtnModificaClick();
    void BtnEsportaDocumentoClick();
    void BtnRicercaClick();
    void PnlAziendeClick();
    void LblCustomClick();
    void LblAggiornamentiClick();
    void GuidadiPennaverdeLite1Click();
    void PopEsciClick();
    void PopupInviaDocumentoClick();

protected:
    void showEvent(QShowEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* oggetto, QEvent* evento) override;

private:
    // Construction (AnteprimaFattura.cpp).
    void CreaBarre();
    void CreaPannelli();
    void CreaBarraStato();
    void FormCreate();
    void ImpostaImmaginiPulsanti();
    void ApplicaLingua();
    bool FormCloseQuery();
    void FormClose();
    // The mail queue's thread, settings and certificate question; at close,
    // the wait for a running send and the release of the mail library.
    void CollegaMail();
    void ChiudiMail();
    // Frees the sender of reports and clears its registration.
    void LiberaSender();
    // Menus and the command table (AnteprimaFatturaComandi.cpp).
    void CreaMenu();
    void CreaMenuDinamici();
    void CaricaMenuModelli();
    void ImpostaImmaginiMenu(QMenu* menu, bool primoLivello);
    void ApplicaStiliMenu();
    void CollegaComandi();
    void AbilitaSolo(const std::vector<std::string>& voci, const std::vector<QWidget*>& controlli);
    widgets::TMenuItem* Voce(QMenu* menu, const char* nome, const char* didascalia, int tag);
    QMenu* Sottomenu(QMenu* menu, const char* nome, const char* didascalia, int tag);
    // Companies, branding, help (AnteprimaFatturaAziende.cpp).
    // The current company found again in the company table read from its
    // file again: another program may have renamed it, and the renamed
    // company is opened with a word to the user, or deleted it, and the user
    // is told and asked whether to open the first company.
    data::DittaRitrovata SeguiAziendaCorrente();
    // No company open: only what a start without companies allows.
    void SenzaAzienda();
    // The current company renamed by another program while a document is
    // composed: the renamed company is opened, the in-document tables kept
    // as typed; false when the table names no rename of it.
    bool ApriDittaRinominata();
    void CaricaPersonalizzazione();
    void ColoraPulsanti(QWidget* contenitore);
    void CaricaVociWeb();
    void CaricaVociAssistenza();
    void ProcessHints(bool avvio);
    void CollegaComandiImpostazioni();
    void CreaPannelloAppunti();
    // The export items of the shown document (AnteprimaFatturaEsportazione.cpp).
    void CollegaComandiEsportazione();

    TCodaMail coda_;
    // The error entry's sender of reports, registered while the window lives.
    std::unique_ptr<support::IExceptSender> sender_;
    bool primoShow_ = true;
    // True while the window offers only what a start without companies allows;
    // the first company selected by any path enables the rest.
    bool senzaAzienda_ = false;
    std::string lingua_;
    ImpostazioniFinestra impostazioni_;
    ColoriFinestra colori_;
    support::TColor coloreAzienda_ = ColoreAziendaPredefinito;
    Personalizzazione personalizzazione_;
    std::unique_ptr<TVistaDocumento> vista_;
    std::unique_ptr<ui::TComposizioneFinestre> composizione_;
    TAnteprimaDocumento* anteprima_ = nullptr;
    support::TFormPlacement* formPlacement_ = nullptr;
    support::TStileMenu* stileMenu_ = nullptr;
    TStileMenuIcona* stilePopup_ = nullptr;
    TStileMenuIcona* stileEsporta_ = nullptr;
    TCartellaEsportazione cartellaEsportazione_;
    PassaggiInAttesa* passaggi_ = nullptr;
    // From the close on, the documents later starts hand over are refused.
    std::unique_ptr<os::RifiutoMessaggi> chiusura_;
};

// The main window of the running program; null before it is made and after.
extern TFormAnteprimaFattura* FormAnteprimaFattura;

} // namespace documents
