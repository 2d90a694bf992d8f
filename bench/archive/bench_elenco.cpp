// The document list over a yearly index of 5,000 documents: the filters of the
// lists (customer, period, paid state) copying the passing rows with their
// amount to pay into the list table, and a sort of the list on the customer's
// name; beside them, SQLite in memory over the same rows answering the same
// filter with the same computed amount, and the same order.
#include "archive/FiltriElenco.h"
#include "bench/archive/DittaDiProva.h"
#include "data/DataModule.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TempFiles.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

// The index holds rows numbered 1 to 5000, both in the company's table and in SQLite's, so the two
// sides filter the same count of rows.
constexpr int Documenti = 5000;

using bencharchivio::Cliente;

rtl::TDateTime DataDi(int i)
{
    return bencharchivio::DataDi(2010, i);
}

// Shared fixture: the company's index in TabellaDocumenti and an in-memory SQLite table with the
// same columns, filled row by row; destroying it closes the database, the data module and then the
// temporary folder.
struct Elenco {
    std::string cartella = rtl::CreateTempFolder("bench_elenco.");
    std::unique_ptr<data::TDC> dc;
    sqlite3* db = nullptr;

    Elenco()
    {
        dc = bencharchivio::CreaDittaDiProva(cartella);
        // Emptied first, so the index holds only the rows added next, 1 to Documenti of 2010.
        dc->TabellaDocumenti.EmptyTable();
        bencharchivio::AggiungiRigheIndice(dc->TabellaDocumenti, 1, Documenti, 2010, "FT");

        sqlite3_open(":memory:", &db);
        Esegui("CREATE TABLE Documenti (Fattura INTEGER, Modificatore TEXT, Data REAL, Denominazione TEXT, "
               "ImportoTotale REAL, RitenutaTotale REAL, RitenutaEnasarcoTotale REAL, IVATotale REAL, "
               "AliquotaTotale REAL, Pagato INTEGER, Tipologia TEXT)");
        Esegui("BEGIN");
        sqlite3_stmt* s = nullptr;
        // Columns not bound are literals: Modificatore '', both ritenute 0, AliquotaTotale 0,
        // Tipologia 'FT'. The six parameters are number, date, customer, amount, IVA and paid. For
        // i = 4 that gives ImportoTotale 6.0, IVATotale 1.32 and Pagato 1.
        sqlite3_prepare_v2(db, "INSERT INTO Documenti VALUES (?, '', ?, ?, ?, 0, 0, ?, 0, ?, 'FT')", -1, &s, nullptr);
        for (int i = 1; i <= Documenti; ++i) {
            const std::string nome = Cliente(i);
            sqlite3_bind_int(s, 1, i);
            sqlite3_bind_double(s, 2, DataDi(i));
            sqlite3_bind_text(s, 3, nome.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(s, 4, i * 1.5);
            sqlite3_bind_double(s, 5, i * 0.33);
            // Even numbers are paid and odd ones unpaid, so filter case 2 keeps only odd numbers.
            sqlite3_bind_int(s, 6, i % 2 == 0);
            sqlite3_step(s);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        Esegui("COMMIT");
    }
    ~Elenco()
    {
        sqlite3_close(db);
        dc.reset();
        std::filesystem::remove_all(cartella);
    }
    // Any result but SQLITE_OK throws with SQLite's message, so a failed CREATE, BEGIN or COMMIT
    // stops the set-up.
    void Esegui(const char* sql)
    {
        if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
    }
};

// Built on the first call by whichever benchmark runs first, then shared by all four and destroyed
// at exit.
Elenco& Condiviso()
{
    static Elenco elenco;
    return elenco;
}

// 0: no filter; 1: one customer; 2: unpaid in the first half of the year.
archive::FiltriElenco Filtri(int caso)
{
    // AnnoIntero gives the whole of 2010; case 2 moves only the end of the period to 30 June and
    // adds the paid filter.
    archive::FiltriElenco f;
    f.AnnoIntero(2010);
    if (caso == 1)
        f.FiltroCliente = "Cliente 7";
    if (caso == 2) {
        f.DataA = rtl::EncodeDate(2010, 6, 30);
        f.FiltroPagato = "F";
    }
    return f;
}

// Indexed by the same case as Filtri, so each entry must stay in step with it. The extra column,
// index 11 after the table's eleven, is the sum of the five amounts.
const char* const Sql[] = {
    "SELECT *, ImportoTotale + RitenutaTotale + RitenutaEnasarcoTotale + IVATotale + AliquotaTotale "
    "FROM Documenti WHERE Data BETWEEN ?1 AND ?2 ORDER BY Fattura",
    "SELECT *, ImportoTotale + RitenutaTotale + RitenutaEnasarcoTotale + IVATotale + AliquotaTotale "
    "FROM Documenti WHERE Data BETWEEN ?1 AND ?2 AND Denominazione = 'Cliente 7' ORDER BY Fattura",
    "SELECT *, ImportoTotale + RitenutaTotale + RitenutaEnasarcoTotale + IVATotale + AliquotaTotale "
    "FROM Documenti WHERE Data BETWEEN ?1 AND ?2 AND Pagato = 0 ORDER BY Fattura"};

void BM_FiltraElenco(benchmark::State& state)
{
    Elenco& e = Condiviso();
    const archive::FiltriElenco f = Filtri(static_cast<int>(state.range(0)));
    int righe = 0;
    for (auto _ : state)
        righe = archive::FiltraElenco(e.dc->TabellaDocumenti, e.dc->TabellaDocumentiFiltrati, f, true).Numero;
    state.SetLabel(std::to_string(righe) + " rows");
}

void BM_FiltraSqlite(benchmark::State& state)
{
    Elenco& e = Condiviso();
    const int caso = static_cast<int>(state.range(0));
    const archive::FiltriElenco f = Filtri(caso);
    sqlite3_stmt* s = nullptr;
    // Prepared once; each repeat binds the period of the same FiltriElenco again and resets, so
    // the statement runs from the start.
    sqlite3_prepare_v2(e.db, Sql[caso], -1, &s, nullptr);
    int righe = 0;
    for (auto _ : state) {
        sqlite3_bind_double(s, 1, f.DataDa);
        sqlite3_bind_double(s, 2, f.DataA);
        righe = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            // The name and the computed amount of every row are read, so each row's values are
            // produced and not only stepped over.
            benchmark::DoNotOptimize(sqlite3_column_text(s, 3));
            benchmark::DoNotOptimize(sqlite3_column_double(s, 11));
            ++righe;
        }
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    state.SetLabel(std::to_string(righe) + " rows");
}

void BM_OrdinaElenco(benchmark::State& state)
{
    Elenco& e = Condiviso();
    // The list is filled once with no filter before timing. Each repeat sorts on the name and then
    // back on the number, so every repeat starts from number order.
    archive::FiltraElenco(e.dc->TabellaDocumenti, e.dc->TabellaDocumentiFiltrati, Filtri(0), true);
    auto& elenco = e.dc->TabellaDocumentiFiltrati;
    for (auto _ : state) {
        elenco.SortOn("Denominazione", elenco.SortOptions());
        elenco.SortOn("Fattura", elenco.SortOptions());
    }
}

void BM_OrdinaSqlite(benchmark::State& state)
{
    Elenco& e = Condiviso();
    sqlite3_stmt* nome = nullptr;
    sqlite3_stmt* numero = nullptr;
    sqlite3_prepare_v2(e.db, "SELECT * FROM Documenti ORDER BY Denominazione", -1, &nome, nullptr);
    sqlite3_prepare_v2(e.db, "SELECT * FROM Documenti ORDER BY Fattura", -1, &numero, nullptr);
    // SQLite's side reads both orders to the end each repeat, using the first column only.
    for (auto _ : state)
        for (sqlite3_stmt* s : {nome, numero}) {
            while (sqlite3_step(s) == SQLITE_ROW)
                benchmark::DoNotOptimize(sqlite3_column_int(s, 0));
            sqlite3_reset(s);
        }
    sqlite3_finalize(nome);
    sqlite3_finalize(numero);
}

} // namespace

// Cases 0, 1 and 2 of Filtri and Sql.
BENCHMARK(BM_FiltraElenco)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FiltraSqlite)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrdinaElenco)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OrdinaSqlite)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
