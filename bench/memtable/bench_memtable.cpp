// The memory table against SQLite in memory on the customer table's structure,
// at 10,000, 100,000 and 1,000,000 rows: appends with an index on Denominazione
// (with the cursor in row order and in name order), a locate by name for every
// row, a sort on Denominazione and a full scan. Names are in shuffled order so
// that the index and the sort have work to do. The ratio of each pair is the
// memory table's time over SQLite's.
//
// Both order names with the same Italian ICU collator (tertiary strength): SQLite
// has it registered as the collation ITALIANO of the name column. The values are
// made before the timing. Beside them, the floor: a plain vector of rows holding
// the same texts, appended and scanned. The append benchmarks report the heap
// the store holds per row once filled ("heap_B/row", SQLite: the peak its
// allocator reached), the row's layout size ("layout_B/row", memory table only)
// and the text the row holds ("text_B/row").
#include "memtable/TnuvCollation.h"
#include "memtable/TnuvMemTable.h"
#include "memtable/TnuvValuePool.h"
#include "platform/db/Field.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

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
constexpr const char* SqliteOrder = "ICU it_IT tertiary (collation ITALIANO)";

// The shuffled names of a run of the given size, made once per size. Making
// the first ones also loads the collator's data, once for the whole run, so
// that neither side pays for it in its first timing.
const std::vector<std::string>& Names(int rows)
{
    static const bool collatorLoaded = memtable::TnuvCollation().Compare("a", 1, "b", 1, false) < 0;
    benchmark::DoNotOptimize(collatorLoaded);
    static std::map<int, std::vector<std::string>> names;
    std::vector<std::string>& v = names[rows];
    if (v.empty()) {
        v.reserve(std::size_t(rows));
        for (int i = 0; i < rows; ++i) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "Cliente %07d S.r.l.", i);
            v.emplace_back(buf);
        }
        std::shuffle(v.begin(), v.end(), std::mt19937(42));
    }
    return v;
}

int RowsOf(const benchmark::State& state) { return int(state.range(0)); }

// ---- memory table -----------------------------------------------------------------

std::unique_ptr<memtable::TnuvMemTable> NewClienti()
{
    auto t = std::make_unique<memtable::TnuvMemTable>();
    // As the program's registry tables: texts kept at their length.
    t->SetPerformance(memtable::TnuvPerformance::mtpfSmall);
    for (const FieldSpec& f : Structure)
        t->FieldDefs().Add(f.Name, db::ftString, f.Size);
    t->IndexDefs().Add("PerDenominazione", "Denominazione", {});
    t->Open();
    return t;
}

void FillClienti(memtable::TnuvMemTable& t, int rows)
{
    db::TField* name = t.FieldByName("Denominazione").Get();
    db::TField* city = t.FieldByName("Citta").Get();
    db::TField* province = t.FieldByName("Provincia").Get();
    for (const std::string& n : Names(rows)) {
        t.Append();
        name->SetAsString(n);
        city->SetAsString(Citta);
        province->SetAsString(Provincia);
        t.Post();
    }
    // The index on the name is in order before the append counts as done.
    benchmark::DoNotOptimize(t.GetIndexByName("PerDenominazione")->Count());
}

double TextBytesPerRow(int rows)
{
    double total = 0;
    for (const std::string& n : Names(rows))
        total += double(n.size() + std::strlen(Citta) + std::strlen(Provincia));
    return total / rows;
}

// The heap in use, with the blocks in use in the memory tables' pool, which
// carves rows and values from a range of its own.
std::size_t HeapInUse()
{
    struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd + memtable::valuepool::BytesInUse();
}

// One filled table per size, sorted on the name; the larger runs replace the smaller.
memtable::TnuvMemTable& FilledClienti(int rows)
{
    static std::unique_ptr<memtable::TnuvMemTable> t;
    static int filled = 0;
    if (filled != rows) {
        t.reset();
        t = NewClienti();
        FillClienti(*t, rows);
        t->SortOn("Denominazione", 0);
        filled = rows;
    }
    return *t;
}

void BM_MemTable_Append(benchmark::State& state)
{
    const int rows = RowsOf(state);
    Names(rows); // made once, outside the timing
    double storeBytes = 0, layoutBytes = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        auto t = NewClienti();
        FillClienti(*t, rows);
        benchmark::DoNotOptimize(t->RecordCount());
        storeBytes = double(HeapInUse() - before) / rows;
        layoutBytes = t->Common().RecordSize();
    }
    state.counters["heap_B/row"] = storeBytes;
    state.counters["layout_B/row"] = layoutBytes;
    state.counters["text_B/row"] = TextBytesPerRow(rows);
    state.SetLabel(MemTableOrder);
}

// The same append with the table showing the name order: every post puts
// the row in its place in the index the cursor walks.
void BM_MemTable_AppendInNameOrder(benchmark::State& state)
{
    const int rows = RowsOf(state);
    Names(rows);
    for (auto _ : state) {
        auto t = NewClienti();
        t->SetIndexName("PerDenominazione");
        FillClienti(*t, rows);
        benchmark::DoNotOptimize(t->RecordCount());
    }
    state.SetLabel(MemTableOrder);
}

void BM_MemTable_Locate(benchmark::State& state)
{
    const int rows = RowsOf(state);
    memtable::TnuvMemTable& t = FilledClienti(rows);
    for (auto _ : state) {
        int found = 0;
        for (const std::string& n : Names(rows))
            found += t.Locate("Denominazione", db::Variant(n), {}) ? 1 : 0;
        if (found != rows)
            state.SkipWithError("a name was not found");
    }
    state.SetLabel(MemTableOrder);
}

void BM_MemTable_SortOn(benchmark::State& state)
{
    memtable::TnuvMemTable& t = FilledClienti(RowsOf(state));
    for (auto _ : state) {
        t.SortOn("", 0);
        t.SortOn("Denominazione", 0);
    }
    state.SetLabel(MemTableOrder);
}

// A full scan reads the rows in the order they were stored, as SQLite reads
// its table in row-identifier order. The scan reads each name's bytes where
// they are stored, as SQLite's column read does; the scan of strings copies
// each name into a string of its own, on both sides.
template <bool Copy>
void MemTableScan(benchmark::State& state)
{
    memtable::TnuvMemTable& t = FilledClienti(RowsOf(state));
    t.SortOn("", 0);
    db::TField* name = t.FieldByName("Denominazione").Get();
    std::string scratch;
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (t.First(); !t.Eof(); t.Next())
            bytes += Copy ? name->AsString().size() : name->AsStringView(scratch).size();
        benchmark::DoNotOptimize(bytes);
    }
    t.SortOn("Denominazione", 0);
}
void BM_MemTable_Scan(benchmark::State& state) { MemTableScan<false>(state); }
void BM_MemTable_ScanStrings(benchmark::State& state) { MemTableScan<true>(state); }

// ---- the floor: a vector of rows holding the same texts ------------------------------

struct PlainRow {
    std::string Field[std::size(Structure)];
};

void FillPlain(std::vector<PlainRow>& rows, int count)
{
    for (const std::string& n : Names(count)) {
        PlainRow& r = rows.emplace_back();
        r.Field[0] = n;
        r.Field[4] = Citta;
        r.Field[6] = Provincia;
    }
}

void BM_Floor_Append(benchmark::State& state)
{
    const int rows = RowsOf(state);
    Names(rows);
    double storeBytes = 0;
    for (auto _ : state) {
        const std::size_t before = HeapInUse();
        std::vector<PlainRow> v;
        FillPlain(v, rows);
        benchmark::DoNotOptimize(v.data());
        storeBytes = double(HeapInUse() - before) / rows;
    }
    state.counters["heap_B/row"] = storeBytes;
}

template <bool Copy>
void FloorScan(benchmark::State& state)
{
    const int rows = RowsOf(state);
    std::vector<PlainRow> v;
    FillPlain(v, rows);
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const PlainRow& r : v)
            bytes += Copy ? std::string(r.Field[0]).size() : r.Field[0].size();
        benchmark::DoNotOptimize(bytes);
    }
}
void BM_Floor_Scan(benchmark::State& state) { FloorScan<false>(state); }
void BM_Floor_ScanStrings(benchmark::State& state) { FloorScan<true>(state); }

// ---- SQLite in memory ---------------------------------------------------------------

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

int CompareItalian(void* collation, int alen, const void* a, int blen, const void* b)
{
    return static_cast<memtable::TnuvCollation*>(collation)->Compare(
        static_cast<const char*>(a), std::size_t(alen), static_cast<const char*>(b), std::size_t(blen), false);
}

struct Sqlite {
    sqlite3* db = nullptr;
    memtable::TnuvCollation collation;
    Sqlite()
    {
        Check(sqlite3_open(":memory:", &db), db);
        Check(sqlite3_create_collation_v2(db, "ITALIANO", SQLITE_UTF8, &collation, CompareItalian, nullptr), db);
        std::string create = "CREATE TABLE Clienti (";
        for (const FieldSpec& f : Structure)
            create += std::string(f.Name) + " TEXT" + (&f == &Structure[0] ? " COLLATE ITALIANO" : "") +
                      (&f == &Structure[15] ? ")" : ", ");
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
    void Fill(int rows)
    {
        Exec("BEGIN");
        sqlite3_stmt* s = Prepare("INSERT INTO Clienti (Denominazione, Citta, Provincia) VALUES (?, ?, ?)");
        for (const std::string& n : Names(rows)) {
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

Sqlite& FilledSqlite(int rows)
{
    static std::unique_ptr<Sqlite> s;
    static int filled = 0;
    if (filled != rows) {
        s.reset();
        s = std::make_unique<Sqlite>();
        s->Fill(rows);
        filled = rows;
    }
    return *s;
}

void BM_Sqlite_Append(benchmark::State& state)
{
    const int rows = RowsOf(state);
    Names(rows);
    double storeBytes = 0;
    for (auto _ : state) {
        const sqlite3_int64 before = sqlite3_memory_used();
        sqlite3_memory_highwater(1);
        Sqlite s;
        s.Fill(rows);
        storeBytes = double(sqlite3_memory_highwater(0) - before) / rows;
    }
    state.counters["heap_B/row"] = storeBytes;
    state.counters["text_B/row"] = TextBytesPerRow(rows);
    state.SetLabel(SqliteOrder);
}

void BM_Sqlite_Locate(benchmark::State& state)
{
    const int rows = RowsOf(state);
    Sqlite& s = FilledSqlite(rows);
    sqlite3_stmt* q = s.Prepare("SELECT rowid FROM Clienti WHERE Denominazione = ? LIMIT 1");
    for (auto _ : state) {
        int found = 0;
        for (const std::string& n : Names(rows)) {
            sqlite3_bind_text(q, 1, n.c_str(), int(n.size()), SQLITE_STATIC);
            found += sqlite3_step(q) == SQLITE_ROW ? 1 : 0;
            sqlite3_reset(q);
        }
        if (found != rows)
            state.SkipWithError("a name was not found");
    }
    sqlite3_finalize(q);
    state.SetLabel(SqliteOrder);
}

// A sort is a full ordered read; the unary plus keeps SQLite from reading the
// index, so that it sorts as the memory table does.
void BM_Sqlite_SortOn(benchmark::State& state)
{
    Sqlite& s = FilledSqlite(RowsOf(state));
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

template <bool Copy>
void SqliteScan(benchmark::State& state)
{
    Sqlite& s = FilledSqlite(RowsOf(state));
    sqlite3_stmt* q = s.Prepare("SELECT Denominazione FROM Clienti");
    for (auto _ : state) {
        std::size_t bytes = 0;
        while (sqlite3_step(q) == SQLITE_ROW) {
            if (Copy) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
                bytes += std::string(text ? text : "", std::size_t(sqlite3_column_bytes(q, 0))).size();
            } else {
                bytes += std::size_t(sqlite3_column_bytes(q, 0));
            }
        }
        sqlite3_reset(q);
        benchmark::DoNotOptimize(bytes);
    }
    sqlite3_finalize(q);
}
void BM_Sqlite_Scan(benchmark::State& state) { SqliteScan<false>(state); }
void BM_Sqlite_ScanStrings(benchmark::State& state) { SqliteScan<true>(state); }

} // namespace

// Each timing is repeated for half a second at least (a 1,000,000-row run
// once), so that a first run's cold caches and fresh pages weigh on neither
// side. The 1,000,000-row runs take minutes: filter them out with
// --benchmark_filter when only the smaller sizes are wanted.
#define PV_SIZES ->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_Floor_Append) PV_SIZES->MinTime(0.5);
BENCHMARK(BM_MemTable_Append) PV_SIZES->MinTime(0.5);
BENCHMARK(BM_Sqlite_Append) PV_SIZES->MinTime(0.5);
BENCHMARK(BM_MemTable_AppendInNameOrder) PV_SIZES->MinTime(0.5);
BENCHMARK(BM_MemTable_Locate) PV_SIZES->MinTime(0.5);
BENCHMARK(BM_Sqlite_Locate) PV_SIZES->MinTime(0.5);
BENCHMARK(BM_MemTable_SortOn) PV_SIZES->MinTime(0.5);
BENCHMARK(BM_Sqlite_SortOn) PV_SIZES->MinTime(0.5);
BENCHMARK(BM_Floor_Scan) PV_SIZES->Iterations(3);
BENCHMARK(BM_MemTable_Scan) PV_SIZES->Iterations(3);
BENCHMARK(BM_Sqlite_Scan) PV_SIZES->Iterations(3);
BENCHMARK(BM_Floor_ScanStrings) PV_SIZES->Iterations(3);
BENCHMARK(BM_MemTable_ScanStrings) PV_SIZES->Iterations(3);
BENCHMARK(BM_Sqlite_ScanStrings) PV_SIZES->Iterations(3);
BENCHMARK_MAIN();
