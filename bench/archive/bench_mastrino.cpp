// The customer ledger of a year of 1,000, 10,000 and 50,000 invoices (a year
// each: 2010, 2011 and 2012 of the invoice archive), beside SQLite holding the
// same index rows in a database file and answering the same question: the
// customer's invoices dated in the year, a debit line for each and a credit
// line on the payment date of each paid one, the lines in date order. The
// rows come from DittaDiProva.h (300 customers in turn, every other one paid);
// SQLite's table has the index's columns and the key (year, number), as in
// bench_anno. The ledger reads the index only, so the year has no document
// files.
//
// Three cases, ours and SQLite's in the same repeat:
// - the ledger computed again, nothing changed since (SQLite: its connection
//   kept open, the query prepared each time, as a window asks it);
// - after another program, a real process of its own, saved a new document
//   into the year (SQLite: another process inserted a row into the database);
// - the first ledger of a program just started, in a process of its own on
//   the folder the last program left (its data module loaded, nothing of the
//   year read yet), timed from the ledger asked until its lines are in the
//   ledger's table (SQLite: a process that has opened its database, timed
//   from the first query, the customer's rows in date order, until its rows
//   are read); besides the ratio of the sums, the median of the repeats'
//   ratios; and then the same customer's ledger asked again in that program
//   (SQLite: the same query again), "secondo".
#include "Support/ScriptedDialogs.h"
#include "archive/ArchivioDocumenti.h"
#include "archive/MastrinoCliente.h"
#include "archive/Riepilogo.h"
#include "bench/archive/Coppia.h"
#include "bench/archive/DittaDiProva.h"
#include "bench/archive/ProcessoNuovo.h"
#include "bench/archive/ValoriSqlite.h"
#include "data/DataModule.h"
#include "documents/ArrotondamentoImporti.h"
#include "documents/CalcolaImporti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TempFiles.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using bencharchivio::Cliente;
using bencharchivio::Coppia;
using bencharchivio::LegaValore;
using bencharchivio::TipoSql;
using bencharchivio::ValoreDi;

int AnnoDi(int documenti)
{
    return documenti <= 1000 ? 2010 : documenti <= 10000 ? 2011 : 2012;
}

// A date after every one the set-up gives, so that a new document keeps the
// year's date order.
rtl::TDateTime FineAnno(int anno)
{
    return rtl::EncodeDate(anno, 12, 31);
}

void Controlla(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

sqlite3_stmt* Prepara(sqlite3* db, const char* sql)
{
    sqlite3_stmt* s = nullptr;
    Controlla(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
    return s;
}

void LegaTesto(sqlite3_stmt* s, int n, const std::string& testo)
{
    sqlite3_bind_text(s, n, testo.data(), static_cast<int>(testo.size()), SQLITE_TRANSIENT);
}

// ---- SQLite: the index rows in a database file --------------------------------------

// The year's index as TabellaFatture holds it, written to a new database.
void ScriviDatabase(const std::string& percorso, db::TDataSet& elenco, int anno)
{
    sqlite3* db = nullptr;
    Controlla(sqlite3_open(percorso.c_str(), &db), db);
    std::string tabella = "CREATE TABLE Indice (ChiaveAnno INTEGER, ChiaveNumero INTEGER";
    std::string inserisci = "INSERT INTO Indice VALUES (?, ?";
    for (int i = 0; i < elenco.Fields().Count(); ++i) {
        const db::TField& f = *elenco.Fields()[i];
        tabella += ", \"" + f.FieldName() + "\" " + TipoSql(f);
        inserisci += ", ?";
    }
    Controlla(sqlite3_exec(db, (tabella + ", PRIMARY KEY (ChiaveAnno, ChiaveNumero))").c_str(), nullptr, nullptr,
                           nullptr),
              db);
    Controlla(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* s = Prepara(db, (inserisci + ")").c_str());
    std::vector<bencharchivio::Valore> valori(static_cast<std::size_t>(elenco.Fields().Count()));
    for (elenco.First(); !elenco.Eof(); elenco.Next()) {
        sqlite3_bind_int(s, 1, anno);
        sqlite3_bind_int(s, 2, elenco.FieldByName("Fattura")->AsInteger());
        for (int i = 0; i < elenco.Fields().Count(); ++i) {
            valori[static_cast<std::size_t>(i)] = ValoreDi(*elenco.Fields()[i]);
            LegaValore(s, i + 3, valori[static_cast<std::size_t>(i)]);
        }
        Controlla(sqlite3_step(s), db);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    Controlla(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// A line of SQLite's ledger, as TabellaMastrino holds one.
struct RigaMastrino {
    double data, dare, avere;
    std::string descrizione, cliente, valuta;
};

double Arrotonda(double importo)
{
    return static_cast<double>(documents::ArrotondaTotale(importo));
}

// The customer's ledger of the year from an open database; its lines.
std::size_t MastrinoSqlite(sqlite3* db, const std::string& cliente, int anno, const std::string& valuta)
{
    sqlite3_stmt* s = Prepara(db, "SELECT Fattura, Data, ImportoTotale, AliquotaTotale, IVATotale, RitenutaTotale, "
                                  "RitenutaEnasarcoTotale, Pagato, DataPagamento FROM Indice "
                                  "WHERE ChiaveAnno = ?1 AND Denominazione = ?2 AND Data BETWEEN ?3 AND ?4");
    sqlite3_bind_int(s, 1, anno);
    LegaTesto(s, 2, cliente);
    sqlite3_bind_double(s, 3, rtl::EncodeDate(anno, 1, 1));
    sqlite3_bind_double(s, 4, FineAnno(anno));
    std::vector<RigaMastrino> righe;
    while (sqlite3_step(s) == SQLITE_ROW) {
        double totale = 0;
        for (int c = 2; c <= 6; ++c)
            totale += Arrotonda(sqlite3_column_double(s, c));
        const std::string numero = std::to_string(sqlite3_column_int(s, 0));
        righe.push_back({sqlite3_column_double(s, 1), Arrotonda(totale), 0, "Fattura n." + numero, cliente, valuta});
        if (sqlite3_column_int(s, 7) != 0)
            righe.push_back(
                {sqlite3_column_double(s, 8), 0, Arrotonda(totale), "Saldo fattura n." + numero, cliente, valuta});
    }
    sqlite3_finalize(s);
    std::stable_sort(righe.begin(), righe.end(),
                     [](const RigaMastrino& x, const RigaMastrino& y) { return x.data < y.data; });
    return righe.size();
}

// The first query of a connection just opened, as a user's first ledger asks
// it of SQLite: the customer's rows of the year in date order, every column
// the ledger shows read. The table has no index on the customer or the date,
// so SQLite reads the whole year too. The ledger's lines: a debit for each
// row, a credit for each paid one.
std::size_t PrimaInterrogazioneSqlite(sqlite3* db, const std::string& cliente, int anno)
{
    sqlite3_stmt* s = Prepara(db, "SELECT Data, Fattura, ImportoTotale, IVATotale, RitenutaTotale, Pagato, "
                                  "DataPagamento FROM Indice WHERE Denominazione = ?1 AND Data BETWEEN ?2 AND ?3 "
                                  "ORDER BY Data");
    LegaTesto(s, 1, cliente);
    sqlite3_bind_double(s, 2, rtl::EncodeDate(anno, 1, 1));
    sqlite3_bind_double(s, 3, FineAnno(anno));
    std::size_t righe = 0;
    double letto = 0;
    while (sqlite3_step(s) == SQLITE_ROW) {
        letto += sqlite3_column_double(s, 0) + sqlite3_column_int(s, 1) + sqlite3_column_double(s, 2) +
                 sqlite3_column_double(s, 3) + sqlite3_column_double(s, 4) + sqlite3_column_double(s, 6);
        righe += sqlite3_column_int(s, 5) != 0 ? 2 : 1;
    }
    sqlite3_finalize(s);
    benchmark::DoNotOptimize(letto);
    return righe;
}

// ---- one company, a year for each size -----------------------------------------------

struct Anno_ {
    int anno = 0;
    std::string database;
    int prossimo = 0;     // the next number of our documents
    int prossimoSql = 0;  // the next number of SQLite's rows
};

struct Ambiente {
    std::string cartella = rtl::CreateTempFolder("bench_mastrino.");
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;
    std::map<int, Anno_> anni;

    Ambiente()
    {
        dc = bencharchivio::CreaDittaDiProva(cartella);
        archivio = std::make_unique<archive::TArchivioDocumenti>(*dc);
    }
    ~Ambiente()
    {
        archivio.reset();
        dc.reset();
        std::filesystem::remove_all(cartella);
    }

    Anno_& Prepara(int documenti)
    {
        auto trovato = anni.find(documenti);
        if (trovato != anni.end())
            return trovato->second;
        Anno_& a = anni[documenti];
        a.anno = AnnoDi(documenti);
        archivio->SelezionaArchivio("FATTURA");
        archivio->CaricaElencoDocumenti(a.anno);
        auto& e = dc->TabellaFatture;
        bencharchivio::AggiungiRigheIndice(e, 1, documenti, a.anno, "FT");
        // Each paid document paid a month after its date.
        for (e.First(); !e.Eof(); e.Next())
            if (e.FieldByName("Pagato")->AsBoolean()) {
                e.Edit();
                e.FieldByName("DataPagamento")->SetAsDateTime(e.FieldByName("Data")->AsDateTime() + 30);
                e.Post();
            }
        archivio->SalvaElencoDocumenti(a.anno);
        a.database = cartella + "Indice" + std::to_string(a.anno) + ".sqlite";
        ScriviDatabase(a.database, e, a.anno);
        a.prossimo = a.prossimoSql = documenti + 1;
        // The set-up's files reach the disk before anything is timed.
        ::sync();
        return a;
    }
};

Ambiente& Condiviso()
{
    static Ambiente ambiente;
    return ambiente;
}

// ---- ours and SQLite's in the same repeat ----------------------------------------------

// The ledger of the customer of repeat k, ours: its lines.
int Mastrino(Ambiente& amb, const Anno_& a, int k)
{
    archive::CalcolaMastrino(*amb.dc, *amb.archivio, Cliente(k), rtl::EncodeDate(a.anno, 1, 1), FineAnno(a.anno));
    return amb.dc->TabellaMastrino.RecordCount();
}

sqlite3* ApriDatabase(const Anno_& a)
{
    sqlite3* db = nullptr;
    Controlla(sqlite3_open(a.database.c_str(), &db), db);
    return db;
}

// Both sides give the same lines; a benchmark whose sides differ stops.
bool Stesse(benchmark::State& state, int nostre, std::size_t sqlite)
{
    if (static_cast<std::size_t>(nostre) == sqlite)
        return true;
    state.SkipWithError("the two ledgers differ");
    return false;
}

void BM_Mastrino(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    const Anno_& a = amb.Prepara(static_cast<int>(state.range(0)));
    const std::string valuta = archive::ValutaFatture();
    sqlite3* db = ApriDatabase(a);
    // Both read the year once before the repeats, as a program that shows it.
    Mastrino(amb, a, 0);
    MastrinoSqlite(db, Cliente(0), a.anno, valuta);
    Coppia coppia{state};
    int k = 0, righe = 0;
    std::size_t righeSql = 0;
    for (auto _ : state) {
        ++k;
        coppia.Nostro([&] { righe = Mastrino(amb, a, k); });
        Coppia::Misura(coppia.sqlite, [&] { righeSql = MastrinoSqlite(db, Cliente(k), a.anno, valuta); });
        if (!Stesse(state, righe, righeSql))
            break;
    }
    sqlite3_close(db);
    state.SetLabel(std::to_string(righe) + " lines");
}

// ---- after another process saved into the year ---------------------------------------

// The other program, in a process of its own: ours starts, reads the year's
// index and saves document numero of the year, to the customer of that
// number; SQLite's inserts that row into the database.
int PrimoMastrino(const std::vector<std::string>& arg);

int LavoroFiglio(const std::vector<std::string>& arg)
{
    if (!arg.empty() && arg[0].starts_with("primo-"))
        return PrimoMastrino(arg);
    if (arg.size() < 4)
        return 2;
    const int anno = std::stoi(arg[2]), numero = std::stoi(arg[3]);
    if (arg[0] == "sqlite") {
        sqlite3* db = nullptr;
        Controlla(sqlite3_open(arg[1].c_str(), &db), db);
        sqlite3_stmt* s = Prepara(db, "INSERT INTO Indice (ChiaveAnno, ChiaveNumero, Fattura, Data, Denominazione, "
                                      "ImportoTotale, IVATotale, Tipologia, Pagato) "
                                      "VALUES (?1, ?2, ?2, ?3, ?4, 100, 22, 'FT', 0)");
        sqlite3_bind_int(s, 1, anno);
        sqlite3_bind_int(s, 2, numero);
        sqlite3_bind_double(s, 3, FineAnno(anno));
        LegaTesto(s, 4, Cliente(numero));
        Controlla(sqlite3_step(s), db);
        sqlite3_finalize(s);
        sqlite3_close(db);
        return 0;
    }
    auto dc = bencharchivio::CreaDittaDiProva(arg[1]);
    archive::TArchivioDocumenti archivio(*dc);
    support::ScriptedDialogs dialoghi;
    archivio.SelezionaArchivio("FATTURA");
    archivio.ProssimoNumero(anno);
    bencharchivio::ComponiFattura(*dc, numero, FineAnno(anno), 1);
    documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    return 0;
}

bool SalvaInAltroProcesso(benchmark::State& state, const std::vector<std::string>& argomenti)
{
    if (bencharchivio::InProcessoNuovo(argomenti).riuscito)
        return true;
    state.SkipWithError("the other process failed");
    return false;
}

void BM_MastrinoDopoAltroProcesso(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = amb.Prepara(static_cast<int>(state.range(0)));
    const std::string valuta = archive::ValutaFatture();
    const std::string anno = std::to_string(a.anno);
    sqlite3* db = ApriDatabase(a);
    Mastrino(amb, a, 0);
    MastrinoSqlite(db, Cliente(0), a.anno, valuta);
    Coppia coppia{state};
    int righe = 0;
    std::size_t righeSql = 0;
    for (auto _ : state) {
        // The ledger of the customer of the new document, which shows it.
        const int numero = a.prossimo;
        if (!SalvaInAltroProcesso(state, {"nostro", amb.cartella, anno, std::to_string(a.prossimo++)}) ||
            !SalvaInAltroProcesso(state, {"sqlite", a.database, anno, std::to_string(a.prossimoSql++)}))
            break;
        coppia.Nostro([&] { righe = Mastrino(amb, a, numero); });
        Coppia::Misura(coppia.sqlite, [&] { righeSql = MastrinoSqlite(db, Cliente(numero), a.anno, valuta); });
        if (!Stesse(state, righe, righeSql))
            break;
    }
    sqlite3_close(db);
    state.SetLabel(std::to_string(righe) + " lines");
}

// ---- the first ledger of a program just started -----------------------------------

// A program just started, in a process of its own, on the folder the last
// program left: ours loads the data module and makes its archive service,
// SQLite opens its database; then, timed, ours computes the ledger of the
// customer of number k and SQLite answers its first query for that customer.
// The child writes the seconds and the ledger's lines.
int PrimoMastrino(const std::vector<std::string>& arg)
{
    if (arg.size() < 4)
        return 2;
    const int anno = std::stoi(arg[2]), k = std::stoi(arg[3]);
    double secondi = 0, secondo = 0;
    std::size_t righe = 0;
    if (arg[0] == "primo-sqlite") {
        sqlite3* db = nullptr;
        Controlla(sqlite3_open(arg[1].c_str(), &db), db);
        Coppia::Misura(secondi, [&] { righe = PrimaInterrogazioneSqlite(db, Cliente(k), anno); });
        Coppia::Misura(secondo, [&] { PrimaInterrogazioneSqlite(db, Cliente(k), anno); });
        sqlite3_close(db);
    } else {
        auto dc = bencharchivio::CreaDittaDiProva(arg[1]);
        archive::TArchivioDocumenti archivio(*dc);
        const auto mastrino = [&] {
            archive::CalcolaMastrino(*dc, archivio, Cliente(k), rtl::EncodeDate(anno, 1, 1), FineAnno(anno));
        };
        Coppia::Misura(secondi, mastrino);
        righe = static_cast<std::size_t>(dc->TabellaMastrino.RecordCount());
        Coppia::Misura(secondo, mastrino);
    }
    std::printf("%.9f %zu %.9f\n", secondi, righe, secondo);
    return 0;
}

// The seconds and the lines of a first ledger in a new process; false after
// the child failed.
bool PrimoInProcessoNuovo(benchmark::State& state, const std::vector<std::string>& argomenti, double& secondi,
                          std::size_t& righe, double& secondo)
{
    const bencharchivio::EsitoProcesso esito = bencharchivio::InProcessoNuovo(argomenti);
    if (!esito.riuscito || std::sscanf(esito.uscita.c_str(), "%lf %zu %lf", &secondi, &righe, &secondo) != 3) {
        state.SkipWithError("the child process failed");
        return false;
    }
    return true;
}

void BM_PrimoMastrinoInProcessoNuovo(benchmark::State& state)
{
    Ambiente& amb = Condiviso();
    Anno_& a = amb.Prepara(static_cast<int>(state.range(0)));
    const std::string anno = std::to_string(a.anno);
    // The folder as a program leaves it: its last act a new document of the year.
    if (!SalvaInAltroProcesso(state, {"nostro", amb.cartella, anno, std::to_string(a.prossimo++)}) ||
        !SalvaInAltroProcesso(state, {"sqlite", a.database, anno, std::to_string(a.prossimoSql++)}))
        return;
    Coppia coppia{state};
    int k = 0;
    std::size_t righe = 0, righeSql = 0;
    std::vector<double> rapporti, secondi, rapportiSecondi;
    for (auto _ : state) {
        ++k;
        double nostro = 0, sqlite = 0, secondo = 0, secondoSql = 0;
        if (!PrimoInProcessoNuovo(state, {"primo-nostro", amb.cartella, anno, std::to_string(k)}, nostro, righe,
                                  secondo) ||
            !PrimoInProcessoNuovo(state, {"primo-sqlite", a.database, anno, std::to_string(k)}, sqlite, righeSql,
                                  secondoSql) ||
            !Stesse(state, static_cast<int>(righe), righeSql))
            break;
        coppia.Aggiungi(nostro, sqlite);
        rapporti.push_back(nostro / sqlite);
        secondi.push_back(secondo * 1000);
        rapportiSecondi.push_back(secondo / secondoSql);
    }
    // The repeats' own ratios, their median: one slow start on either side
    // weighs no more than any other.
    const auto mediana = [](std::vector<double> v) {
        auto mezzo = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
        std::nth_element(v.begin(), mezzo, v.end());
        return *mezzo;
    };
    if (!rapporti.empty()) {
        state.counters["mediana_nostro/SQLite"] = mediana(rapporti);
        state.counters["secondo_nostro_ms"] = mediana(secondi);
        state.counters["mediana_secondo_nostro/SQLite"] = mediana(rapportiSecondi);
    }
    state.SetLabel(std::to_string(righe) + " lines");
}

// The three sizes, three repeats of each; the cases that start processes or
// a new service before each repeat make `volte` of them.
void Misure(benchmark::internal::Benchmark* b, int volte = 0)
{
    b->Arg(1000)->Arg(10000)->Arg(50000)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);
    b->UseManualTime();
    if (volte > 0)
        b->Iterations(volte);
}

} // namespace

BENCHMARK(BM_Mastrino)->Apply([](benchmark::internal::Benchmark* b) { Misure(b); });
BENCHMARK(BM_MastrinoDopoAltroProcesso)->Apply([](benchmark::internal::Benchmark* b) { Misure(b, 8); });
BENCHMARK(BM_PrimoMastrinoInProcessoNuovo)->Apply([](benchmark::internal::Benchmark* b) { Misure(b, 8); });

int main(int argc, char** argv)
{
    return bencharchivio::AvviaBenchmark(argc, argv, LavoroFiglio);
}
