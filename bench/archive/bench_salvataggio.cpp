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
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

namespace {

constexpr int Anno = 2011;

std::string Leggi(const std::string& percorso)
{
    std::ifstream in(percorso, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A company whose invoice archive of the year holds n documents.
struct Anno_ {
    std::string cartella = rtl::CreateTempFolder("bench_salvataggio.");
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;
    std::string documento, indice;

    explicit Anno_(int n)
    {
        dc = bencharchivio::CreaDittaDiProva(cartella);
        archivio = std::make_unique<archive::TArchivioDocumenti>(*dc);
        archivio->SelezionaArchivio("Fatture");
        archivio->ProssimoNumero(Anno);
        Componi(1);
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        documento = archivio->PercorsoDocumento(1, "", Cliente(1), DataDi(1));
        const std::string byte = Leggi(documento);

        // The other rows and files, written directly.
        archivio->CaricaElencoDocumenti(Anno);
        bencharchivio::ScriviFileDocumenti(archivio->CartellaArchivio("FT"), 2, n, Anno, {byte});
        bencharchivio::AggiungiRigheIndice(dc->TabellaFatture, 2, n, Anno, "FT");
        archivio->SalvaElencoDocumenti(Anno);
        indice = archivio->PercorsoElencoArchivio(Anno);
    }
    ~Anno_()
    {
        archivio.reset();
        dc.reset();
        std::filesystem::remove_all(cartella);
    }

    static std::string Cliente(int i) { return bencharchivio::Cliente(i); }
    static rtl::TDateTime DataDi(int i) { return bencharchivio::DataDi(Anno, i); }

    // An invoice of five lines for the number.
    void Componi(int numero) { bencharchivio::ComponiFattura(*dc, numero, DataDi(numero), 5); }
};

Anno_& Archivio(int n)
{
    // One year at a time: the previous size's folder goes before the next is made.
    static std::map<int, std::unique_ptr<Anno_>> anni;
    if (!anni.count(n)) {
        anni.clear();
        anni.emplace(n, std::make_unique<Anno_>(n));
    }
    return *anni.at(n);
}

void BM_SalvaUnDocumentoInPiu(benchmark::State& state)
{
    Anno_& a = Archivio(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        a.Componi(a.archivio->ProssimoNumero(Anno));
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
    }
    state.SetLabel(std::to_string(Leggi(a.indice).size() / 1024) + " KiB index");
}

void BM_PavimentoScritturaAtomica(benchmark::State& state)
{
    Anno_& a = Archivio(static_cast<int>(state.range(0)));
    const std::string documento = Leggi(a.documento), indice = Leggi(a.indice);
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
