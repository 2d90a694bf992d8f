// TDC, the program's one data module: created before any window, destroyed
// after the last. It owns the 33 memory tables the windows share (built from
// the registry in StruttureTabelle.h), the data sources that bind them to
// controls, the report data sets that layouts name, and the one binary format
// SaveFormat through which every table file is read and written. Windows reach
// it through the global DC.
//
// Table files: a table lies in the shared table folder ("Data" below the shared
// data folder) or in the current company's folder below it, by the registry's
// rule; the current company is the current row of TabellaDitta. Every path
// that takes a company or a customer name passes the program's name check, so
// no name can lead outside its folder.
#pragma once

#include "data/DittaInUso.h"
#include "data/SupportDB.h"
#include "masterdata/DepositoTabelle.h"
#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "platform/db/DataSource.h"
#include "platform/report/prepare/TrpDataSet.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace os {
class BloccoCartella;
}
namespace rtl {
class TStringList;
}

namespace data {

class TContesto;
struct DefinizioneTabella;
struct RigaContesa;

// A table file that could not be read while the company's tables were loaded.
struct ErroreCaricamento {
    std::string tabella;   // "TabellaClienti"
    std::string file;      // the full path
    std::string messaggio; // the reader's message
};

class TDC : public masterdata::DepositoTabelle {
public:
    // Builds every table, source and report data set, then sets up the
    // configuration objects ("Ventoblu\Pennaverde3") and the shared data folder.
    // The program folder is the executable's unless given.
    explicit TDC(const std::string& cartellaProgramma = {});
    // Frees what the data module made itself; no table is saved.
    ~TDC();
    TDC(const TDC&) = delete;
    TDC& operator=(const TDC&) = delete;

    // The create event, run once right after the constructor: the stored-data
    // version check with its two questions and, when confirmed, the upgrade of
    // every stored table; then the company table from the shared table folder
    // (not when the upgrade was declined). A company table that cannot be read
    // is reported and left empty.
    void DCCreate();

    // ---- stored-data version and upgrade (AggiornamentoDati.cpp) ----
    // The program's arguments (the first is the program itself) that the
    // forced upgrade is read from.
    std::vector<std::string> Argomenti;
    // Told each step of a long upgrade: text, position, maximum.
    std::function<void(const std::string&, int, int)> OnAvanzamento;

    // True while an interrupted upgrade is pending or the stored data is older:
    // the version kept with the data says so, or, for data written before it
    // was kept, a table file of an earlier structure.
    bool VerificaVersioneDatabase();
    bool StrutturaDatiPrecedente();
    // The company table, the registries and the yearly indexes, by file name
    // (the indexes by wildcard), that the upgrade brings to the program's
    // structure.
    std::vector<std::pair<const char*, memtable::TnuvMemTable*>> TabelleAggiornate();
    // True when an argument "FORCE_DATA_UPDATE:" is followed by exactly "1".
    bool ForzaAggiornamentoDati() const;
    bool ConfermaAggiornamento() const;
    // Upgrades the company table, each company's tables, yearly indexes and
    // documents, then the shared tables, and stores the data version; a failure
    // is shown and leaves the stored version as it was.
    void AggiornaTabelle();
    void AggiornaTabelleDitta(bool condivisa);
    // Adds the failures to errori when given; else writes them as "import.err".
    void ConvertiArchiviDitta(rtl::TStringList* errori = nullptr);
    void AggiornaCampioneStampaArticoli();
    void SalvaCampioneStampaArticoli();
    // The data version, in the user's settings and with the data.
    void SalvaVersioneDatabase();
    void ImpostaAggiornamentoInCorso(bool inCorso);
    // Copies BancaAppoggio into ModalitaPagamento where the latter is empty, in
    // the shared customer file and in every company's.
    void ConvertiModalitaPagamento();
    void ConvertiFileClienti(const std::string& percorso);

    // ---- tables, in the data module's order ----
    memtable::TnuvMemTable TabellaArticoliInFattura, TabellaClienti, TabellaClienteInFattura, TabellaDitta,
        TabellaFattureReport, TabellaArticoli, TabellaFatture, TabellaStampaArticoli, TabellaContributi,
        TabellaFattureFiltrate, TabellaMastrino, TabellaRiepilogo, TabellaAppunti, TabellaRiepilogoIva,
        TabellaAliquoteIva, TabellaRiepilogoContributi, TabellaDettaglioCalcolo, TabellaAltroFatture,
        TabellaUnitaMisura, TabellaDiciture, TabellaCommenti, TabellaFiscaleClienti, TabellaDocumenti,
        TabellaDocumentiFiltrati, TabellaRiba, TabellaFormati, TabellaTipologieDocumenti, TabellaRibaDebitore,
        TabellaRibaCreditore, TabellaClientiFiltrati, TabellaGruppiClienti, TabellaGruppi, TabellaTrasporto;

    // ---- data sources ----
    db::TDataSource SourceArticoliInFattura, SourceClienti, SourceClienteInFattura, SourceDitta,
        SourceFattureReport, SourceArticoli, SourceFatture, SourceStampaArticoli, SourceContributi,
        SourceFattureFiltrate, SourceMastrino, SourceRiepilogo, SourceAliquoteIva, SourceDettaglioCalcolo,
        SourceDocumenti, SourceDocumentiFiltrati, ScrClientiFiltrati;

    // The one format of table files and document entries.
    memtable::TnuvBinaryStreamFormat SaveFormat;

    // The data module's print context "ContestoStampa", made with it and freed
    // (LiberaContesto) when it is destroyed.
    TContesto* ContestoStampa = nullptr;

    unsigned IdMessaggioApriFattura = 0;
    unsigned IdMessaggioAggiornaTabella = 0;
    bool AggiornamentoRifiutato = false;
    // The built-in field names of the two in-document tables (before any
    // user-defined field), and the unit codes of TabellaUnitaMisura.
    rtl::TStringList* CampiArticoliInFattura = nullptr;
    rtl::TStringList* CampiClienteInFattura = nullptr;
    rtl::TStringList* ElencoUnitaMisura = nullptr;

    // ---- lookup by name ----
    memtable::TnuvMemTable* Tabella(std::string_view nome);
    db::TDataSource* Sorgente(std::string_view nome);
    // The report data sets, found by name without case.
    const report::TrpDataSetList& ReportDataSets() const { return reportDataSets_; }

    void RegistraMessaggi();
    // Published for the update message; they do nothing.
    void LoadTabellaArticoli() {}
    void LoadTabellaClienti() {}
    // Copies the user-defined ("CstPn_") fields that both sets have: booleans as
    // booleans, the rest as text. The target must be editing or inserting.
    static void CopiaCampiPersonalizzati(const db::TDataSet& sorgente, db::TDataSet& destinazione);

    // ---- table files (TabelleFile.cpp) ----
    // How long a table save waits for another program that holds the table's folder.
    std::chrono::milliseconds AttesaTabelle{5000};
    // True unless TabellaDitta has a field "Cnd" + nome that is true for the
    // current company.
    bool TabellaCondivisa(const std::string& nome) const;
    std::string CartellaTabelle(bool condivisa, const std::string& sottocartella);
    // Raises rtl::Exception with the user's message when the company name cannot
    // name a folder.
    std::string CartellaDatiDitta(bool condivisa, const std::string& sottocartella, const std::string& ditta);
    std::string CartellaArchivio(const std::string& codice);
    // The table file's path (".DAT"); the name may be a pattern ("FT*").
    std::string PercorsoTabella(bool condivisa, const std::string& nome);

    void CaricaTabellaDaFile(bool condivisa, db::TDataSet& tabella, const std::string& sottocartella,
                             const std::string& file, const std::string& ordinamento,
                             const std::string& estensione);
    void CaricaTabellaDat(bool condivisa, db::TDataSet& tabella, const std::string& sottocartella,
                          const std::string& file);
    void CaricaTabellaOrdinata(bool condivisa, db::TDataSet& tabella, const std::string& sottocartella,
                               const std::string& file, const std::string& ordinamento);
    // Reloading and saving find the table's file where the registry puts it
    // (TabellaRiba in the company folder, TabellaFiscaleClienti beside the
    // customers); other file names follow TabellaCondivisa.
    void RicaricaTabella(db::TDataSet& tabella, const std::string& sottocartella, const std::string& file) override;
    // A save holds the lock of the table's folder and is refused (EDittaInUso
    // with the user's message) when another program holds it, or when a restore
    // replaced the folder since this program first met it. A table file that
    // another program wrote since this one read it is read again: this
    // program's changes go into it field by field, every field and row it did
    // not change keeping the file's value (FusioneTabella.h), and the table
    // then holds the file as written, in the file's structure; where both
    // changed a field, nothing is written, the table holds the file as the
    // other left it and ETabellaCambiata says which rows
    // (SalvataggioTabelle.cpp).
    void SalvaTabellaSuFile(bool condivisa, db::TDataSet& tabella, const std::string& sottocartella,
                            const std::string& file, int salva);
    // Whether a table save may go into a folder that a restore replaced since
    // this program read it: the user chose to store what was typed in the
    // restored data. The restored file then takes this program's changes of
    // the table (the rows added, and the fields changed since the read), a
    // changed row going over the row of its key there, or as a new row.
    void AmmettiDatiRipristinati(bool ammessi);
    void SalvaTabella(db::TDataSet& tabella, const std::string& sottocartella, const std::string& file, int salva);
    // A row of a table whose rows follow a stored document by its number
    // (mailing dates, bank receipts) was written for this document, as the
    // user saw it: until the table is saved or read again, its save checks in
    // the year's index that the number still names that document, and is
    // refused, naming the document, when another program's delete took the
    // document away or gave it another number.
    struct DocumentoVisto {
        std::string tipologia;
        int numero = 0;
        std::string modificatore;
        int anno = 0;
        rtl::TDateTime data = 0;
        std::string denominazione;
    };
    void NotaDocumentoVisto(db::TDataSet& tabella, DocumentoVisto documento);
    // Whether the table holds exactly what this program last read from its
    // file or wrote there (an empty table for no file): a save would change
    // nothing. False for a table whose file is not followed.
    bool TabellaComeLetta(db::TDataSet& tabella);
    // After a refused save the table holds its file as another program left
    // it, the cursor on that program's version of the refused row, or on
    // another row when the file no longer holds it (deleted or renamed).
    // Until the cursor moves, or a window tells that the user chose the row
    // under it (RigaScelta), no row is edited or deleted but that version:
    // Edit and Delete raise ERigaNonScelta, so that a command acting on the
    // current row never writes into another row, from whatever window or
    // step it comes (SalvataggioTabelle.cpp).
    // Raises ERigaNonScelta when the current row is not the one to act on.
    void ControllaRigaCorrente(db::TDataSet& tabella) const;
    // The row under the cursor is the one a window shows the user: commands act on it.
    void RigaScelta(db::TDataSet& tabella);
    // While it lives, code walks the table's rows (and changes them) as none
    // of the user's commands does: the cursor then comes back to its row, and
    // the row left to act on after a refused save stays the one to act on.
    class GiroSenzaScelta {
    public:
        explicit GiroSenzaScelta(db::TDataSet& tabella);
        ~GiroSenzaScelta();
        GiroSenzaScelta(const GiroSenzaScelta&) = delete;
        GiroSenzaScelta& operator=(const GiroSenzaScelta&) = delete;

    private:
        db::TDataSet& tabella_;
        db::TDataSet::TDataSetNotifyEvent modifica_, eliminazione_, spostamento_;
        std::optional<PosizioneSalvata> posizione_;
    };
    // The rows the table holds now beyond its file as read were made in
    // memory by a window and typed by nobody (built-in defaults): a save that
    // meets another program's file counts them as rows of every version,
    // never as this program's additions.
    void NotaRighePredefinite(db::TDataSet& tabella);
    // The table as its windows name it ("Unità di misura"); else its file's name.
    std::string TitoloTabella(const db::TDataSet& tabella, const std::string& file) const;
    // A table whose rows own rows of other tables (a customer's bank data).
    // While the hold lives, a save of the table (SalvaTabellaSuFile,
    // SalvaTabella) writes the other tables with it, as one, under the locks
    // of all their folders: each is written as its own save writes it, and
    // when one is refused or fails, the files written before it are put back
    // as they were and the error goes on to the caller: nothing of the group
    // is written. After a refusal (ETabellaCambiata, naming the contested
    // rows of every table of the group) every table of the group holds its
    // file as it is now; after another failure the tables keep what this
    // program changed, as a failed save leaves a table. A row of
    // the other tables belongs to the row of the table of the same key: one
    // changed here whose owner the file no longer holds is refused (the other
    // program deleted or renamed it); the rows of an owner this program
    // renamed or deleted go with it. A journal in the folder lets the next
    // program at the folder put back a group a kill left half written
    // (SalvataggioInsieme.cpp, GiornaleInsieme.h).
    struct TabellaCollegata {
        db::TDataSet* tabella;
        std::string sottocartella, file;
    };
    class TabelleInsieme {
    public:
        TabelleInsieme(TDC& dc, db::TDataSet& tabella, std::vector<TabellaCollegata> collegate);
        ~TabelleInsieme();
        TabelleInsieme(const TabelleInsieme&) = delete;
        TabelleInsieme& operator=(const TabelleInsieme&) = delete;

    private:
        TDC& dc_;
        const db::TDataSet* tabella_;
    };
    // Writes a copy of a table (its rows under a new field list) over that
    // table's file, where the table's own save would write it; refused as that
    // save is when the table's file could not be read, when another program
    // holds its folder or a restore replaced it. Rows another program wrote
    // since the table was read are read first; when that program changed the
    // table's fields meanwhile, nothing is written (rtl::Exception: the
    // table holds the new fields, the operation is to be made again)
    // (CampiPersonalizzati.cpp).
    void SalvaCopiaTabella(db::TDataSet& tabella, db::TDataSet& copia, const std::string& sottocartella,
                           const std::string& file) override;
    // After the user-defined fields of customers (articles) changed, with the
    // names the field editor returned: nothing for an empty list; otherwise the
    // user is told, the in-document table (for articles also the article
    // print table, whose sample is saved) takes the fields, and every stored
    // document of the company is converted, step by step through OnAvanzamento.
    void ConvertiArchiviClienti(const rtl::TStringList& nomi);
    void ConvertiArchiviArticoli(const rtl::TStringList& nomi);

    // Loads every table of the current company; a file that cannot be read is
    // reported in the result, its table is left empty and refuses to be saved
    // over the damaged file until it was read again, and the other tables load.
    // The identity of each folder read is noted the first time (NotaCartella).
    std::vector<ErroreCaricamento> LoadTabelle();
    void InizializzaFormati();
    void CaricaUnitaMisura();

    static std::string NomeFileDocumento(const std::string& prefisso, int numero, const std::string& modificatore,
                                         const std::string& nome, rtl::TDateTime data);
    static std::string NomeDocumento(int numero, const std::string& modificatore, const std::string& nome,
                                     rtl::TDateTime data);
    // Raises rtl::Exception when the name cannot be a file name (a "/" in the
    // customer's name, for instance).
    std::string PercorsoDocumento(const std::string& codice, int numero, const std::string& modificatore,
                                  const std::string& nome, rtl::TDateTime data);

private:
    struct Voce {
        const DefinizioneTabella* definizione;
        memtable::TnuvMemTable* tabella;
    };
    const DefinizioneTabella* Definizione(const db::TDataSet& tabella) const;
    // Whether the table's file of that name lies in the shared table folder.
    bool CondivisaPer(const db::TDataSet& tabella, const std::string& file) const;
    void CaricaTabellaDiDitta(const DefinizioneTabella& definizione, memtable::TnuvMemTable& tabella,
                              std::vector<ErroreCaricamento>& errori);
    // ---- what this program read of each table file (SalvataggioTabelle.cpp) ----
    // Whether the table's file is followed: a registry, shared or company
    // table (not the structure samples, nor the yearly indexes, kept apart).
    bool Seguita(const db::TDataSet& tabella) const;
    // Loads the table from the bytes of its file, as a load of the file does.
    void CaricaDaByte(memtable::TnuvMemTable& tabella, const std::string& byte);
    // What follows a load: the table open, readable again, its fields set up.
    void DopoCaricamento(memtable::TnuvMemTable& tabella);
    // After the load of a year's document index from its file: a file that
    // lacks a field of the index is refused naming it, the table left empty
    // with its own fields.
    void VerificaCampiLetti(memtable::TnuvMemTable& tabella, const std::string& percorso);
    // The table holds what its file held (esiste: the file was there) as read or written now.
    void NotaFileLetto(memtable::TnuvMemTable& tabella, const std::string& percorso, bool esiste, std::string byte);
    // A folder whose tables this program reads: its lock file is made when
    // missing (a restore then gives the replacing folder another identity)
    // and its identity is noted the first time.
    static void NotaCartella(const std::string& cartella);
    static std::string LeggiFile(const std::string& percorso);
    // Under the lock of a table folder (its holder given): refused with the
    // user's message (EDittaInUso) when another program holds it, or
    // (ECartellaSostituita) when a restore replaced it and the restored data
    // were not admitted; true when they were.
    bool BloccaCartellaTabelle(const os::BloccoCartella& blocco, const std::string& cartella, bool condivisa) const;
    // Whether another program wrote the followed table's file since this one
    // read it into the table.
    bool FileCambiato(const memtable::TnuvMemTable& tabella, const std::string& percorso) const;
    // Writes the table over its file, from a table that another program may
    // have written since this one read it, or (ripristinata) that a restore
    // replaced, the restored file taking this program's changes; under the
    // folder's lock.
    void ScriviTabella(memtable::TnuvMemTable& tabella, const std::string& percorso, const std::string& file,
                       bool ripristinata);
    // This program's changes of the table carried into its file as another
    // program (or a restore) left it (ora): the rows contested, named as the
    // windows name them; when none, disco holds the file to write. New rows
    // take their numbers against that file.
    std::vector<RigaContesa> FondiNelFile(memtable::TnuvMemTable& tabella, const std::string& ora,
                                          const std::string& file, memtable::TnuvMemTable& disco, bool ripristinata);
    // The rows a save of the table into its file as it lies now would be
    // refused for (none when the file is as read); nothing is written.
    std::vector<RigaContesa> ConteseNelFile(memtable::TnuvMemTable& tabella, const std::string& percorso,
                                            const std::string& file);
    std::string DittaCorrente() const;
    // The table as this program last read or wrote its file (an empty table
    // when there was no file); none when the table's file is not followed or
    // the table was loaded by other means since.
    std::unique_ptr<memtable::TnuvMemTable> TabellaLetta(const memtable::TnuvMemTable& tabella);
    // The save of a table and of the tables whose rows belong to its rows, as one.
    void SalvaInsieme(bool condivisa, memtable::TnuvMemTable& tabella, const std::string& sottocartella,
                      const std::string& file, const std::vector<TabellaCollegata>& collegate);

    std::vector<Voce> tabelle_;
    std::vector<std::pair<std::string, db::TDataSource*>> sorgenti_;
    std::vector<std::unique_ptr<report::TrpDBDataSet>> reportPropri_;
    report::TrpDataSetList reportDataSets_;
    // Tables whose file failed to load in LoadTabelle, with the reason the
    // load gave: a save would overwrite the file with an empty table.
    std::map<const db::TDataSet*, std::string> nonCaricate_;
    // Refuses the save of a table whose file failed to load, saying why.
    void RifiutaSeNonCaricata(const db::TDataSet& tabella, const std::string& file) const;
    // What a followed table's file held when this program last read or wrote
    // it, and the table's rows then (the store's data identity, which a load
    // by other means changes).
    struct FileLetto {
        std::string percorso;
        bool esiste = false;
        std::string byte;
        std::int32_t righe = 0;
        std::string predefinite; // the table with its rows made in memory (NotaRighePredefinite), or ""
    };
    std::map<const db::TDataSet*, FileLetto> letti_;
    // The row a refused save left to act on: as the user names it, the
    // version of it the table holds ("" when none), and what became of it
    // when the file no longer holds it (SorteRiga).
    struct RigaDaScegliere {
        std::string riga, contenuto, sorte;
    };
    std::map<const db::TDataSet*, RigaDaScegliere> daScegliere_;
    std::set<const db::TDataSet*> guardate_; // tables whose Edit, Delete and moves the guard hears
    void TrattieniRiga(memtable::TnuvMemTable& tabella, RigaDaScegliere riga);
    // The documents the rows written since the read were written for (NotaDocumentoVisto).
    std::map<const db::TDataSet*, std::vector<DocumentoVisto>> documentiVisti_;
    // Why the table is not to be saved into that folder: a document one of
    // its rows was written for is no longer under its number in the index
    // ("" when every one is).
    std::string DocumentoSpostato(const db::TDataSet& tabella, const std::string& cartella, const std::string& file);
    // The tables saved with a table while a TabelleInsieme holds them.
    std::map<const db::TDataSet*, std::vector<TabellaCollegata>> insieme_;
    bool ripristinoAmmesso_ = false;
};

// The data module of the running program; null before it is made and after.
extern TDC* DC;

} // namespace data
