// A year of documents at 1,000, 10,000 and 50,000: opening the year's list,
// filtering it by customer, rebuilding the year's index from the document
// files, and saving: one more document, the first one after the year's index
// was read, after the program started and after a rebuild, one after another
// program added a file to the archive folder, an existing document again, the
// row a rebuild wrote again, and a document under a longer recipient's name.
// Beside them, SQLite holding the same header, line and index rows in a
// database file, the index rows indexed by date too (one transaction per
// saved document, its default flushing),
// and the plain floors: for the save, writing the new document's bytes
// atomically and flushed and appending one index row flushed; for the
// rebuild, listing the folder and reading every file of the year. The first
// save in a freshly started program and the save after another program
// saved into the same year run in real processes of their own (the
// benchmark started again for the job, ProcessoNuovo.h), each side alike; a
// new document as the first act of a program just started is timed after each
// kind of write another program, a process of its own, made just before (a
// new document, an edit, a payment, a delete with renumbering, a customer
// saved, a rebuild), SQLite's connection opened outside the timed part as
// our data module is; and again with the shared data folder and SQLite's
// databases on a file system that keeps no extended attributes, a mount that
// answers every call from a process of its own as a network share does.
// The year's summary by customer is timed beside SQLite reading the year's
// index rows in the same order.
//
// Every benchmark times ours and its peers in the same repeat, one after the
// other (ours first), and reports SQLite's time (and the floor's) and the
// ratio as counters; the floor writes into a folder it empties after each
// write, so the atomic write's look at its folder costs the same whatever the
// run wrote before.
//
// Each size has an archive of its own (1,000 "DT", 10,000 "PV", 50,000 "FT").
// Its first 300 documents (one per customer) are saved by the program; the
// others are copies of those files under their own names, with index rows of
// their own (DittaDiProva.h), so that setting up 50,000 documents does not
// take minutes.
#include "Support/ScriptedDialogs.h"
#include "archive/ArchivioDocumenti.h"
#include "archive/ListaDocumenti.h"
#include "archive/Riepilogo.h"
#include "bench/archive/Coppia.h"
#include "bench/archive/DittaDiProva.h"
#include "bench/archive/ProcessoNuovo.h"
#include "bench/archive/ValoriSqlite.h"
#include "tests/helpers/CartellaDiRete.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TempFiles.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <dirent.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace {

constexpr int Anno = 2010;
constexpr int Righe = 10;

using bencharchivio::Clienti;
using bencharchivio::Cliente;

rtl::TDateTime DataDi(int i)
{
    return bencharchivio::DataDi(Anno, i);
}

std::string Leggi(const std::string& percorso)
{
    std::ifstream in(percorso, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ---- SQLite: the same rows in a database file ----------------------------------------

using bencharchivio::LegaValore;
using bencharchivio::TipoSql;
using bencharchivio::Valore;
using bencharchivio::ValoreDi;

// A table's current row as values to bind, with the SQL type of each column.
struct RigaSql {
    std::vector<std::string> colonne, tipi;
    std::vector<Valore> valori;
};

RigaSql RigaDa(const db::TDataSet& t)
{
    RigaSql r;
    for (int i = 0; i < t.Fields().Count(); ++i) {
        const db::TField& f = *t.Fields()[i];
        r.colonne.push_back(f.FieldName());
        r.tipi.push_back(TipoSql(f));
        r.valori.push_back(ValoreDi(f));
    }
    return r;
}

void Controlla(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void Esegui(sqlite3* db, const std::string& sql)
{
    Controlla(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
}

// An insert into a table keyed by year, number and (for lines) line number.
struct Inserimento {
    sqlite3_stmt* s = nullptr;
    int chiavi = 0;
    Inserimento(sqlite3* db, const std::string& tabella, const RigaSql& r, bool riga, bool sostituisce = false)
    {
        std::string sql = std::string(sostituisce ? "INSERT OR REPLACE INTO " : "INSERT INTO ") + tabella +
                          " VALUES (?, ?" + (riga ? ", ?" : "");
        chiavi = riga ? 3 : 2;
        for (std::size_t i = 0; i < r.colonne.size(); ++i)
            sql += ", ?";
        Controlla(sqlite3_prepare_v2(db, (sql + ")").c_str(), -1, &s, nullptr), db);
    }
    ~Inserimento() { sqlite3_finalize(s); }
    void Esegui(sqlite3* db, int numero, int riga, const std::vector<Valore>& valori)
    {
        sqlite3_bind_int(s, 1, Anno);
        sqlite3_bind_int(s, 2, numero);
        if (chiavi == 3)
            sqlite3_bind_int(s, 3, riga);
        for (std::size_t i = 0; i < valori.size(); ++i)
            LegaValore(s, chiavi + 1 + static_cast<int>(i), valori[i]);
        Controlla(sqlite3_step(s), db);
        sqlite3_reset(s);
    }
};

std::string CreaTabella(const std::string& nome, const RigaSql& r, bool riga)
{
    std::string sql = "CREATE TABLE " + nome + " (ChiaveAnno INTEGER, ChiaveNumero INTEGER" + (riga ? ", ChiaveRiga INTEGER" : "");
    for (std::size_t i = 0; i < r.colonne.size(); ++i)
        sql += ", \"" + r.colonne[i] + "\" " + r.tipi[i];
    return sql + ", PRIMARY KEY (ChiaveAnno, ChiaveNumero" + (riga ? ", ChiaveRiga" : "") + "))";
}

// ---- one year of documents ----------------------------------------------------------

struct Anno_ {
    std::string codice, scheda;
    int documenti = 0;
    std::string cartellaArchivio;
    std::string database;
    // What one saved document writes to the database, as values ready to bind.
    RigaSql testata, indice;
    std::vector<RigaSql> righe;
    int prossimo = 0;         // the next number the program's save gives
    int prossimoSql = 0;      // the next number the SQLite save gives
    int prossimoPavimento = 0;
};

// Fills the in-document tables with document i of the archive; another
// variant changes its prices (and so its totals), not its length.
void ComponiDocumento(data::TDC& dc, const std::string& codice, int i, int variante = 0, const std::string& nome = {})
{
    auto& t = dc.TabellaClienteInFattura;
    t.EmptyTable();
    t.Append();
    t.FieldByName("Tipologia")->SetAsString(codice);
    t.FieldByName("Numero")->SetAsInteger(i);
    t.FieldByName("Denominazione")->SetAsString(nome.empty() ? Cliente(i) : nome);
    t.FieldByName("Indirizzo")->SetAsString("Via Roma " + std::to_string(i % 90 + 1));
    t.FieldByName("Citta")->SetAsString(i % 2 ? "Bologna" : "Modena");
    t.FieldByName("Data")->SetAsDateTime(DataDi(i));
    t.FieldByName("DataScadenza")->SetAsDateTime(DataDi(i) + 30);
    t.Post();
    auto& r = dc.TabellaArticoliInFattura;
    r.EmptyTable();
    for (int k = 0; k < Righe; ++k) {
        r.Append();
        r.FieldByName("Nome")->SetAsString("ART" + std::to_string(k));
        r.FieldByName("Descrizione")->SetAsString("Articolo numero " + std::to_string(k) +
                                                  ", descrizione della fornitura");
        r.FieldByName("Quantita")->SetAsFloat(1 + k % 7);
        r.FieldByName("Prezzo")->SetAsFloat(10.5 + k + i % 13 + variante % 7);
        r.FieldByName("IVA")->SetAsFloat(22);
        r.Post();
    }
}

// The in-document tables and the index row of the current document, as SQLite rows.
void RigheSqlDi(data::TDC& dc, Anno_& a)
{
    a.testata = RigaDa(dc.TabellaClienteInFattura);
    a.righe.clear();
    auto& r = dc.TabellaArticoliInFattura;
    for (r.First(); !r.Eof(); r.Next())
        a.righe.push_back(RigaDa(r));
    a.indice = RigaDa(dc.TabellaFatture);
}

struct Ambiente {
    std::string cartella = rtl::CreateTempFolder("bench_anno.");
    // Where the shared data folder lies on a file system that keeps no
    // extended attributes, as many network shares: the FUSE mount of the
    // tests (tests/helpers/CartellaDiRete.h), every call a round trip to
    // its process. SQLite's databases lie in that folder too.
    std::unique_ptr<testsupport::CartellaDiRete> rete;
    std::string dati = cartella;  // where SQLite's databases lie
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;
    std::unique_ptr<archive::TListaDocumenti> lista;
    support::ScriptedDialogs dialoghi;  // the rebuild's closing box, answered silently
    std::map<int, Anno_> anni;

    explicit Ambiente(bool senzaAttributi = false)
    {
        if (senzaAttributi) {
            dati = cartella + "Comune/";
            std::filesystem::create_directories(dati);
            rete = std::make_unique<testsupport::CartellaDiRete>(dati, testsupport::Condivisione::SenzaFlag);
            if (!rete->Montata())
                throw std::runtime_error("FUSE cannot be mounted here");
        }
        dc = bencharchivio::CreaDittaDiProva(cartella);
        archivio = std::make_unique<archive::TArchivioDocumenti>(*dc);
        lista = std::make_unique<archive::TListaDocumenti>(*dc, *archivio);
    }
    ~Ambiente()
    {
        lista.reset();
        archivio.reset();
        dc.reset();
        rete.reset();
        std::filesystem::remove_all(cartella);
    }

    // The archive service as a program that has just started has it: nothing
    // of the archive read yet.
    void Riavvia()
    {
        lista.reset();
        archivio.reset();
        archivio = std::make_unique<archive::TArchivioDocumenti>(*dc);
        lista = std::make_unique<archive::TListaDocumenti>(*dc, *archivio);
    }

    void Componi(const std::string& codice, int i, int variante = 0, const std::string& nome = {})
    {
        ComponiDocumento(*dc, codice, i, variante, nome);
    }

    void RigheSql(Anno_& a) { RigheSqlDi(*dc, a); }

    Anno_& Prepara(const std::string& codice, const std::string& scheda, int documenti)
    {
        auto trovato = anni.find(documenti);
        if (trovato != anni.end())
            return trovato->second;
        Anno_& a = anni[documenti];
        a.codice = codice;
        a.scheda = scheda;
        a.documenti = documenti;
        archivio->SelezionaArchivioDaTipologia(codice);
        a.cartellaArchivio = archivio->CartellaArchivio(codice);

        // The first documents through the program's save, one per customer.
        const int salvati = std::min(documenti, Clienti);
        for (int i = 1; i <= salvati; ++i) {
            Componi(codice, i);
            documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        }
        // The others: copies of those files, with their index rows.
        archivio->SelezionaArchivioDaTipologia(codice);
        archivio->CaricaElencoDocumenti(Anno);
        auto& e = dc->TabellaFatture;
        std::vector<std::string> modelli;
        for (int n = 1; n <= salvati; ++n)
            modelli.push_back(Leggi(archivio->PercorsoDocumento(n, "", Cliente(n), DataDi(n))));
        bencharchivio::ScriviFileDocumenti(a.cartellaArchivio, salvati + 1, documenti, Anno, modelli);
        bencharchivio::AggiungiRigheIndice(e, salvati + 1, documenti, Anno, codice);
        archivio->SalvaElencoDocumenti(Anno);
        a.prossimo = documenti + 1;

        // The same documents in SQLite: header, lines and index row each.
        Componi(codice, 1);
        e.First();
        RigheSql(a);
        a.database = dati + codice + ".sqlite";
        sqlite3* db = nullptr;
        Controlla(sqlite3_open(a.database.c_str(), &db), db);
        Esegui(db, CreaTabella("Testate", a.testata, false));
        Esegui(db, CreaTabella("Righe", a.righe.front(), true));
        Esegui(db, CreaTabella("Indice", a.indice, false));
        // The index on the date a user of SQLite makes for the check of the
        // date order (a document numbered before dated after).
        Esegui(db, "CREATE INDEX IndiceData ON Indice (ChiaveAnno, Data)");
        Esegui(db, "BEGIN");
        {
            Inserimento testate(db, "Testate", a.testata, false), righe(db, "Righe", a.righe.front(), true),
                indice(db, "Indice", a.indice, false);
            for (int i = 1; i <= documenti; ++i) {
                RigaSql t = a.testata, x = a.indice;
                t.valori[static_cast<std::size_t>(dc->TabellaClienteInFattura.FieldByName("Denominazione")->Index())] =
                    Cliente(i);
                x.valori[static_cast<std::size_t>(dc->TabellaFatture.FieldByName("Denominazione")->Index())] =
                    Cliente(i);
                x.valori[static_cast<std::size_t>(dc->TabellaFatture.FieldByName("Data")->Index())] =
                    static_cast<double>(DataDi(i));
                testate.Esegui(db, i, 0, t.valori);
                for (std::size_t k = 0; k < a.righe.size(); ++k)
                    righe.Esegui(db, i, static_cast<int>(k), a.righe[k].valori);
                indice.Esegui(db, i, 0, x.valori);
            }
        }
        Esegui(db, "COMMIT");
        sqlite3_close(db);
        a.prossimoSql = documenti + 1;
        a.prossimoPavimento = documenti + 1;
        // The set-up's files reach the disk before anything is timed: the
        // first flush of either side would otherwise write them.
        ::sync();
        return a;
    }
};

Ambiente& Condiviso()
{
    static Ambiente ambiente;
    return ambiente;
}

// The data on a file system that keeps no extended attributes. Its company
// is set up after every benchmark of Condiviso() ran (they are registered
// before the ones that use it): the two share the program's settings.
Ambiente& SenzaAttributi()
{
    static Ambiente ambiente(true);
    return ambiente;
}

Anno_& AnnoDi(benchmark::State& state, Ambiente& amb = Condiviso())
{
    const int documenti = static_cast<int>(state.range(0));
    const char* codice = documenti <= 1000 ? "DT" : documenti <= 10000 ? "PV" : "FT";
    const char* scheda = documenti <= 1000 ? "DDT" : documenti <= 10000 ? "Preventivi" : "Fatture";
    return amb.Prepara(codice, scheda, documenti);
}

// ---- ours and the peers in the same repeat ---------------------------------------------

using bencharchivio::Coppia;

// ---- open the year's list and filter it by customer ----------------------------------

struct RigaElenco {
    int numero;
    std::string modificatore, denominazione, tipologia;
    double data, importo, complessivo;
    bool pagato;
};

const char* const SelectElenco =
    "SELECT ChiaveNumero, Modificatore, Data, Denominazione, ImportoTotale, Pagato, Tipologia, "
    "ImportoTotale + RitenutaTotale + RitenutaEnasarcoTotale + IVATotale + AliquotaTotale FROM Indice "
    "WHERE ChiaveAnno = ?1 AND Data BETWEEN ?2 AND ?3";

std::vector<RigaElenco> LeggiElenco(sqlite3_stmt* s)
{
    std::vector<RigaElenco> righe;
    while (sqlite3_step(s) == SQLITE_ROW) {
        const auto testo = [s](int c) {
            const auto* t = sqlite3_column_text(s, c);
            return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
        };
        righe.push_back({sqlite3_column_int(s, 0), testo(1), testo(3), testo(6), sqlite3_column_double(s, 2),
                         sqlite3_column_double(s, 4), sqlite3_column_double(s, 7), sqlite3_column_int(s, 5) != 0});
    }
    sqlite3_reset(s);
    return righe;
}

// The year's rows as the list shows them, with the condition added, ordered
// by number; the year and its whole period bound.
sqlite3_stmt* PreparaElenco(sqlite3* db, const std::string& condizione)
{
    sqlite3_stmt* s = nullptr;
    Controlla(sqlite3_prepare_v2(db, (std::string(SelectElenco) + condizione + " ORDER BY ChiaveNumero").c_str(), -1, &s,
                                 nullptr),
              db);
    return s;
}

void LegaAnno(sqlite3_stmt* s)
{
    sqlite3_bind_int(s, 1, Anno);
    sqlite3_bind_double(s, 2, rtl::EncodeDate(Anno, 1, 1));
    sqlite3_bind_double(s, 3, rtl::EncodeDate(Anno, 12, 31));
}

// Ours: the list opened on the year; SQLite: the database opened and the
// year's rows read.
void BM_ApriElenco(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    amb.lista->Scheda = a.scheda;
    amb.lista->Filtri = {};
    Coppia coppia{state};
    std::size_t righe = 0;
    for (auto _ : state) {
        coppia.Nostro([&] { amb.lista->CambiaAnno(Anno); });
        Coppia::Misura(coppia.sqlite, [&] {
            sqlite3* db = nullptr;
            Controlla(sqlite3_open_v2(a.database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
            sqlite3_stmt* s = PreparaElenco(db, "");
            LegaAnno(s);
            righe = LeggiElenco(s).size();
            sqlite3_finalize(s);
            sqlite3_close(db);
        });
    }
    state.SetLabel(std::to_string(amb.lista->NumeroDocumenti) + " rows, SQLite " + std::to_string(righe));
}

void BM_FiltraCliente(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    amb.lista->Scheda = a.scheda;
    amb.lista->Filtri = {};
    amb.lista->CambiaAnno(Anno);
    amb.lista->Filtri.FiltroCliente = Cliente(7);
    sqlite3* db = nullptr;
    Controlla(sqlite3_open_v2(a.database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    sqlite3_stmt* s = PreparaElenco(db, " AND Denominazione = ?4");
    const std::string cliente = Cliente(7);
    std::size_t righe = 0;
    Coppia coppia{state};
    for (auto _ : state) {
        coppia.Nostro([&] { amb.lista->FiltraDocumenti(); });
        Coppia::Misura(coppia.sqlite, [&] {
            LegaAnno(s);
            sqlite3_bind_text(s, 4, cliente.data(), static_cast<int>(cliente.size()), SQLITE_STATIC);
            righe = LeggiElenco(s).size();
        });
    }
    sqlite3_finalize(s);
    sqlite3_close(db);
    state.SetLabel(std::to_string(amb.lista->NumeroDocumenti) + " rows, SQLite " + std::to_string(righe));
}

// ---- saving ------------------------------------------------------------------------

// A connection to the size's database with its statements for one saved
// document: a new one, or one stored again (header and index row replaced,
// lines deleted and written anew).
struct DatabaseAnno {
    Anno_& a;
    sqlite3* db = nullptr;
    std::unique_ptr<Inserimento> testate, righe, indice;
    sqlite3_stmt* eliminaRighe = nullptr;
    explicit DatabaseAnno(Anno_& anno, bool sostituisce = false) : a(anno)
    {
        Controlla(sqlite3_open(a.database.c_str(), &db), db);
        testate = std::make_unique<Inserimento>(db, "Testate", a.testata, false, sostituisce);
        righe = std::make_unique<Inserimento>(db, "Righe", a.righe.front(), true);
        indice = std::make_unique<Inserimento>(db, "Indice", a.indice, false, sostituisce);
        Controlla(sqlite3_prepare_v2(db, "DELETE FROM Righe WHERE ChiaveAnno = ?1 AND ChiaveNumero = ?2", -1,
                                     &eliminaRighe, nullptr),
                  db);
    }
    ~DatabaseAnno()
    {
        sqlite3_finalize(eliminaRighe);
        testate.reset();
        righe.reset();
        indice.reset();
        sqlite3_close(db);
    }
    // Document n saved; a name given replaces the recipient's in the header and the index row.
    void Salva(int n, bool sostituisce = false, const std::string& nome = {})
    {
        std::vector<Valore> testata = a.testata.valori, riga = a.indice.valori;
        if (!nome.empty()) {
            testata[Colonna(a.testata, "Denominazione")] = nome;
            riga[Colonna(a.indice, "Denominazione")] = nome;
        }
        Esegui(db, "BEGIN");
        if (sostituisce) {
            sqlite3_bind_int(eliminaRighe, 1, Anno);
            sqlite3_bind_int(eliminaRighe, 2, n);
            Controlla(sqlite3_step(eliminaRighe), db);
            sqlite3_reset(eliminaRighe);
        }
        testate->Esegui(db, n, 0, testata);
        for (std::size_t k = 0; k < a.righe.size(); ++k)
            righe->Esegui(db, n, static_cast<int>(k), a.righe[k].valori);
        indice->Esegui(db, n, 0, riga);
        Esegui(db, "COMMIT");
    }
    static std::size_t Colonna(const RigaSql& r, const std::string& nome)
    {
        return static_cast<std::size_t>(std::find(r.colonne.begin(), r.colonne.end(), nome) - r.colonne.begin());
    }
    // Whether a document of the year numbered before n, without a suffix, is
    // dated after data (the composition's date-order check), and whether n is
    // taken (its taken-number check).
    bool Esiste(const char* condizione, int n, double data = 0)
    {
        sqlite3_stmt* s = nullptr;
        Controlla(sqlite3_prepare_v2(db,
                                     (std::string("SELECT EXISTS (SELECT 1 FROM Indice WHERE ChiaveAnno = ?1 AND "
                                                  "Modificatore = '' AND ") +
                                      condizione + ")")
                                         .c_str(),
                                     -1, &s, nullptr),
                  db);
        sqlite3_bind_int(s, 1, Anno);
        sqlite3_bind_int(s, 2, n);
        sqlite3_bind_double(s, 3, data);
        Controlla(sqlite3_step(s), db);
        const bool esiste = sqlite3_column_int(s, 0) != 0;
        sqlite3_finalize(s);
        return esiste;
    }
    bool Posteriore(int n, double data) { return Esiste("ChiaveNumero < ?2 AND Data > ?3", n, data); }
    bool Preso(int n) { return Esiste("ChiaveNumero = ?2", n); }
    // The number after the year's highest.
    int ProssimoNumero()
    {
        sqlite3_stmt* s = nullptr;
        Controlla(sqlite3_prepare_v2(db, "SELECT COALESCE(MAX(ChiaveNumero), 0) + 1 FROM Indice WHERE ChiaveAnno = ?1",
                                     -1, &s, nullptr),
                  db);
        sqlite3_bind_int(s, 1, Anno);
        Controlla(sqlite3_step(s), db);
        const int numero = sqlite3_column_int(s, 0);
        sqlite3_finalize(s);
        return numero;
    }
    // The year's index rows read, as a program does before its first save.
    void LeggiIndice()
    {
        sqlite3_stmt* s = PreparaElenco(db, "");
        LegaAnno(s);
        LeggiElenco(s);
        sqlite3_finalize(s);
    }
};

// The year's index rebuilt from the header rows, as the program rebuilds its own.
void RicostruisciSqlite(sqlite3* db, const Anno_& a)
{
    // The index's own columns that the header also has, copied from it.
    std::string colonne = "ChiaveAnno, ChiaveNumero";
    for (const std::string& c : a.indice.colonne)
        if (std::find(a.testata.colonne.begin(), a.testata.colonne.end(), c) != a.testata.colonne.end())
            colonne += ", \"" + c + "\"";
    Esegui(db, "BEGIN");
    Esegui(db, "DELETE FROM Indice WHERE ChiaveAnno = " + std::to_string(Anno));
    Esegui(db, "INSERT INTO Indice (" + colonne + ") SELECT " + colonne + " FROM Testate WHERE ChiaveAnno = " +
                   std::to_string(Anno));
    Esegui(db, "COMMIT");
}

bool Ricostruisci(Ambiente& amb, const Anno_& a, benchmark::State& state)
{
    if (amb.archivio->RicostruisciElencoDocumenti(a.codice, Anno)) {
        amb.dialoghi.calls.clear();
        return true;
    }
    state.SkipWithError(("the rebuild failed: " +
                         (amb.dialoghi.calls.empty() ? std::string() : amb.dialoghi.calls.front().text))
                            .c_str());
    return false;
}

void SalvaNuovo()
{
    documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
}

// What the machine's other programs wrote reaches the disk before a side's
// timed save, when an untimed step of its own comes just before it: the
// save's first flush would otherwise carry their data too, the more the
// longer that step (a rebuild of 50,000 files takes seconds, SQLite's a
// fraction of one, and ends with a flush of its own).
void DiscoInQuiete()
{
    ::sync();
}

// The size's own archive, and one save untimed: a save after the index was
// read (or rebuilt) is timed on its own.
Anno_& AnnoDopoUnSalvataggio(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    amb.archivio->SelezionaArchivioDaTipologia(a.codice);
    amb.Componi(a.codice, a.prossimo++);
    SalvaNuovo();
    return a;
}

// Saving one more document; beside it, the floor: the new document's file
// written atomically and flushed (into a folder emptied after each write),
// and one index row's bytes appended to the index and flushed.
void BM_Salva(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDopoUnSalvataggio(state);
    DatabaseAnno sql(a);
    const std::string documento = Leggi(amb.archivio->PercorsoDocumento(1, "", Cliente(1), DataDi(1)));
    const std::string cartella = amb.cartella + "pavimento/";
    std::filesystem::create_directories(cartella);
    const std::string indice = amb.cartella + "pavimento-" + a.codice + ".DAT";
    const std::string riga(static_cast<std::size_t>(std::filesystem::file_size(
                               amb.archivio->PercorsoElencoDocumenti(Anno, a.codice)) / a.documenti),
                           'x');
    const int fd = ::open(indice.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    Coppia coppia{state};
    for (auto _ : state) {
        amb.Componi(a.codice, a.prossimo++);
        coppia.Nostro(SalvaNuovo);
        Coppia::Misura(coppia.sqlite, [&] { sql.Salva(a.prossimoSql++); });
        const std::string file = cartella + a.codice + "Doc" + std::to_string(a.prossimoPavimento++) + ".pnt";
        Coppia::Misura(coppia.pavimento, [&] {
            rtl::AtomicSave(file, documento);
            if (::write(fd, riga.data(), riga.size()) != static_cast<ssize_t>(riga.size()) || ::fsync(fd) != 0)
                state.SkipWithError("write failed");
        });
        std::filesystem::remove(file);
    }
    ::close(fd);
    state.SetLabel("pavimento: " + std::to_string(documento.size()) + " B file + " + std::to_string(riga.size()) +
                   " B row");
}

// The first save after the year's index was read: ours reads it through the
// archive service, SQLite opens its database and reads the year's rows, both
// untimed; then one more document is saved.
void BM_PrimoSalvataggio(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    amb.archivio->SelezionaArchivioDaTipologia(a.codice);
    Coppia coppia{state};
    for (auto _ : state) {
        amb.archivio->CaricaElencoDocumenti(Anno);
        amb.Componi(a.codice, a.prossimo++);
        coppia.Nostro(SalvaNuovo);
        DatabaseAnno sql(a);
        sql.LeggiIndice();
        Coppia::Misura(coppia.sqlite, [&] { sql.Salva(a.prossimoSql++); });
    }
}

// The first save after the program started: a new archive service reads the
// year's index, as the program does when it shows it, and SQLite opens its
// database and reads the year's rows, both untimed; then one more document.
void BM_PrimoDopoAvvio(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    Coppia coppia{state};
    for (auto _ : state) {
        amb.Riavvia();
        amb.archivio->SelezionaArchivioDaTipologia(a.codice);
        amb.archivio->CaricaElencoDocumenti(Anno);
        amb.Componi(a.codice, a.prossimo++);
        coppia.Nostro(SalvaNuovo);
        DatabaseAnno sql(a);
        sql.LeggiIndice();
        Coppia::Misura(coppia.sqlite, [&] { sql.Salva(a.prossimoSql++); });
    }
}

// The first save after the year's index was rebuilt, untimed on both sides.
void BM_PrimoDopoRicostruzione(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    amb.archivio->SelezionaArchivioDaTipologia(a.codice);
    DatabaseAnno sql(a);
    Coppia coppia{state};
    for (auto _ : state) {
        if (!Ricostruisci(amb, a, state))
            break;
        amb.Componi(a.codice, a.prossimo++);
        DiscoInQuiete();
        coppia.Nostro(SalvaNuovo);
        RicostruisciSqlite(sql.db, a);
        DiscoInQuiete();
        Coppia::Misura(coppia.sqlite, [&] { sql.Salva(a.prossimoSql++); });
    }
}

// A new document saved after another program added a file to the archive
// folder, and SQLite's save after another connection added a document.
void BM_SalvaDopoAltroProgramma(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDopoUnSalvataggio(state);
    const std::string documento = Leggi(amb.archivio->PercorsoDocumento(1, "", Cliente(1), DataDi(1)));
    DatabaseAnno sql(a), altro(a);
    Coppia coppia{state};
    int altri = 0;
    for (auto _ : state) {
        rtl::AtomicSave(a.cartellaArchivio + "Altro programma " + std::to_string(++altri) + ".pnt", documento);
        amb.Componi(a.codice, a.prossimo++);
        coppia.Nostro(SalvaNuovo);
        altro.Salva(a.prossimoSql++);
        Coppia::Misura(coppia.sqlite, [&] { sql.Salva(a.prossimoSql++); });
    }
}

// An existing document, in the middle of the year, saved again with other
// prices: its file replaced and its index row changed; SQLite replaces its
// header and index row and writes its lines anew. One save of ours untimed
// first: the row the set-up wrote directly becomes the one the program writes.
void BM_Risalva(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    amb.archivio->SelezionaArchivioDaTipologia(a.codice);
    const int numero = a.documenti / 2;
    int variante = 0;
    amb.Componi(a.codice, numero, ++variante);
    documents::IstanzaCalcolaImporti().SalvaDocumento(numero, "", false, false);
    DatabaseAnno sql(a, true);
    Coppia coppia{state};
    for (auto _ : state) {
        amb.Componi(a.codice, numero, ++variante);
        coppia.Nostro([&] { documents::IstanzaCalcolaImporti().SalvaDocumento(numero, "", false, false); });
        Coppia::Misura(coppia.sqlite, [&] { sql.Salva(numero, true); });
    }
}

// The same, on the row a rebuild wrote (the rebuild untimed on both sides).
void BM_RisalvaRicostruita(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    amb.archivio->SelezionaArchivioDaTipologia(a.codice);
    const int numero = a.documenti / 2 + 1;
    int variante = 0;
    DatabaseAnno sql(a, true);
    Coppia coppia{state};
    for (auto _ : state) {
        if (!Ricostruisci(amb, a, state))
            break;
        amb.Componi(a.codice, numero, ++variante);
        DiscoInQuiete();
        coppia.Nostro([&] { documents::IstanzaCalcolaImporti().SalvaDocumento(numero, "", false, false); });
        RicostruisciSqlite(sql.db, a);
        DiscoInQuiete();
        Coppia::Misura(coppia.sqlite, [&] { sql.Salva(numero, true); });
    }
}

// A document in the middle of the year saved again under a longer recipient's
// name, then the shorter one again: its index row changes length each time.
void BM_RisalvaNomeLungo(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    amb.archivio->SelezionaArchivioDaTipologia(a.codice);
    const int numero = a.documenti / 2 + 2;
    amb.Componi(a.codice, numero);
    documents::IstanzaCalcolaImporti().SalvaDocumento(numero, "", false, false);
    DatabaseAnno sql(a, true);
    Coppia coppia{state};
    bool lungo = false;
    for (auto _ : state) {
        lungo = !lungo;
        const std::string nome = Cliente(numero) + (lungo ? " e Figli S.n.c." : "");
        amb.Componi(a.codice, numero, 0, nome);
        coppia.Nostro([&] { documents::IstanzaCalcolaImporti().SalvaDocumento(numero, "", false, false); });
        Coppia::Misura(coppia.sqlite, [&] { sql.Salva(numero, true, nome); });
    }
}

// ---- saves in fresh processes ------------------------------------------------------

// What a program just started does before its first save, in a child
// process: the data module with the company loaded, the archive service on
// the size's archive, the year's index read as the program does when it
// shows it (SQLite: its database opened and the year's rows read), and
// document numero composed; then, timed, each side saves it. The jobs
// "primo-nostro" and "primo-sqlite" are a program whose first act is a new
// document: nothing of the year read before it, the next number asked, its
// date order (dated the year's last day, after every document of it) and
// whether it is taken checked as the composition does (SQLite: the year's
// highest number read, then a query for each check), timed with the save. The child writes the seconds of what it timed. The jobs
// "prima-nostro" and "prima-sqlite" are the program before it: its write
// (ScritturaPrecedente, named by arg 4) untimed, as a user of the same data
// leaves it.
int ScriviComePrima(const std::vector<std::string>& arg);

int LavoroFiglio(const std::vector<std::string>& arg)
{
    if (arg.size() < 4)
        return 2;
    const std::string& lavoro = arg[0];
    if (lavoro.starts_with("prima-"))
        return ScriviComePrima(arg);
    const bool primo = lavoro.starts_with("primo-");
    const std::string& codice = arg[2];
    const int numero = std::stoi(arg[3]);
    auto dc = bencharchivio::CreaDittaDiProva(arg[1]);
    archive::TArchivioDocumenti archivio(*dc);
    archive::TListaDocumenti lista(*dc, archivio);
    support::ScriptedDialogs dialoghi;
    archivio.SelezionaArchivioDaTipologia(codice);
    double secondi = 0;
    // The process's start is the untimed step before its save.
    DiscoInQuiete();
    if (lavoro == "nostro" || lavoro == "primo-nostro") {
        if (primo) {
            int proposto = 0;
            bool ordinato = false, preso = true;
            Coppia::Misura(secondi, [&] {
                proposto = archivio.NumeroProposto(Anno);
                ordinato = archivio.VerificaProgressivita(proposto, "", rtl::EncodeDate(Anno, 12, 31));
                preso = archivio.NumeroPreso(proposto, "");
            });
            if (proposto != numero || !ordinato || preso)
                return 3;
        } else {
            archivio.CaricaElencoDocumenti(Anno);
        }
        ComponiDocumento(*dc, codice, numero);
        Coppia::Misura(secondi, SalvaNuovo);
    } else if ((lavoro == "sqlite" || lavoro == "primo-sqlite") && arg.size() > 4) {
        // SQLite's rows take their values from the composed document and an
        // index row of ours, read before its database is opened.
        archivio.CaricaElencoDocumenti(Anno);
        ComponiDocumento(*dc, codice, numero);
        Anno_ a;
        a.database = arg[4];
        dc->TabellaFatture.First();
        RigheSqlDi(*dc, a);
        DatabaseAnno sql(a);
        if (primo) {
            int proposto = 0;
            bool posteriore = true, preso = true;
            Coppia::Misura(secondi, [&] {
                proposto = sql.ProssimoNumero();
                posteriore = sql.Posteriore(proposto, rtl::EncodeDate(Anno, 12, 31));
                preso = sql.Preso(proposto);
            });
            if (proposto != numero || posteriore || preso)
                return 3;
        } else {
            sql.LeggiIndice();
        }
        Coppia::Misura(secondi, [&] { sql.Salva(numero); });
    } else {
        return 2;
    }
    std::printf("%.9f\n", secondi);
    return 0;
}

// The first save of a program just started as it meets the data: the write
// before it, by another program, a process of its own.
enum ScritturaPrecedente { Nuovo, Modifica, Pagamento, Eliminazione, Cliente_, Ricostruzione, Scritture };
const char* const NomiScritture[] = {"nuovo documento", "modifica",        "pagamento",
                                     "eliminazione",    "cliente salvato", "ricostruzione"};

// The previous program's write, in a child process: ours through the archive
// service, SQLite's through a connection of its own. A delete renumbers the
// two documents after it (the year's third to last).
int ScriviComePrima(const std::vector<std::string>& arg)
{
    if (arg.size() < 6)
        return 2;
    const bool sqlite = arg[0] == "prima-sqlite";
    const std::string& codice = arg[2];
    const int numero = std::stoi(arg[3]); // the next number, before the write
    const auto tipo = ScritturaPrecedente(std::stoi(arg[4]));
    const int mezzo = numero / 2, terzultimo = numero - 3;
    auto dc = bencharchivio::CreaDittaDiProva(arg[1]);
    archive::TArchivioDocumenti archivio(*dc);
    support::ScriptedDialogs dialoghi;
    archivio.SelezionaArchivioDaTipologia(codice);
    if (sqlite) {
        Anno_ a;
        a.database = arg[5];
        archivio.CaricaElencoDocumenti(Anno);
        ComponiDocumento(*dc, codice, numero);
        dc->TabellaFatture.First();
        RigheSqlDi(*dc, a);
        DatabaseAnno sql(a, tipo == Modifica);
        const std::string anno = std::to_string(Anno);
        switch (tipo) {
        case Nuovo: sql.Salva(numero); break;
        case Modifica: sql.Salva(mezzo, true); break;
        case Pagamento:
            Esegui(sql.db, "UPDATE Indice SET Pagato = 1 WHERE ChiaveAnno = " + anno +
                               " AND ChiaveNumero = " + std::to_string(mezzo));
            break;
        case Eliminazione:
            Esegui(sql.db, "BEGIN");
            for (const char* tabella : {"Testate", "Righe", "Indice"}) {
                const std::string dove = " WHERE ChiaveAnno = " + anno + " AND ChiaveNumero";
                Esegui(sql.db, std::string("DELETE FROM ") + tabella + dove + " = " + std::to_string(terzultimo));
                Esegui(sql.db, std::string("UPDATE ") + tabella + " SET ChiaveNumero = -(ChiaveNumero - 1)" + dove +
                                   " > " + std::to_string(terzultimo));
                Esegui(sql.db, std::string("UPDATE ") + tabella + " SET ChiaveNumero = -ChiaveNumero" + dove + " < 0");
            }
            Esegui(sql.db, "COMMIT");
            break;
        case Cliente_: break;
        case Ricostruzione: RicostruisciSqlite(sql.db, a); break;
        case Scritture: return 2;
        }
        return 0;
    }
    switch (tipo) {
    case Nuovo:
        if (archivio.NumeroProposto(Anno) != numero)
            return 3;
        ComponiDocumento(*dc, codice, numero);
        SalvaNuovo();
        break;
    case Modifica:
        archivio.CaricaElencoDocumenti(Anno);
        if (!archivio.CaricaDocumento(mezzo, "", Cliente(mezzo), DataDi(mezzo)))
            return 3;
        archivio.IniziaModifica(Anno);
        ComponiDocumento(*dc, codice, mezzo, numero);
        documents::IstanzaCalcolaImporti().SalvaDocumento(mezzo, "", false, false);
        break;
    case Pagamento:
        archivio.CaricaElencoDocumenti(Anno);
        if (!archivio.RegistraPagamento(mezzo, "", true, DataDi(mezzo) + 30))
            return 3;
        break;
    case Eliminazione:
        archivio.CaricaElencoDocumenti(Anno);
        if (!archivio.EliminaFattura(terzultimo, "", true))
            return 3;
        break;
    case Cliente_: {
        auto& clienti = dc->TabellaClienti;
        clienti.Append();
        clienti.FieldByName("Denominazione")->SetAsString("Cliente " + std::to_string(numero) + " nuovo");
        clienti.Post();
        dc->SalvaTabella(clienti, "Data", "Clienti", 1);
        break;
    }
    case Ricostruzione:
        dialoghi.Answer(support::IDOK);
        if (!archivio.RicostruisciElencoDocumenti(codice, Anno))
            return 3;
        break;
    case Scritture: return 2;
    }
    return 0;
}

// The seconds of a first save in a fresh process, ours or SQLite's; 0 after
// the child failed (the benchmark then stops with an error).
double SalvaInProcessoNuovo(benchmark::State& state, Ambiente& amb, Anno_& a, bool sqlite, bool primo = false)
{
    const int numero = sqlite ? a.prossimoSql++ : a.prossimo++;
    std::vector<std::string> arg{std::string(primo ? "primo-" : "") + (sqlite ? "sqlite" : "nostro"), amb.cartella,
                                 a.codice, std::to_string(numero)};
    if (sqlite)
        arg.push_back(a.database);
    const bencharchivio::EsitoProcesso esito = bencharchivio::InProcessoNuovo(arg);
    if (!esito.riuscito) {
        state.SkipWithError("the child process failed");
        return 0;
    }
    return std::stod(esito.uscita);
}

// The first save in a freshly started program: each side in a process of its
// own, started for that save.
void BM_PrimoInProcessoNuovo(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    Coppia coppia{state};
    for (auto _ : state) {
        const double nostro = SalvaInProcessoNuovo(state, amb, a, false);
        const double sqlite = nostro > 0 ? SalvaInProcessoNuovo(state, amb, a, true) : 0;
        if (sqlite == 0)
            break;
        coppia.Aggiungi(nostro, sqlite);
    }
}

// The previous program's write (ScritturaPrecedente), ours or SQLite's, in a
// process of its own; false after it failed.
bool ScriviPrima(benchmark::State& state, Ambiente& amb, Anno_& a, bool sqlite, ScritturaPrecedente tipo)
{
    int& prossimo = sqlite ? a.prossimoSql : a.prossimo;
    std::vector<std::string> arg{sqlite ? "prima-sqlite" : "prima-nostro", amb.cartella, a.codice,
                                 std::to_string(prossimo), std::to_string(tipo), a.database};
    if (!bencharchivio::InProcessoNuovo(arg).riuscito) {
        state.SkipWithError(("the previous program failed: " + std::string(NomiScritture[tipo])).c_str());
        return false;
    }
    if (tipo == Nuovo)
        ++prossimo;
    else if (tipo == Eliminazione)
        --prossimo;
    return true;
}

// A new document as the first act of a freshly started program, nothing of
// the year read before its number is asked, after another program (a process
// of its own) wrote: each repetition meets the data as the write left it.
void PrimoAtto(benchmark::State& state, Ambiente& amb)
{
    Anno_& a = AnnoDi(state, amb);
    const auto tipo = ScritturaPrecedente(state.range(1));
    Coppia coppia{state};
    for (auto _ : state) {
        if (!ScriviPrima(state, amb, a, false, tipo))
            break;
        const double nostro = SalvaInProcessoNuovo(state, amb, a, false, true);
        if (nostro == 0 || !ScriviPrima(state, amb, a, true, tipo))
            break;
        const double sqlite = SalvaInProcessoNuovo(state, amb, a, true, true);
        if (sqlite == 0)
            break;
        coppia.Aggiungi(nostro, sqlite);
    }
    state.SetLabel(std::string("after: ") + NomiScritture[tipo]);
}

void BM_PrimoAttoInProcessoNuovo(benchmark::State& state)
{
    PrimoAtto(state, Condiviso());
}

// The same where the shared data folder keeps no extended attributes.
void BM_PrimoAttoSenzaAttributi(benchmark::State& state)
{
    PrimoAtto(state, SenzaAttributi());
}

// A save after another program, a real process of its own, saved a document
// into the same year (its index changed under ours); SQLite's save after
// another process saved into the same database.
void BM_SalvaDopoAltroProcesso(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDopoUnSalvataggio(state);
    DatabaseAnno sql(a);
    Coppia coppia{state};
    for (auto _ : state) {
        if (SalvaInProcessoNuovo(state, amb, a, false) == 0)
            break;
        amb.Componi(a.codice, a.prossimo++);
        coppia.Nostro(SalvaNuovo);
        if (SalvaInProcessoNuovo(state, amb, a, true) == 0)
            break;
        Coppia::Misura(coppia.sqlite, [&] { sql.Salva(a.prossimoSql++); });
    }
}

// ---- the year's summary by customer ---------------------------------------------------

// Ours fills the summary's table with every row of the year ordered by
// customer; SQLite, its database open, reads the year's index rows in the
// same order. It runs before the saves, so that both read the year as it was
// set up. The heap keeps what it is given back, as a program that has been
// running for a while has it: otherwise the rows SQLite's side gathers cost
// fresh pages or not according to what ran before (up to 4x at 10,000).
void BM_RiepilogoPerCliente(benchmark::State& state)
{
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    amb.archivio->SelezionaArchivioDaTipologia(a.codice);
    archive::ParametriRiepilogo p;
    p.Archivio = amb.archivio->ArchivioCorrente();
    p.Anno = Anno;
    p.Da = rtl::EncodeDate(Anno, 1, 1);
    p.A = rtl::EncodeDate(Anno, 12, 31);
    p.Ordine = archive::OrdineCliente;
    int righe = 0;
    std::size_t righeSql = 0;
    // SQLite's connection is open before the repeats, as our data module is.
    sqlite3* db = nullptr;
    Controlla(sqlite3_open_v2(a.database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), db);
    Coppia coppia{state};
    for (auto _ : state) {
        coppia.Nostro([&] { righe = archive::RiempiRiepilogo(*amb.dc, *amb.archivio, p); });
        Coppia::Misura(coppia.sqlite, [&] {
            sqlite3_stmt* s = nullptr;
            Controlla(sqlite3_prepare_v2(db,
                                         "SELECT * FROM Indice WHERE ChiaveAnno = ?1 AND Data BETWEEN ?2 AND ?3 "
                                         "ORDER BY Denominazione, ChiaveNumero",
                                         -1, &s, nullptr),
                      db);
            LegaAnno(s);
            std::vector<std::vector<Valore>> lette;
            while (sqlite3_step(s) == SQLITE_ROW) {
                std::vector<Valore> riga;
                for (int c = 0; c < sqlite3_column_count(s); ++c)
                    switch (sqlite3_column_type(s, c)) {
                    case SQLITE_INTEGER: riga.emplace_back(static_cast<long long>(sqlite3_column_int64(s, c))); break;
                    case SQLITE_FLOAT: riga.emplace_back(sqlite3_column_double(s, c)); break;
                    case SQLITE_NULL: riga.emplace_back(); break;
                    default:
                        riga.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, c))));
                    }
                lette.push_back(std::move(riga));
            }
            righeSql = lette.size();
            sqlite3_finalize(s);
        });
    }
    sqlite3_close(db);
    state.SetLabel(std::to_string(righe) + " rows, SQLite " + std::to_string(righeSql));
}

// ---- rebuild the year's index from the files ---------------------------------------

// Ours; SQLite copying the index rows from the header rows; the floor:
// listing the archive folder and reading every document file of the year.
void BM_Ricostruisci(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = AnnoDi(state);
    sqlite3* db = nullptr;
    Controlla(sqlite3_open(a.database.c_str(), &db), db);
    std::vector<char> buffer(1 << 16);
    const std::string fine = std::to_string(Anno) + ").pnt";
    std::size_t letti = 0;
    Coppia coppia{state};
    for (auto _ : state) {
        bool fatta = true;
        coppia.Nostro([&] { fatta = Ricostruisci(amb, a, state); });
        if (!fatta)
            break;
        Coppia::Misura(coppia.sqlite, [&] { RicostruisciSqlite(db, a); });
        Coppia::Misura(coppia.pavimento, [&] {
            letti = 0;
            DIR* cartella = ::opendir(a.cartellaArchivio.c_str());
            while (const dirent* voce = ::readdir(cartella)) {
                const std::string nome = voce->d_name;
                if (nome.size() < fine.size() || nome.compare(nome.size() - fine.size(), fine.size(), fine) != 0)
                    continue;
                const int fd = ::open((a.cartellaArchivio + nome).c_str(), O_RDONLY | O_CLOEXEC);
                while (::read(fd, buffer.data(), buffer.size()) > 0) {
                }
                ::close(fd);
                ++letti;
            }
            ::closedir(cartella);
        });
    }
    sqlite3_close(db);
    state.SetLabel(std::to_string(letti) + " files");
}

void Misure(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    b->UseManualTime();
}

// For the saves that need an untimed rebuild or restart before each one.
void MisureRade(benchmark::internal::Benchmark* b)
{
    Misure(b);
    b->Iterations(4);
}

// Each size after each kind of previous write.
void MisurePrimoAtto(benchmark::internal::Benchmark* b)
{
    b->ArgsProduct({{1000, 10000, 50000}, benchmark::CreateDenseRange(0, Scritture - 1, 1)});
    b->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

BENCHMARK(BM_ApriElenco)->Apply(Misure);
BENCHMARK(BM_FiltraCliente)->Apply(Misure);
BENCHMARK(BM_RiepilogoPerCliente)->Apply(Misure);
BENCHMARK(BM_Ricostruisci)->Apply(Misure);
BENCHMARK(BM_Salva)->Apply(Misure);
BENCHMARK(BM_PrimoSalvataggio)->Apply(Misure);
BENCHMARK(BM_PrimoDopoAvvio)->Apply(MisureRade);
BENCHMARK(BM_PrimoDopoRicostruzione)->Apply(MisureRade);
BENCHMARK(BM_SalvaDopoAltroProgramma)->Apply(Misure);
BENCHMARK(BM_Risalva)->Apply(Misure);
BENCHMARK(BM_RisalvaRicostruita)->Apply(MisureRade);
BENCHMARK(BM_RisalvaNomeLungo)->Apply(Misure);
BENCHMARK(BM_PrimoInProcessoNuovo)->Apply(MisureRade);
BENCHMARK(BM_PrimoAttoInProcessoNuovo)->Apply(MisurePrimoAtto);
BENCHMARK(BM_SalvaDopoAltroProcesso)->Apply(MisureRade);
// Last: its data is set up after every benchmark above ran.
BENCHMARK(BM_PrimoAttoSenzaAttributi)->Apply(MisurePrimoAtto);

int main(int argc, char** argv)
{
    return bencharchivio::AvviaBenchmark(argc, argv, LavoroFiglio);
}
