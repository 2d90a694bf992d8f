// Table file save and load of 100,000 customers, against SQLite writing the same
// rows into a database file (one transaction, prepared insert) and reading them
// back, and against the floors: a plain write (atomic, flushed) and read of a
// file of the table file's size, and a read of the table file into memory
// followed by a walk that decodes every value and keeps none. The save is the
// program's atomic save; the load is all or nothing, as every load is. Tables
// keep their texts compact, as the program's registry tables do. The first load
// of a process (fresh memory for its rows: the one a user waits for at start)
// is measured apart, in a new process per run, from the repeated loads; SQLite
// gets its values ready before the timing, as the table gets its rows.
// Beside them, a year's index of 1,000, 10,000 and 50,000 rows read again
// after another writer wrote every row again in the order of the documents'
// file names (1, 10, 100, 1000, 10000, 10001, ...), as a rebuild does,
// against a whole load of the file it wrote.
#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvMemTableFormatAdapter.h"
#include "memtable/formats/TnuvTableFile.h"
#include "memtable/formats/TnuvTableFileReload.h"
#include "memtable/formats/TnuvTableFileRows.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/Streams.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int Customers = 100000;

// The customer columns that a typical customer fills, with their sizes.
const std::vector<std::pair<std::string, int>>& Columns()
{
    static const std::vector<std::pair<std::string, int>> columns = {
        {"Denominazione", 128}, {"Indirizzo", 128}, {"Citta", 32},         {"CAP", 5},
        {"Provincia", 4},       {"PartitaIVA", 24}, {"CodiceFiscale", 24}, {"Telefono", 24},
        {"IndirizzoMail", 64},  {"ModalitaPagamento", 128}, {"Destinazione", 1024}};
    return columns;
}

std::string Value(int row, int column)
{
    char text[96];
    switch (column) {
    case 0: std::snprintf(text, sizeof text, "Cliente %06d S.r.l.", row); break;
    case 1: std::snprintf(text, sizeof text, "Via Roma %d", row % 300 + 1); break;
    case 2: return row % 2 ? "Bologna" : "Modena";
    case 3: std::snprintf(text, sizeof text, "%05d", 40100 + row % 90); break;
    case 4: return row % 2 ? "BO" : "MO";
    case 5: std::snprintf(text, sizeof text, "IT%011d", row); break;
    case 6: return "";
    case 7: std::snprintf(text, sizeof text, "051 %07d", row); break;
    case 8: std::snprintf(text, sizeof text, "cliente%d@esempio.it", row); break;
    case 9: return "Bonifico 30 giorni";
    default: return "";
    }
    return text;
}

// The run's own temporary folder, removed with what it holds when the run ends.
std::string Folder()
{
    struct TemporaryFolder {
        std::string path;
        TemporaryFolder()
        {
            path = (std::filesystem::temp_directory_path() / "pv-bench-XXXXXX").string();
            if (!mkdtemp(path.data()))
                throw std::runtime_error("no temporary folder");
            path += "/";
        }
        ~TemporaryFolder()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const TemporaryFolder folder;
    return folder.path;
}

// Every value of every row, made once, so that no side times their formatting.
const std::vector<std::string>& Values()
{
    static const std::vector<std::string> values = [] {
        std::vector<std::string> v;
        v.reserve(std::size_t(Customers) * Columns().size());
        for (int r = 0; r < Customers; ++r)
            for (std::size_t c = 0; c < Columns().size(); ++c)
                v.push_back(Value(r, int(c)));
        return v;
    }();
    return values;
}

const std::string& ValueOf(int row, std::size_t column)
{
    return Values()[std::size_t(row) * Columns().size() + column];
}

// As the program's registry tables: texts kept at their length.
void MakeCompact(memtable::TnuvMemTable& t)
{
    t.SetPerformance(memtable::TnuvPerformance::mtpfSmall);
}

memtable::TnuvMemTable& Customers100k()
{
    static std::unique_ptr<memtable::TnuvMemTable> table = [] {
        auto t = std::make_unique<memtable::TnuvMemTable>();
        MakeCompact(*t);
        for (const auto& [name, size] : Columns())
            t->FieldDefs().Add(name, db::ftString, size);
        t->CreateTable();
        t->Open();
        std::vector<db::TField*> fields;
        for (const auto& column : Columns())
            fields.push_back(t->FieldByName(column.first).Get());
        for (int r = 0; r < Customers; ++r) {
            t->Append();
            for (std::size_t c = 0; c < fields.size(); ++c)
                if (const std::string& v = ValueOf(r, c); !v.empty())
                    fields[c]->SetAsString(v);
            t->Post();
        }
        return t;
    }();
    return *table;
}

std::string TableFile()
{
    const std::string file = Folder() + "Clienti.DAT";
    if (!std::filesystem::exists(file)) {
        memtable::TnuvBinaryStreamFormat format;
        memtable::TnuvMemTableFormatAdapter adapter(Customers100k());
        memtable::SaveTableToFile(adapter, format, file);
    }
    return file;
}

void BM_TableFileSave(benchmark::State& state)
{
    memtable::TnuvMemTableFormatAdapter adapter(Customers100k());
    memtable::TnuvBinaryStreamFormat format;
    const std::string file = Folder() + "Salvato.DAT";
    for (auto _ : state)
        memtable::SaveTableToFile(adapter, format, file);
    state.counters["bytes"] = double(std::filesystem::file_size(file));
}

void BM_TableFileLoad(benchmark::State& state)
{
    const std::string file = TableFile();
    memtable::TnuvBinaryStreamFormat format;
    for (auto _ : state) {
        memtable::TnuvMemTable t;
        MakeCompact(t);
        t.LoadFromFileViaFormat(file, &format);
        if (t.RecordCount() != Customers)
            state.SkipWithError("rows lost");
    }
}

// Run as "--first-load FILE" in a new process: loads the file once, prints the
// seconds it took.
int FirstLoadChild(const char* file)
{
    memtable::TnuvBinaryStreamFormat format;
    memtable::TnuvMemTable t;
    MakeCompact(t);
    const auto start = std::chrono::steady_clock::now();
    t.LoadFromFileViaFormat(file, &format);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (t.RecordCount() != Customers)
        return 1;
    std::printf("%.9f\n", took.count());
    return 0;
}

// The first load of a process: each run starts this program anew to load once.
void BM_TableFileFirstLoad(benchmark::State& state)
{
    const std::string file = TableFile();
    for (auto _ : state) {
        int out[2];
        if (::pipe(out) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        const pid_t child = ::fork();
        if (child == 0) {
            ::dup2(out[1], STDOUT_FILENO);
            ::close(out[0]);
            ::close(out[1]);
            ::execl("/proc/self/exe", "bench_tablefile", "--first-load", file.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(out[1]);
        char text[64] = {};
        const ssize_t n = ::read(out[0], text, sizeof text - 1);
        ::close(out[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the loading process failed");
            return;
        }
        state.SetIterationTime(std::strtod(text, nullptr));
    }
}

// ---- SQLite -------------------------------------------------------------------------

void Check(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

std::string CreateSql()
{
    std::string sql = "CREATE TABLE Clienti (";
    for (std::size_t c = 0; c < Columns().size(); ++c)
        sql += (c ? ", " : "") + Columns()[c].first + " TEXT";
    return sql + ")";
}

void BM_SQLiteWrite(benchmark::State& state)
{
    const std::string file = Folder() + "clienti.sqlite";
    std::string insert = "INSERT INTO Clienti VALUES (";
    for (std::size_t c = 0; c < Columns().size(); ++c)
        insert += c ? ", ?" : "?";
    insert += ")";
    for (auto _ : state) {
        std::filesystem::remove(file);
        sqlite3* db = nullptr;
        Check(sqlite3_open(file.c_str(), &db), db);
        Check(sqlite3_exec(db, CreateSql().c_str(), nullptr, nullptr, nullptr), db);
        Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db);
        sqlite3_stmt* stmt = nullptr;
        Check(sqlite3_prepare_v2(db, insert.c_str(), -1, &stmt, nullptr), db);
        for (int r = 0; r < Customers; ++r) {
            for (std::size_t c = 0; c < Columns().size(); ++c) {
                const std::string& v = ValueOf(r, c);
                if (v.empty())
                    sqlite3_bind_null(stmt, int(c) + 1);
                else
                    sqlite3_bind_text(stmt, int(c) + 1, v.c_str(), int(v.size()), SQLITE_STATIC);
            }
            Check(sqlite3_step(stmt), db);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db);
        sqlite3_close(db);
    }
    state.counters["bytes"] = double(std::filesystem::file_size(file));
}

void BM_SQLiteRead(benchmark::State& state)
{
    const std::string file = Folder() + "clienti.sqlite";
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("run BM_SQLiteWrite first");
        return;
    }
    for (auto _ : state) {
        sqlite3* db = nullptr;
        Check(sqlite3_open(file.c_str(), &db), db);
        sqlite3_stmt* stmt = nullptr;
        Check(sqlite3_prepare_v2(db, "SELECT * FROM Clienti", -1, &stmt, nullptr), db);
        std::vector<std::vector<std::string>> rows;
        rows.reserve(Customers);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            std::vector<std::string>& row = rows.emplace_back();
            for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
                const auto* text = sqlite3_column_text(stmt, c);
                row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
            }
        }
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        if (int(rows.size()) != Customers)
            state.SkipWithError("rows lost");
    }
}

// ---- plain file of the same size ----------------------------------------------------

void BM_PlainWrite(benchmark::State& state)
{
    const std::string bytes(std::size_t(std::filesystem::file_size(TableFile())), 'x');
    const std::string file = Folder() + "plain.bin";
    for (auto _ : state)
        rtl::AtomicSave(file, bytes);
    state.counters["bytes"] = double(bytes.size());
}

void BM_PlainRead(benchmark::State& state)
{
    const std::string file = TableFile();
    for (auto _ : state) {
        rtl::TMemoryStream stream;
        stream.LoadFromFile(file);
        benchmark::DoNotOptimize(stream.Memory());
    }
}

// The floor of a load: the file read into memory and every value decoded once.
void BM_PlainReadAndWalk(benchmark::State& state)
{
    using rtl::TValueType;
    const std::string file = TableFile();
    for (auto _ : state) {
        rtl::TMemoryStream stream;
        stream.LoadFromFile(file);
        std::size_t values = 0;
        {
            rtl::TReader r(stream, rtl::FilerMinBufferSize);
            while (r.Position() < stream.Size()) {
                switch (r.NextValue()) {
                case TValueType::vaList: r.ReadListBegin(); break;
                case TValueType::vaNull: r.ReadListEnd(); break;
                case TValueType::vaInt8: case TValueType::vaInt16: case TValueType::vaInt32:
                    benchmark::DoNotOptimize(r.ReadInteger());
                    break;
                case TValueType::vaExtended: benchmark::DoNotOptimize(r.ReadFloat()); break;
                case TValueType::vaFalse: case TValueType::vaTrue: benchmark::DoNotOptimize(r.ReadBoolean()); break;
                case TValueType::vaString: case TValueType::vaLString: benchmark::DoNotOptimize(r.ReadString()); break;
                default: {
                    char byte; // the file's signature and other raw bytes
                    r.Read(&byte, 1);
                }
                }
                ++values;
            }
        }
        benchmark::DoNotOptimize(values);
    }
}

// ---- a year's index read again after a rebuild ------------------------------------

// An index of n rows as the program writes it (sorted on the number), or in
// the order of the documents' file names.
void WriteYear(int n, bool byName, const std::string& file)
{
    std::vector<int> numbers(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        numbers[std::size_t(i)] = i + 1;
    if (byName)
        std::sort(numbers.begin(), numbers.end(),
                  [](int a, int b) { return std::to_string(a) < std::to_string(b); });
    memtable::TnuvMemTable t;
    t.SetPerformance(memtable::TnuvPerformance::mtpfSmall);
    t.FieldDefs().Add("Fattura", db::ftInteger);
    t.FieldDefs().Add("Data", db::ftDate);
    t.FieldDefs().Add("Denominazione", db::ftString, 128);
    t.FieldDefs().Add("ImportoTotale", db::ftFloat);
    t.FieldDefs().Add("IVATotale", db::ftFloat);
    t.FieldDefs().Add("Pagato", db::ftBoolean);
    t.FieldDefs().Add("Tipologia", db::ftString, 2);
    t.IndexDefs().Add("PerTipologia", "Tipologia", {});
    t.CreateTable();
    t.Open();
    for (const int i : numbers) {
        t.Append();
        t.FieldByName("Fattura")->SetAsInteger(i);
        t.FieldByName("Data")->SetAsDateTime(45000 + i % 365);
        t.FieldByName("Denominazione")->SetAsString("Cliente " + std::to_string(i % 300));
        t.FieldByName("ImportoTotale")->SetAsFloat(i * 1.5);
        t.FieldByName("IVATotale")->SetAsFloat(i * 0.33);
        t.FieldByName("Pagato")->SetAsBoolean(i % 2 == 0);
        t.FieldByName("Tipologia")->SetAsString("FT");
        t.Post();
    }
    memtable::TnuvBinaryStreamFormat format;
    t.SaveToFileViaFormat(file, &format);
}

// Loads the file whole into the table, sorted on the number as the program
// sorts the year, noting its places.
void LoadYear(memtable::TnuvMemTable& t, memtable::TnuvBinaryStreamFormat& format, const std::string& file,
              memtable::TnuvRowPlaces& places)
{
    t.SetPerformance(memtable::TnuvPerformance::mtpfSmall);
    format.NoteRowPlaces(&places);
    t.LoadFromFileViaFormat(file, &format);
    format.NoteRowPlaces(nullptr);
    t.SortOn("Fattura", 0);
}

void BM_YearReloadAfterRebuild(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string folder = Folder(), file = folder + "Anno.DAT", rebuilt = folder + "Ricostruito.DAT",
                      sorted = folder + "Ordinato.DAT";
    WriteYear(n, false, sorted);
    WriteYear(n, true, rebuilt);
    std::vector<double> ours, whole;
    for (auto _ : state) {
        std::filesystem::copy_file(sorted, file, std::filesystem::copy_options::overwrite_existing);
        memtable::TnuvBinaryStreamFormat format;
        memtable::TnuvRowPlaces places;
        memtable::TnuvMemTable t;
        LoadYear(t, format, file, places);
        std::filesystem::copy_file(rebuilt, folder + "nuovo", std::filesystem::copy_options::overwrite_existing);
        std::filesystem::rename(folder + "nuovo", file);
        auto start = std::chrono::steady_clock::now();
        const bool read = memtable::ReloadChangedRows(t, format, file, places);
        ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!read)
            state.SetLabel("read again whole");
        memtable::TnuvRowPlaces wholePlaces;
        memtable::TnuvMemTable w;
        start = std::chrono::steady_clock::now();
        LoadYear(w, format, file, wholePlaces);
        whole.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.SetIterationTime(ours.back());
    }
    std::vector<double> ratios;
    for (std::size_t i = 0; i < ours.size(); ++i)
        ratios.push_back(ours[i] / whole[i]);
    std::sort(ratios.begin(), ratios.end());
    std::sort(whole.begin(), whole.end());
    state.counters["whole_load_ms"] = whole[whole.size() / 2] * 1000;
    state.counters["median_ours/whole_load"] = ratios[ratios.size() / 2];
}

} // namespace

BENCHMARK(BM_YearReloadAfterRebuild)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(50000)
    ->Iterations(9)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFileSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFileFirstLoad)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableFileLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SQLiteRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainReadAndWalk)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--first-load") == 0)
        return FirstLoadChild(argv[2]);
    // The values exist before any timing, for both sides.
    Values();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
