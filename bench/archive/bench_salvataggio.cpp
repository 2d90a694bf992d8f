// Saving one more invoice into a year that already holds 1,000, 10,000 or
// 50,000 documents (their index rows and their files in the archive folder),
// as the composition does: the next number, then the save (document file,
// index, journal, every step flushed). Beside it the floor: the same bytes
// (the document file and the year's index) written with the atomic save,
// flushed, into a folder of their own. The ratio of a save to its floor, and
// of a save in a large year to one in a small year, are what to watch.
#include "archive/ArchivioDocumenti.h"
#include "bench/archive/DittaDiProva.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/TempFiles.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr int Anno = 2011;

// A company whose invoice archive of the year holds n documents.
struct Anno_ : bencharchivio::FattureDellAnno {
    explicit Anno_(int n) : FattureDellAnno("bench_salvataggio.", n, Anno) {}
};

Anno_& Archivio(int n)
{
    return bencharchivio::UnaDimensioneAllaVolta<Anno_>(n);
}

void BM_SalvaUnDocumentoInPiu(benchmark::State& state)
{
    Anno_& a = Archivio(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        a.Componi(a.archivio->ProssimoNumero(Anno));
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }
    state.SetLabel(std::to_string(bencharchivio::LeggiFile(a.indice).size() / 1024) + " KiB index");
}

void BM_PavimentoScritturaAtomica(benchmark::State& state)
{
    Anno_& a = Archivio(static_cast<int>(state.range(0)));
    const std::string documento = bencharchivio::LeggiFile(a.documento), indice = bencharchivio::LeggiFile(a.indice);
    const std::string cartella = a.cartella + "pavimento/";
    std::filesystem::create_directories(cartella);
    for (auto _ : state) {
        rtl::AtomicSave(cartella + "documento.pnt", documento);
        rtl::AtomicSave(cartella + "FT2011.DAT", indice);
    }
}

} // namespace

// Each size's year is made once: both cases of a size run one after the other.
BENCHMARK(BM_SalvaUnDocumentoInPiu)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PavimentoScritturaAtomica)->Arg(1000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SalvaUnDocumentoInPiu)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PavimentoScritturaAtomica)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SalvaUnDocumentoInPiu)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PavimentoScritturaAtomica)->Arg(50000)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
