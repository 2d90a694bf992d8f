// A backup's picture (IstantaneaBackup) of a company whose invoice year holds
// 1,000, 10,000 or 50,000 documents. Three figures per size, in one run:
// - the save of one more invoice with no backup running (the peer);
// - the backup's picture, timed whole, with the longest stretch the company
//   lock was held by it ("blocco_ms"), as a watching thread sees it: that
//   thread takes the lock again and again, each time at once releasing it;
// - the same save made by a colleague (another thread with its own lock
//   file's handle, as another program has) started halfway through the
//   picture, timed from its start to its end, with the picture's own time
//   ("backup_ms").
// The lock of a save is the company's, as any program on the same shared
// folder takes it.
#include "archive/ArchivioDocumenti.h"
#include "bench/archive/DittaDiProva.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TempFiles.h"
#include "services/BloccoDitte.h"
#include "services/IstantaneaBackup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

using Orologio = std::chrono::steady_clock;
constexpr int Anno = 2011;

double Millisecondi(Orologio::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// A company, "Bench", whose invoice archive of the year holds n documents;
// the run's folder holds the user and the shared data folders, and is the
// root the backup fixes.
struct Ditta : bencharchivio::FattureDellAnno {
    std::string bloccoDitta;
    int istantanee = 0;

    explicit Ditta(int n)
        : FattureDellAnno("bench_backup.", n, Anno),
          bloccoDitta(services::DitteDentro(cartella).at(0).string() + "/" + os::BloccoCartella::NomeFile)
    {
        if (!std::filesystem::exists(bloccoDitta)) throw std::runtime_error("nessun file di blocco: " + bloccoDitta);
    }

    // One more invoice saved, as the composition saves it; its time.
    Orologio::duration Salva()
    {
        const auto inizio = Orologio::now();
        Componi(archivio->ProssimoNumero(Anno));
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        return Orologio::now() - inizio;
    }

    // The backup's picture of the whole run's folder, made and removed; the
    // time it took to make.
    Orologio::duration Fissa()
    {
        const std::string istantanea = cartella + ".istantanea-" + std::to_string(++istantanee);
        const auto inizio = Orologio::now();
        const services::IstantaneaBackup fissata(cartella, istantanea, {}, {"*.bkp"});
        return Orologio::now() - inizio;
    }
};

Ditta& DittaDi(int n)
{
    return bencharchivio::UnaDimensioneAllaVolta<Ditta>(n);
}

// Watches a company lock from its own handle of the lock file, as another
// program would: takes it, waiting, and releases it at once, again and again;
// the longest wait is the longest the lock was held by someone else.
class Osservatore {
public:
    explicit Osservatore(const std::string& file)
        : fd_(::open(file.c_str(), O_RDWR | O_CLOEXEC))
    {
        if (fd_ < 0) throw std::runtime_error("impossibile aprire " + file);
        filo_ = std::thread([this] { Osserva(); });
    }
    ~Osservatore() { Ferma(); }
    // Stops watching; the longest wait seen.
    double Ferma()
    {
        if (filo_.joinable()) {
            fine_ = true;
            filo_.join();
            ::close(fd_);
        }
        return Millisecondi(piuLunga_);
    }

private:
    void Osserva()
    {
        while (!fine_) {
            const auto inizio = Orologio::now();
            ::flock(fd_, LOCK_EX);
            piuLunga_ = std::max(piuLunga_, Orologio::now() - inizio);
            ::flock(fd_, LOCK_UN);
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    int fd_;
    std::atomic<bool> fine_{false};
    Orologio::duration piuLunga_{};
    std::thread filo_;
};

void BM_SalvataggioSenzaBackup(benchmark::State& state)
{
    Ditta& d = DittaDi(static_cast<int>(state.range(0)));
    for (auto _ : state)
        state.SetIterationTime(std::chrono::duration<double>(d.Salva()).count());
}

void BM_IstantaneaBackup(benchmark::State& state)
{
    Ditta& d = DittaDi(static_cast<int>(state.range(0)));
    double blocco = 0;
    for (auto _ : state) {
        Osservatore osservatore(d.bloccoDitta);
        const Orologio::duration tempo = d.Fissa();
        blocco = std::max(blocco, osservatore.Ferma());
        state.SetIterationTime(std::chrono::duration<double>(tempo).count());
    }
    state.counters["blocco_ms"] = blocco;
}

void BM_SalvataggioDuranteIlBackup(benchmark::State& state)
{
    Ditta& d = DittaDi(static_cast<int>(state.range(0)));
    // The colleague starts halfway through a picture as long as the last one.
    const auto durata = d.Fissa();
    double peggiore = 0, backup = 0;
    int rifiutati = 0;
    for (auto _ : state) {
        Orologio::duration salvataggio{};
        std::thread collega([&] {
            std::this_thread::sleep_for(durata / 2);
            const auto inizio = Orologio::now();
            try {
                salvataggio = d.Salva();
            } catch (const std::exception&) {
                // The company stayed in use past the save's wait.
                salvataggio = Orologio::now() - inizio;
                ++rifiutati;
            }
        });
        backup += Millisecondi(d.Fissa());
        collega.join();
        peggiore = std::max(peggiore, Millisecondi(salvataggio));
        state.SetIterationTime(std::chrono::duration<double>(salvataggio).count());
    }
    state.counters["peggiore_ms"] = peggiore;
    state.counters["rifiutati"] = rifiutati;
    // The picture's own time, made again when the colleague's save fell in it.
    state.counters["backup_ms"] = backup / double(state.iterations());
}

} // namespace

// Each size's company is made once: its three cases run one after the other.
#define PER_DIMENSIONE(n, ripetizioni)                                                                                \
    BENCHMARK(BM_SalvataggioSenzaBackup)->Arg(n)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);    \
    BENCHMARK(BM_IstantaneaBackup)->Arg(n)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(ripetizioni); \
    BENCHMARK(BM_SalvataggioDuranteIlBackup)                                                                         \
        ->Arg(n)                                                                                                      \
        ->UseManualTime()                                                                                             \
        ->Unit(benchmark::kMillisecond)                                                                               \
        ->Iterations(ripetizioni)
PER_DIMENSIONE(1000, 10);
PER_DIMENSIONE(10000, 6);
PER_DIMENSIONE(50000, 4);

BENCHMARK_MAIN();
