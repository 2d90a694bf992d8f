// The memory table against SQLite in memory on the customer table's structure:
// 100,000 rows appended with an index on Denominazione, 100,000 locates by
// name, a sort on Denominazione and a full scan. Names are in shuffled order so
// that the index and the sort have work to do. The ratio of each pair is the
// memory table's time over SQLite's.
//
// Text order: the memory table compares names with the Italian ICU collator
// (tertiary strength), SQLite with its BINARY collation (byte order), which is
// cheaper; each benchmark's label says which one it used. Both appends end with
// the name index in order. The append benchmarks also report the heap the
// store takes per row ("store_B/row") beside the row's layout size
// ("layout_B/row", memory table only) and the text the row holds ("text_B/row").
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 100000;

struct FieldSpec {
    const char* Name;
    int Size;
};
// The customer table: every field is a text.
constexpr FieldSpec Structure[] = {
    {"Denominazione", 128}, {"CodiceFiscale", 24}, {"PartitaIVA", 24}, {"Indirizzo", 128},
    {"Citta", 32},          {"CAP", 5},            {"Provincia", 4},   {"Stato", 16},
    {"Telefono", 24},       {"TelefonoAlternativo", 24}, {"Fax", 24}, {"IndirizzoMail", 64},
    {"BancaAppoggio", 128}, {"ModalitaPagamento", 128}, {"Destinazione", 1024}, {"CodiceIva", 16},
};

constexpr const char* Citta = "Bologna";
constexpr const char* Provincia = "BO";
constexpr const char* MemTableOrder = "ICU it_IT tertiary";
constexpr const char* SqliteOrder = "SQLite BINARY";

const std::vector<std::string>& Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        v.reserve(Rows);
        for (int i = 0; i < Rows; ++i) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "Cliente %06d S.r.l.", i);
            v.emplace_back(buf);
        }
        std::shuffle(v.begin(), v.end(), std::mt19937(42));
        return v;
    }();
    return names;
}

// ---- memory table -----------------------------------------------------------------

std::unique_ptr<memtable::TnuvMemTable> NewClienti()
{
    auto t = std::make_unique<memtable::TnuvMemTable>();
    for (const FieldSpec& f : Structure)
        t->FieldDefs().Add(f.Name, db::ftString, f.Size);
    t->IndexDefs().Add("PerDenominazione", "Denominazione", {});
    t->Open();
    return t;
}

void FillClienti(memtable::TnuvMemTable& t)
{
    db::TField* name = t.FieldByName("Denominazione").Get();
    db::TField* city = t.FieldByName("Citta").Get();
    db::TField* province = t.FieldByName("Provincia").Get();
    for (const std::string& n : Names()) {
        t.Append();
        name->SetAsString(n);
        city->SetAsString(Citta);
        province->SetAsString(Provincia);
        t.Post();
    }
    // The index on the name is in order before the append counts as done.
    benchmark::DoNotOptimize(t.GetIndexByName("PerDenominazione")->Count());
}

double TextBytesPerRow()
{
    double total = 0;
    for (const std::string& n : Names())
        total += double(n.size() + std::strlen(Citta) + std::strlen(Provincia));
    return total / Rows;
}

std::size_t HeapInUse()
{
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

memtable::TnuvMemTable& FilledClienti()
{
    static std::unique_ptr<memtable::TnuvMemTable> t = [] {
        auto table = NewClienti();
        FillClienti(*table);
        table->SortOn("Denominazione", 0);
        return table;
    }();
    return *t;
}

void BM_MemTable_Append(benchmark::State& state)
{
    Names(); // made once, outside the timing
    double storeBytes = 0, layoutBytes = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto t = NewClienti();
        FillClienti(*t);
        benchmark::DoNotOptimize(t->RecordCount());
        storeBytes = double(HeapInUse() - before) / Rows;
        layoutBytes = t->Common().RecordSize();
    }
    state.counters["store_B/row"] = storeBytes;
    state.counters["layout_B/row"] = layoutBytes;
    state.counters["text_B/row"] = TextBytesPerRow();
    state.SetLabel(MemTableOrder);
}

// The same append with the table showing the name order: every post puts
// the row in its place in the index the cursor walks.
void BM_MemTable_AppendInNameOrder(benchmark::State& state)
{
    Names();
    for (auto _ : state) {
        auto t = NewClienti();
        t->SetIndexName("PerDenominazione");
        FillClienti(*t);
        benchmark::DoNotOptimize(t->RecordCount());
    }
    state.SetLabel(MemTableOrder);
}

void BM_MemTable_Locate(benchmark::State& state)
{
    memtable::TnuvMemTable& t = FilledClienti();
    for (auto _ : state) {
        int found = 0;
        for (const std::string& n : Names())
            found += t.Locate("Denominazione", db::Variant(n), {}) ? 1 : 0;
        if (found != Rows)
            state.SkipWithError("a name was not found");
    }
    state.SetLabel(MemTableOrder);
}

void BM_MemTable_SortOn(benchmark::State& state)
{
    memtable::TnuvMemTable& t = FilledClienti();
    for (auto _ : state) {
        t.SortOn("", 0);
        t.SortOn("Denominazione", 0);
    }
    state.SetLabel(MemTableOrder);
}

// A full scan reads the rows in the order they were stored, as SQLite reads
// its table in row-identifier order.
void BM_MemTable_Scan(benchmark::State& state)
{
    memtable::TnuvMemTable& t = FilledClienti();
    t.SortOn("", 0);
    db::TField* name = t.FieldByName("Denominazione").Get();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (t.First(); !t.Eof(); t.Next())
            bytes += name->AsString().size();
        benchmark::DoNotOptimize(bytes);
    }
    t.SortOn("Denominazione", 0);
}

// ---- SQLite in memory ---------------------------------------------------------------

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

struct Sqlite {
    sqlite3* db = nullptr;
    Sqlite()
    {
        Check(sqlite3_open(":memory:", &db), db);
        std::string create = "CREATE TABLE Clienti (";
        for (const FieldSpec& f : Structure)
            create += std::string(f.Name) + " TEXT" + (&f == &Structure[15] ? ")" : ", ");
        Exec(create);
        Exec("CREATE INDEX PerDenominazione ON Clienti (Denominazione)");
    }
    ~Sqlite() { sqlite3_close(db); }
    void Exec(const std::string& sql) { Check(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db); }
    sqlite3_stmt* Prepare(const char* sql)
    {
        sqlite3_stmt* s = nullptr;
        Check(sqlite3_prepare_v2(db, sql, -1, &s, nullptr), db);
        return s;
    }
    void Fill()
    {
        Exec("BEGIN");
        sqlite3_stmt* s = Prepare("INSERT INTO Clienti (Denominazione, Citta, Provincia) VALUES (?, ?, ?)");
        for (const std::string& n : Names()) {
            sqlite3_bind_text(s, 1, n.c_str(), int(n.size()), SQLITE_STATIC);
            sqlite3_bind_text(s, 2, Citta, -1, SQLITE_STATIC);
            sqlite3_bind_text(s, 3, Provincia, -1, SQLITE_STATIC);
            Check(sqlite3_step(s), db);
            sqlite3_reset(s);
        }
        sqlite3_finalize(s);
        Exec("COMMIT");
    }
};

Sqlite& FilledSqlite()
{
    static std::unique_ptr<Sqlite> s = [] {
        auto db = std::make_unique<Sqlite>();
        db->Fill();
        return db;
    }();
    return *s;
}

void BM_Sqlite_Append(benchmark::State& state)
{
    Names();
    double storeBytes = 0;
    for (auto _ : state) {
        const sqlite3_int64 before = sqlite3_memory_used();
        Sqlite s;
        s.Fill();
        storeBytes = double(sqlite3_memory_used() - before) / Rows;
    }
    state.counters["store_B/row"] = storeBytes;
    state.counters["text_B/row"] = TextBytesPerRow();
    state.SetLabel(SqliteOrder);
}

void BM_Sqlite_Locate(benchmark::State& state)
{
    Sqlite& s = FilledSqlite();
    sqlite3_stmt* q = s.Prepare("SELECT rowid FROM Clienti WHERE Denominazione = ? LIMIT 1");
    for (auto _ : state) {
        int found = 0;
        for (const std::string& n : Names()) {
            sqlite3_bind_text(q, 1, n.c_str(), int(n.size()), SQLITE_STATIC);
            found += sqlite3_step(q) == SQLITE_ROW ? 1 : 0;
            sqlite3_reset(q);
        }
        if (found != Rows)
            state.SkipWithError("a name was not found");
    }
    sqlite3_finalize(q);
    state.SetLabel(SqliteOrder);
}

// A sort is a full ordered read; the unary plus keeps SQLite from reading the
// index, so that it sorts as the memory table does.
void BM_Sqlite_SortOn(benchmark::State& state)
{
    Sqlite& s = FilledSqlite();
    sqlite3_stmt* q = s.Prepare("SELECT Denominazione FROM Clienti ORDER BY +Denominazione");
    for (auto _ : state) {
        int n = 0;
        while (sqlite3_step(q) == SQLITE_ROW)
            ++n;
        sqlite3_reset(q);
        benchmark::DoNotOptimize(n);
    }
    sqlite3_finalize(q);
    state.SetLabel(SqliteOrder);
}

void BM_Sqlite_Scan(benchmark::State& state)
{
    Sqlite& s = FilledSqlite();
    sqlite3_stmt* q = s.Prepare("SELECT Denominazione FROM Clienti");
    for (auto _ : state) {
        std::size_t bytes = 0;
        while (sqlite3_step(q) == SQLITE_ROW)
            bytes += std::size_t(sqlite3_column_bytes(q, 0));
        sqlite3_reset(q);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(q);
}

} // namespace

BENCHMARK(BM_MemTable_Append)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_Sqlite_Append)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_MemTable_AppendInNameOrder)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_MemTable_Locate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sqlite_Locate)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemTable_SortOn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Sqlite_SortOn)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MemTable_Scan)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Sqlite_Scan)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_MAIN();
