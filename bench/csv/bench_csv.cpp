// The CSV import of 100,000 customers: ImportCSV through an interface into the
// customer table (its structure and indexes as the program makes them, "Importa
// da zero" on an empty table), beside the sqlite3 shell importing the same file
// with ".import --csv" into an in-memory table of the same sixteen text
// columns. The shell's time includes starting the process, measured on its
// own by BM_Sqlite3ShellStart for reference. The file is UTF-8, every field
// quoted, some values holding the separator, doubled quotes or accents.
#include "data/StruttureTabelle.h"
#include "memtable/TnuvMemTable.h"
#include "printing/ImportCSV.h"
#include "printing/InterfacciaCSV.h"
#include "printing/LettoreCSV.h"
#include "platform/rtl/Cp1252.h"

#include <benchmark/benchmark.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

// The environment handed to each sqlite3 process started by posix_spawn.
extern char** environ;

namespace {

// The count the import's result and the reader's items are checked and reported against.
constexpr int Rows = 100000;

// The sixteen columns in the order each CSV line holds them; the same list names the interface
// file's fields and the sqlite3 table's columns.
const char* const Campi[] = {"Denominazione", "CodiceFiscale", "PartitaIVA", "Indirizzo", "Citta",
                             "CAP", "Provincia", "Stato", "Telefono", "TelefonoAlternativo", "Fax",
                             "IndirizzoMail", "BancaAppoggio", "ModalitaPagamento", "Destinazione", "CodiceIva"};

struct Files {
    std::string cartella, csv, hdr;
    Files()
    {
        // The process id in the folder name keeps two runs at once from writing into the same
        // folder.
        cartella = (std::filesystem::temp_directory_path() / ("bench_csv_" + std::to_string(getpid()))).string() + "/";
        std::filesystem::create_directories(cartella);
        csv = cartella + "clienti.csv";
        hdr = cartella + "Clienti.hdr";
        std::ofstream out(csv, std::ios::binary);
        char riga[1024];
        for (int i = 0; i < Rows; ++i) {
            // For i = 5 the line begins "Cliente 000005, ""Caffè"" S.r.l." with the separator
            // inside the quotes, PartitaIVA is 10000005 padded to "00010000005", and CAP is 47000
            // + 5 = "47005".
            std::snprintf(riga, sizeof riga,
                          "\"Cliente %06d, \"\"Caff\xC3\xA8\"\" S.r.l.\",\"RSSMRA%02dA01H501Z\",\"%011d\","
                          "\"Via Emilia %d\",\"Forl\xC3\xAC\",\"%05d\",\"FC\",\"Italia\",\"0543 %06d\",\"\",\"\","
                          "\"cliente%d@esempio.it\",\"Banca di Romagna, filiale %d\",\"Bonifico 30 gg d.f.\","
                          "\"Magazzino %d\",\"22\"\r\n",
                          i, i % 100, 10000000 + i, i % 300, 47000 + i % 1000, i, i, i % 50, i % 7);
            out << riga;
        }
        // The interface file links the columns, by position, to the fields the import fills.
        printing::DatiInterfacciaCSV dati;
        for (const char* c : Campi) dati.Collegamenti.push_back(c);
        printing::ScriviInterfacciaCSV(hdr, dati);
    }
    ~Files() { std::filesystem::remove_all(cartella); }
};

const Files& Dati()
{
    // Built on the first call and shared by every benchmark; the folder goes when the static is
    // destroyed at exit.
    static const Files files;
    return files;
}

void BM_ImportCSV(benchmark::State& state)
{
    const Files& f = Dati();
    for (auto _ : state) {
        // Making the empty table with its structure and indexes, and freeing the filled one,
        // happen with the timer paused, so only the import is timed.
        state.PauseTiming();
        auto tabella = std::make_unique<memtable::TnuvMemTable>();
        data::CreaStruttura(*tabella, *data::StrutturaTabella("TabellaClienti"));
        state.ResumeTiming();
        printing::ImportCSV importazione;
        const int righe = importazione.Importa(*tabella, f.hdr, f.csv, false);
        // A short row count or any recorded error marks the run as failed rather than reporting a
        // fast time.
        if (righe != Rows || importazione.Errori().Count() != 0)
            state.SkipWithError("the import did not read every row");
        state.PauseTiming();
        tabella.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * Rows);
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(f.csv));
}

// The records alone, from the text in memory: the reader's share of the import.
void BM_LetturaCSV(benchmark::State& state)
{
    std::ifstream in(Dati().csv, std::ios::binary);
    // The whole file is read into memory before the loop, so the timing holds no disk reads.
    const std::string testo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        printing::LettoreCSV lettore(testo, ',', '"');
        printing::RecordCSV r;
        // Only records that are not empty are counted; the count is kept alive so the loop is not
        // optimised away.
        int n = 0;
        while (lettore.Prossimo(r)) n += !r.Vuoto;
        benchmark::DoNotOptimize(n);
    }
    state.SetItemsProcessed(state.iterations() * Rows);
}

int Sqlite3(const std::vector<std::string>& argomenti)
{
    std::vector<char*> argv;
    // posix_spawn takes char*; the strings in argomenti outlive the call, so the pointers stay
    // valid.
    for (const std::string& a : argomenti) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t azioni;
    posix_spawn_file_actions_init(&azioni);
    // Standard output goes to /dev/null so the shell's printed count does not mix with the
    // benchmark's report.
    posix_spawn_file_actions_addopen(&azioni, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int errore = posix_spawn(&pid, "/usr/bin/sqlite3", &azioni, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&azioni);
    if (errore != 0) throw std::runtime_error("sqlite3 cannot start");
    int stato = 0;
    // Returns the exit code, or -1 when the process did not exit normally.
    waitpid(pid, &stato, 0);
    return WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
}

void BM_Sqlite3Import(benchmark::State& state)
{
    const Files& f = Dati();
    std::string crea = "CREATE TABLE clienti(";
    // The comparison with Campi[15] closes the statement after the last column instead of adding a
    // comma.
    for (const char* c : Campi) crea += std::string(c) + " TEXT" + (c == Campi[15] ? ");" : ", ");
    // Each iteration starts a fresh shell: it creates the table, imports the file, counts the rows
    // and exits, with -bail stopping at the first error.
    for (auto _ : state)
        if (Sqlite3({"sqlite3", "-bail", "-cmd", crea, "-cmd", ".import --csv " + f.csv + " clienti", ":memory:",
                     "SELECT count(*) FROM clienti;"}) != 0)
            state.SkipWithError("sqlite3 failed");
    state.SetItemsProcessed(state.iterations() * Rows);
    state.SetBytesProcessed(state.iterations() * std::filesystem::file_size(f.csv));
}

// The time of starting and stopping a shell that runs one trivial query, to be subtracted by eye
// from the import's time.
void BM_Sqlite3ShellStart(benchmark::State& state)
{
    for (auto _ : state)
        if (Sqlite3({"sqlite3", ":memory:", "SELECT 1;"}) != 0) state.SkipWithError("sqlite3 failed");
}

} // namespace

BENCHMARK(BM_ImportCSV)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LetturaCSV)->Unit(benchmark::kMillisecond);
// Wall-clock time, since the work is done in a child process whose CPU time this process does not
// count.
BENCHMARK(BM_Sqlite3Import)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sqlite3ShellStart)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
