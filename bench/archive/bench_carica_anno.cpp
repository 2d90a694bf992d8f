// Loading a year's index whole, at 1,000, 10,000 and 50,000 documents, on the
// set-up year (index rows made up) and on a year made by saves (every row as
// the program's save writes it): again in a running program, into the memory
// its last load left ("di nuovo"), and as the first load of a program's life,
// in a process of its own ("primo"). Beside the floor, timed in the same
// repeat and the same way: the file read whole into room kept for it (a
// fresh process's first room for "primo") and every value walked once, its
// tag read and its bytes passed over. The ratio is the median of the
// repeats' ratios.
#include "archive/ArchivioDocumenti.h"
#include "bench/archive/DittaDiProva.h"
#include "bench/archive/ProcessoNuovo.h"
#include "data/DataModule.h"
#include "memtable/TnuvMemTable.h"
#include "memtable/TnuvValuePool.h"
#include "platform/rtl/Exceptions.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int Anno = 2024;

double Ora()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Passes over the filer value at p (lists whole); the values seen are counted.
const unsigned char* Salta(const unsigned char* p, const unsigned char* fine, std::size_t& valori)
{
    if (p >= fine)
        throw rtl::EReadError("Stream read error");
    ++valori;
    switch (*p++) {
    case 0x00:
    case 0x08:
    case 0x09: return p;
    case 0x01:
        while (p < fine && *p != 0x00)
            p = Salta(p, fine, valori);
        return p + 1;
    case 0x02: return p + 1;
    case 0x03: return p + 2;
    case 0x04: return p + 4;
    case 0x05: return p + 10;
    case 0x06: return p + 1 + *p;
    case 0x0C: {
        std::uint32_t n = 0;
        std::memcpy(&n, p, 4);
        return p + 4 + n;
    }
    default: throw rtl::EReadError("Invalid property value");
    }
}

// The floor: the file read whole into the room given (grown when short),
// then its values walked after the signature. The number of values.
std::size_t LeggiEScorri(const std::string& percorso, std::vector<unsigned char>& stanza)
{
    const int fd = ::open(percorso.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0)
        throw rtl::EReadError("Stream read error");
    const auto n = std::size_t(info.st_size);
    if (stanza.size() < n)
        stanza.resize(n);
    const bool letto = ::read(fd, stanza.data(), n) == ssize_t(n);
    ::close(fd);
    if (!letto)
        throw rtl::EReadError("Stream read error");
    std::size_t valori = 0;
    for (const unsigned char *p = stanza.data() + 4, *fine = stanza.data() + n; p < fine;)
        p = Salta(p, fine, valori);
    return valori;
}

// A year of n documents, set up or made by saves, made once per pair.
bencharchivio::FattureDellAnno& AnnoDi(int n, bool comeSalvate)
{
    struct Chiave {
        int n;
        bool salvate;
    };
    static std::unique_ptr<bencharchivio::FattureDellAnno> anno;
    static Chiave chiave{-1, false};
    if (!anno || chiave.n != n || chiave.salvate != comeSalvate) {
        anno.reset();
        anno = std::make_unique<bencharchivio::FattureDellAnno>("pv-bench-carica-", n, Anno, comeSalvate);
        chiave = {n, comeSalvate};
    }
    return *anno;
}

const char* NomeAnno(bool comeSalvate)
{
    return comeSalvate ? "year made by saves" : "set-up year";
}

double Mediana(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void Riporta(benchmark::State& state, const std::vector<double>& nostri, const std::vector<double>& pavimenti,
             const std::string& quale, int righe)
{
    std::vector<double> rapporti;
    for (std::size_t i = 0; i < nostri.size() && i < pavimenti.size(); ++i)
        rapporti.push_back(nostri[i] / pavimenti[i]);
    state.counters["nostro_ms"] = Mediana(nostri) * 1000;
    state.counters["pavimento_ms"] = Mediana(pavimenti) * 1000;
    state.counters["nostro/pavimento"] = Mediana(rapporti);
    state.SetLabel(quale + ", " + NomeAnno(state.range(1) != 0) + ", " + std::to_string(righe) + " rows");
}

// A running program loads the year again: the memory of its last load is at hand.
void BM_CaricaAnnoDiNuovo(benchmark::State& state)
{
    bencharchivio::FattureDellAnno& a = AnnoDi(int(state.range(0)), state.range(1) != 0);
    a.archivio->CaricaElencoDocumenti(Anno);
    std::vector<unsigned char> stanza;
    LeggiEScorri(a.indice, stanza);
    std::vector<double> nostri, pavimenti;
    for (auto _ : state) {
        double t = Ora();
        a.archivio->CaricaElencoDocumenti(Anno);
        nostri.push_back(Ora() - t);
        t = Ora();
        benchmark::DoNotOptimize(LeggiEScorri(a.indice, stanza));
        pavimenti.push_back(Ora() - t);
        state.SetIterationTime(nostri.back());
    }
    Riporta(state, nostri, pavimenti, "again (warm)", a.dc->TabellaFatture.RecordCount());
}

// The bytes the process holds for tables and on its heap.
std::size_t Tenuti()
{
    const struct mallinfo2 heap = ::mallinfo2();
    return memtable::valuepool::BytesInUse() + heap.uordblks + heap.hblkhd;
}

// The process's peak resident memory (since it ran its program).
long PiccoKB()
{
    std::ifstream status("/proc/self/status");
    for (std::string riga; std::getline(status, riga);)
        if (riga.rfind("VmHWM:", 0) == 0)
            return std::stol(riga.substr(6));
    return 0;
}

// In a new process: "carica" loads the year once ("avvio" does all but the
// load), "pavimento" reads and walks
// its file once; each prints its seconds.
int LavoroFiglio(const std::vector<std::string>& arg)
{
    if (arg.size() < 2)
        return 2;
    if (arg[0] == "pavimento") {
        std::vector<unsigned char> stanza;
        const double t = Ora();
        const std::size_t valori = LeggiEScorri(arg[1], stanza);
        std::printf("%.9f %zu\n", Ora() - t, valori);
        return 0;
    }
    auto dc = bencharchivio::CreaDittaDiProva(arg[1]);
    archive::TArchivioDocumenti archivio(*dc);
    archivio.SelezionaArchivio("Fatture");
    const std::size_t prima = Tenuti();
    const double t = Ora();
    if (arg[0] == "carica")
        archivio.CaricaElencoDocumenti(Anno);
    const double secondi = Ora() - t;
    std::printf("%.9f %d %zu %ld\n", secondi, dc->TabellaFatture.RecordCount(), Tenuti() - prima, PiccoKB());
    return 0;
}

// What a child printed: its seconds, rows, bytes held by the load, peak memory.
struct Figlio {
    double secondi = 0;
    int righe = 0;
    double tenuti = 0, piccoKB = 0;
};

Figlio DelFiglio(const std::vector<std::string>& argomenti)
{
    Figlio f;
    const bencharchivio::EsitoProcesso esito = bencharchivio::InProcessoNuovo(argomenti, true);
    if (esito.riuscito)
        std::sscanf(esito.uscita.c_str(), "%lf %d %lf %lf", &f.secondi, &f.righe, &f.tenuti, &f.piccoKB);
    return f;
}

// The first load of a program's life, each side in a process of its own.
void BM_CaricaAnnoPrimo(benchmark::State& state)
{
    bencharchivio::FattureDellAnno& a = AnnoDi(int(state.range(0)), state.range(1) != 0);
    std::vector<double> nostri, pavimenti;
    Figlio carica, avvio;
    for (auto _ : state) {
        carica = DelFiglio({"carica", a.cartella});
        const Figlio pavimento = DelFiglio({"pavimento", a.indice});
        avvio = DelFiglio({"avvio", a.cartella});
        if (carica.secondi == 0 || pavimento.secondi == 0 || avvio.piccoKB == 0) {
            state.SkipWithError("a child process failed");
            return;
        }
        nostri.push_back(carica.secondi);
        pavimenti.push_back(pavimento.secondi);
        state.SetIterationTime(carica.secondi);
    }
    Riporta(state, nostri, pavimenti, "first in a program's life", carica.righe);
    // The year held once loaded, against its file; the peak of the program
    // that loaded it, and of one that did all but the load.
    const double file = double(std::filesystem::file_size(a.indice));
    state.counters["file_MB"] = file / 1e6;
    state.counters["tenuto/file"] = carica.tenuti / file;
    state.counters["picco_MB"] = carica.piccoKB / 1024;
    state.counters["picco_senza_anno_MB"] = avvio.piccoKB / 1024;
}

void Misure(benchmark::internal::Benchmark* b)
{
    for (const int salvate : {0, 1})
        for (const int n : {1000, 10000, 50000})
            b->Args({n, salvate});
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_CaricaAnnoDiNuovo)->Apply(Misure)->Iterations(15);
BENCHMARK(BM_CaricaAnnoPrimo)->Apply(Misure)->Iterations(7);

int main(int argc, char** argv)
{
    return bencharchivio::AvviaBenchmark(argc, argv, LavoroFiglio);
}
