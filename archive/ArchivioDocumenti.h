// The archive service: every stored document of the current company lives as
// one document file in the folder of its archive ("FT", "PV", "DT") and as one
// row of that archive's yearly index file (company folder + code + year +
// ".DAT"), whose rows TabellaFatture holds one year at a time. This service
// keeps the two in step: it selects the archive, loads and saves indexes, gives
// the next number, finds, opens, stores and deletes documents (renumbering the
// following ones on request), checks the date order of a series, rebuilds an
// index from the files, replicates a document and stores a handed-over one.
//
// Operations that change several files (saving, deleting, renumbering) either
// complete or put every file and table back as it was and raise or report.
// Every operation on a company's archive holds the lock of its folder
// (BloccoDitta), so another program on the same data folder waits for it.
// The archive manager window and the document core call this one object,
// a front over the parts that do each job: the index loaded (ElencoCaricato),
// the document files (FileDocumenti), the copies as read and their checks
// (CopieLette), the numbers and the date order (NumerazioneDocumenti) and the
// save (RegistrazioneDocumento); deletes, payments, rebuilds, replicas and
// hand-overs have files of their own.
#pragma once

#include "archive/BloccoDitta.h"
#include "archive/ContestoArchivio.h"
#include "archive/CopieLette.h"
#include "archive/ElencoCaricato.h"
#include "archive/FileDocumenti.h"
#include "archive/NumerazioneDocumenti.h"
#include "archive/RegistrazioneDocumento.h"
#include "documents/ServizioArchivio.h"
#include "platform/rtl/DateTime.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace data {
class TDC;
class TDwCliente;
} // namespace data
namespace db {
class TDataSet;
}
namespace memtable {
class TnuvMemTable;
}
namespace rtl {
class TStringList;
}

namespace archive {

// The eight totals of an index row, each at the totals' decimals.
struct TotaliDocumento {
    double imponibile = 0, sconto = 0, lordo = 0, contributi = 0, iva = 0, ritenuta = 0, enasarco = 0, totale = 0;
};
TotaliDocumento TotaliRigaDocumento(const db::TDataSet& dataSet);
// The same of a row whose stored amounts importo gives by field name.
TotaliDocumento TotaliDaImporti(const std::function<double(const char* campo)>& importo);

// A search on a table keyed by Fattura, Modificatore, Tipologia and Anno
// (TabellaAltroFatture, TabellaRiba); the found row becomes current, otherwise
// the position is kept.
bool TrovaDocumentoInTabella(db::TDataSet& tabella, int numero, const std::string& modificatore,
                             const std::string& parte, int anno);

class TArchivioDocumenti : public documents::IServizioArchivio {
public:
    explicit TArchivioDocumenti(data::TDC& dc);
    ~TArchivioDocumenti() override;
    TArchivioDocumenti(const TArchivioDocumenti&) = delete;
    TArchivioDocumenti& operator=(const TArchivioDocumenti&) = delete;

    // ---- archive selection ----
    const std::string& ArchivioCorrente() const { return contesto_.archivio; }
    int AnnoCorrente() const { return contesto_.anno; }
    std::string SelezionaArchivio(const std::string& nome) override;
    std::string SelezionaArchivioDaTipologia(const std::string& parte) override;
    // SelezionaArchivio, then the archive code: "FT", "PV" or "DT".
    std::string TipoArchivioDaNome(const std::string& nome);
    // The code of the current archive, without changing it.
    std::string CodiceArchivioCorrente() const;
    // The current company's folder of an archive, created when missing.
    std::string CartellaArchivio(const std::string& codice) const;

    // ---- yearly index ----
    std::string PercorsoElencoDocumenti(int anno, const std::string& codice) const;
    std::string PercorsoElencoArchivio(int anno) const;
    // Empties TabellaFatture and loads the year's index of the current archive
    // sorted on Fattura; a missing file is an empty index, a damaged one raises
    // and leaves the table empty. A save of the company stopped half way is
    // finished or undone first.
    void CaricaElencoDocumenti(int anno);
    // TabellaFatture holds the year's index of the current archive as its file
    // holds it now: read whole only when it is not the index loaded, otherwise
    // only the rows another program changed since, and not at all when none.
    // For the readers of the index: a whole load leaves the summary its writes
    // keep to the first write that follows.
    void PreparaElenco(int anno);
    // For a reader that wants the year's index of the current archive once:
    // when TabellaFatture holds that index, PreparaElenco, and true; else,
    // holding the company, a save stopped half way finished or undone, leggi
    // is given the index file's path to read it as it lies (the file may be
    // missing: an empty index), TabellaFatture is left as it is, and false.
    bool PreparaElencoOLeggiFile(int anno, const std::function<void(const std::string& percorso)>& leggi);
    // The number after the highest of the year's index, which TabellaFatture
    // then holds; an index already loaded and unchanged on disk is not read again.
    int ProssimoNumero(int anno) override;
    // The number a new document of that year is offered: the number after the
    // highest of its index, as the index's summary gives it when it holds
    // (SommarioElenco), without loading the index; otherwise as ProssimoNumero
    // gives it, the summary then stored for the next program started.
    int NumeroProposto(int anno);
    // Whether the index of the year last proposed holds a document of that
    // number and suffix. After a proposal from the summary, a number past the
    // highest the summary gives has none; any other is looked up in the
    // index, loaded then.
    bool NumeroPreso(int numero, const std::string& modificatore);
    // Writes TabellaFatture to the file of the company, archive and year it was
    // loaded for (the year given only when the service did not load it).
    void SalvaElencoDocumenti(int anno);
    // Writes the table as the year's index of the current archive, atomically.
    void SalvaTabellaElenco(memtable::TnuvMemTable& tabella, int anno);
    // Finishes or undoes a save or a delete of the current company that was
    // stopped half way (the program killed); true when there was one. The
    // linked tables an undone delete put back are loaded again. Every
    // operation that reads or writes an index calls it first.
    bool RecuperaSalvataggioInterrotto();
    // Clears Protetta of a stored document of the current archive and stores
    // its year's index; false when the index holds no such document.
    bool RendiModificabile(int numero, const std::string& modificatore, int anno);
    bool TrovaDocumento(int numero, const std::string& modificatore);
    bool TrovaAltroFattura(int numero, const std::string& modificatore, const std::string& parte, int anno);
    bool TrovaRiba(int numero, const std::string& modificatore, const std::string& parte, int anno);

    // ---- opening ----
    // Loads archive folder + name + ".pnt" into the two in-document tables, all
    // or nothing; a missing or damaged file is reported (level 1) and gives false.
    bool CaricaFattura(const std::string& nome);
    bool CaricaDocumento(int numero, const std::string& modificatore, const std::string& nome, rtl::TDateTime data);
    // CaricaDocumento, then the main window shows the document; the copy
    // shown (the index row its payment came from, the digest of its file) is
    // noted, for an edit of it to start from.
    bool ApriDocumento(int numero, const std::string& modificatore, const std::string& nome,
                       rtl::TDateTime data) override;

    // ---- document files ----
    // The document file's full path in the current archive; raises when the
    // recipient's name cannot be part of a file name.
    std::string PercorsoDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                  rtl::TDateTime data) const;
    void EliminaRigheVuote();
    // Writes the in-document tables as the document file; raises on failure.
    void SalvaFileDocumento(int anno, int mese, int giorno, int numero, const std::string& modificatore,
                            const std::string& nome);
    void SalvaFileDocumentoInData(rtl::TDateTime data, int numero, const std::string& modificatore,
                                  const std::string& nome);
    // Deletes the file of the indexed document of that key; nothing when there
    // is no row, no error when the file is already gone.
    void EliminaFileDocumento(int numero, const std::string& modificatore);
    // Deletes a document's file, row, mailing-date and bank-receipt rows and
    // saves its year's index and those tables; with
    // rinumera every later document of the same suffix moves down by one
    // (file, index row, mailing-date and bank-receipt rows). True when done;
    // otherwise everything is as it was and the user was told why. The delete
    // is journaled on disk: a kill at any point leaves, at the next opening,
    // either the old state or the new one. The main window closes the deleted
    // document, and shows a renumbered one under its new number.
    bool EliminaFattura(int numero, const std::string& modificatore, bool rinumera);

    // ---- saving (the document core's save) ----
    // Loads the index of the year of the document the in-document tables hold;
    // the edit starts from that document as it was shown (its row and file
    // as they were read when it was opened or stored), not as they stand now:
    // the save of the edit checks that copy (CopiaCambiata).
    void IniziaModifica(int anno);
    // The edited document's copy (noted when the edit began, otherwise the
    // row as the loaded index lists it) is checked, under the lock, against
    // the index of the year of the header's date (a stored document keeps its
    // year) and the document's file (CopiaCambiata); when another program
    // renumbered, changed, replaced or deleted it since, nothing is stored and
    // the save raises documents::EDocumentoCambiato, which says which and by
    // what.
    // The save is journaled on disk: a kill at any point leaves, at the next
    // opening, either the old state or the new one. A date of 0 (none) is
    // refused.
    // A new key (a new document, or one renumbered) that the index, read again
    // under the lock, already holds is stored over that row only when the user
    // agreed to replace that very row (ConfermaSovrascrittura); otherwise the
    // document takes the number after the index's highest, and the user is
    // told. A file under the document's name that is not the file of a row
    // the save replaces is never written over: the document then takes a
    // number whose name is free, as it does for a taken number. When the index
    // cannot be flushed after its bytes were written and the save stands
    // complete, the user is told that the document is stored and that the
    // disk reported an error. The user is told only once the lock is released.
    void RegistraDocumento(int vecchioNumero, const std::string& vecchioModificatore,
                           const documents::TAggregazioneImporti& totali, bool protetta) override;
    // The user agreed to store the document being composed in the company
    // that a restore replaced (ammessa), or withdrew: until the next save
    // ends, the archive works on the restored folder as it is, having
    // forgotten what it read of the old one. Everything else this program
    // does with the company is still refused.
    void AmmettiDittaRipristinata(bool ammessa);
    // The user agreed that the document being composed replaces the loaded
    // index's row of that number and suffix, as the row stands now. A number
    // below 0, or no such row, withdraws the agreement; the next save uses it
    // and withdraws it.
    void ConfermaSovrascrittura(int numero, const std::string& modificatore);

    // ---- payment ----
    // The paid flag and the date of payment (none: cleared) of a stored
    // document of the current archive, in its index row and in the header of
    // its document file, journaled as a save is: a kill at any point leaves
    // the two agreeing. The row is found again in the index as its file holds
    // it now; true when stored. False, with the user told why, when the row
    // is gone or was changed by another program. A document file that cannot
    // be read (the user is told) leaves the payment in the index alone. The
    // document shown in the main window stays in the in-document tables, paid
    // as well when it is the document paid.
    bool RegistraPagamento(int numero, const std::string& modificatore, bool pagato, std::optional<double> data);

    // ---- date order of a series ----
    // The number of the first lower-numbered document of the suffix dated after
    // the date (that row stays current), or -1 (position kept).
    int PrimoDocumentoPosteriore(int numero, const std::string& modificatore, rtl::TDateTime data);
    // Asks the user when a lower-numbered document of the suffix is dated
    // after the date. When TabellaFatture does not hold the date's year, its
    // index's summary answers for a number past the highest (as it stands
    // now, whatever another program stored), and the index is loaded only
    // when the summary cannot answer.
    bool VerificaProgressivita(int numero, const std::string& modificatore, rtl::TDateTime data) override;

    // ---- a document handed over by another program ----
    // The argument is the lines file, "%$%" and the header file, optionally in
    // double quotes. Both files are checked and read before anything is
    // stored; true when the document was stored and opened. A refusal is shown
    // to the user and changes nothing.
    bool ImportaFattura(const std::string& argomento);

    // ---- index rebuild from the document files ----
    bool RicostruisciElencoDocumenti(const std::string& codice, int anno);
    // True when the rebuilt index is to be written (asks the user when files
    // were left out; offers to save the error list). Asked, as every question
    // of the rebuild, with the company released; the rebuilt index is written
    // only when the folder still holds the files it was read from, and the
    // user told of the success after it is written.
    bool ConfermaRicostruzione(const rtl::TStringList& errori);

    // ---- replication of the document on screen ----
    // The entries a replication would create, as the confirmation lists them.
    std::vector<std::string> VociReplica(const std::vector<const data::TDwCliente*>& clienti, rtl::TDateTime data);
    bool ConfermaReplica(const std::vector<const data::TDwCliente*>& clienti, rtl::TDateTime data);
    bool ReplicaDocumenti(const std::vector<const data::TDwCliente*>& clienti, rtl::TDateTime data);
    bool ReplicaDocumento(const data::TDwCliente& cliente, rtl::TDateTime data, bool mostra, bool verifica);

    // ---- what the windows provide ----
    // True when the main window is the active window (imports run only then).
    std::function<bool()> FinestraPrincipaleAttiva;
    // The check-list confirmation: caption, notice, entries (all locked ticked);
    // returns the entries still ticked, none when cancelled.
    std::function<std::vector<std::string>(const std::string& didascalia, const std::string& avviso,
                                           const std::vector<std::string>& voci)>
        ConfermaElementi;
    // The progress window: its caption, label, position and maximum; a
    // negative position closes it. It lets pending window messages run.
    std::function<void(const std::string& didascalia, const std::string& etichetta, int posizione, int massimo)>
        Progresso;
    // Asked between the files of the index rebuild: true when the user has
    // stopped it (closed its progress window).
    std::function<bool()> Interrotto;
    // Called between the steps of a save, a delete and a renumbering with the
    // step's name; a throw from it fails the operation there (tests inject
    // faults through it).
    std::function<void(const std::string& passo)> OnPasso;
    // How long an operation waits for another program that holds the company.
    std::chrono::milliseconds AttesaDitta = AttesaDittaInUso;
    // The most bytes of index rows a save writes out to change the index in
    // place (the rows it leaves as they are are copied, whatever their size),
    // and the rows from the end within which a row that changes length finds
    // one as long to take its place.
    std::size_t MassimaModificaElenco = 64 * 1024;

private:
    // Aliases the files of the service's other jobs use.
    BloccoDitta Blocca(UsoDitta uso = UsoDitta::Scrittura) const { return contesto_.Blocca(uso); }
    void Passo(const std::string& nome) const { contesto_.Passo(nome); }
    std::string CartellaDitta() const { return contesto_.CartellaDitta(); }
    std::string DittaCorrente() const { return contesto_.DittaCorrente(); }
    std::string Relativo(const std::string& percorso) const { return contesto_.Relativo(percorso); }
    // The payment of the current index row stored in its document file (read
    // through the in-document tables) and in the index as one journaled save.
    // A document file that cannot be read leaves the payment in the index
    // alone. Gives what the user is to be told once the company is released
    // (that failure, a disk error after the save), empty when nothing.
    std::function<void()> ScriviPagamento(int numero, const std::string& modificatore, bool pagato,
                                          std::optional<double> data, int anno, const std::string& file);
    // Moves the mailing-date and bank-receipt rows of a renumbered document.
    bool SpostaRigheCollegate(memtable::TnuvMemTable& tabella, int da, int a, const std::string& modificatore,
                              int anno, bool elimina);
    // Moves the later index rows of the suffix (and their linked rows) down by
    // one number and gives their file renames, in the order they are to run;
    // raises when a file is missing or a new name is taken by another file.
    std::vector<std::pair<std::string, std::string>> RinumeraSeguenti(int numero, const std::string& modificatore,
                                                                      int anno, const std::string& eliminato,
                                                                      bool& collegateCambiate);
    // A linked table's file (by its name), and the linked tables loaded again
    // when their files (relative to the company folder) are among those given.
    std::string FileTabellaCollegata(const char* nome) const;
    void RicaricaTabelleCollegate(const std::vector<std::string>& file);
    // After a delete of that number (rinumera: the later ones moved down), the
    // document the main window shows is closed when it was the deleted one, or
    // opened again under its new number.
    void SeguiDocumentoInVista(int eliminato, const std::string& modificatore, int anno, bool rinumera);

    data::TDC& dc_;
    // The service's jobs, each in its own file: what they share, the index
    // loaded, the document files, the copies as read and their checks, the
    // numbers and the date order, and the save.
    ContestoArchivio contesto_;
    ElencoCaricato elenco_;
    FileDocumenti documenti_;
    CopieLette copie_;
    NumerazioneDocumenti numerazione_;
    RegistrazioneDocumento registrazione_;
};

// The program's one archive service (the storage of the archive manager
// window), made at start-up; null before. Making the service registers it as
// the document core's archive; destroying it clears both.
extern TArchivioDocumenti* ArchivioDocumenti;

} // namespace archive
