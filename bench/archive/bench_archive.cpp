// The archive service on a company tree in a private temporary folder: saving
// a 200-line invoice (totals, document file, index, both atomic and flushed),
// reopening it, and loading a yearly index of 5,000 documents. Beside each, the
// same bytes written or read with plain file calls (write: fopen/fwrite/fclose
// of the document file and the index; with "+fsync" also flushed to disk as the
// archive does), so the ratio shows what the format and safety cost.
#include "archive/ArchivioDocumenti.h"
#include "bench/archive/DittaDiProva.h"
#include "data/DataModule.h"
#include "documents/CalcolaImporti.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TempFiles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Number of rows in the invoice built once by the fixture; every timed save writes this same
// 200-row invoice again.
constexpr int Righe = 200;
constexpr int Documenti = 5000;

// Reads the whole file as raw bytes, both for the plain-read baselines and for the byte counts
// shown in the labels.
std::string Leggi(const std::string& percorso)
{
    std::ifstream in(percorso, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The plain-write baseline: "wb" truncates and rewrites the file each call, with no temporary file
// or rename.
void ScriviSemplice(const std::string& percorso, const std::string& byte, bool sincronizza)
{
    std::FILE* f = std::fopen(percorso.c_str(), "wb");
    std::fwrite(byte.data(), 1, byte.size(), f);
    // The buffered bytes must reach the file before fsync, or fsync would flush a file still
    // missing its data.
    std::fflush(f);
    if (sincronizza)
        ::fsync(::fileno(f));
    std::fclose(f);
}

// One company with a 200-line invoice composed and saved, and a 5,000-row index.
struct Archivio {
    // Every path of the run is built inside this folder, and the destructor removes it whole.
    std::string cartella = rtl::CreateTempFolder("bench_archive.");
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;
    // The same date goes to PercorsoDocumento and CaricaDocumento, so the path and the load point
    // at the same file.
    rtl::TDateTime data = rtl::EncodeDate(2011, 3, 15);
    std::string documento, indice, indiceGrande;

    Archivio()
    {
        dc = bencharchivio::CreaDittaDiProva(cartella);
        archivio = std::make_unique<archive::TArchivioDocumenti>(*dc);
        archivio->SelezionaArchivio("Fatture");
        archivio->ProssimoNumero(2011);

        auto& t = dc->TabellaClienteInFattura;
        // Emptying first leaves exactly one header row for the save to read.
        t.EmptyTable();
        t.Append();
        t.FieldByName("Tipologia")->SetAsString("FT");
        t.FieldByName("Numero")->SetAsInteger(1);
        t.FieldByName("Denominazione")->SetAsString("Cliente di prova S.r.l.");
        t.FieldByName("Data")->SetAsDateTime(data);
        t.Post();
        auto& r = dc->TabellaArticoliInFattura;
        r.EmptyTable();
        for (int i = 0; i < Righe; ++i) {
            r.Append();
            r.FieldByName("Nome")->SetAsString("ART" + std::to_string(i));
            r.FieldByName("Descrizione")->SetAsString("Articolo numero " + std::to_string(i) +
                                                      ", descrizione estesa della fornitura");
            // Quantities cycle through 1 to 7 and prices rise by one per row: row 10 gets quantity
            // 1 + 10 % 7 = 4 and price 20.5.
            r.FieldByName("Quantita")->SetAsFloat(1 + i % 7);
            r.FieldByName("Prezzo")->SetAsFloat(10.5 + i);
            r.FieldByName("IVA")->SetAsFloat(22);
            r.Post();
        }
        // The untimed first save passes -1, and the timed saves pass 1. The document path just
        // below is computed for number 1, the number set on the header row.
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        documento = archivio->PercorsoDocumento(1, "", "Cliente di prova S.r.l.", data);
        indice = archivio->PercorsoElencoArchivio(2011);

        // The 5,000-row index of another year.
        auto& e = dc->TabellaFatture;
        e.EmptyTable();
        for (int i = 1; i <= Documenti; ++i) {
            e.Append();
            e.FieldByName("Fattura")->SetAsInteger(i);
            e.FieldByName("Modificatore")->SetAsString("");
            // Day and month stay in range: i = 13 gives month 1 + 13 % 12 = 2 and day 1 + 13 % 28
            // = 14. No day exceeds 28, so every date is valid.
            e.FieldByName("Data")->SetAsDateTime(rtl::EncodeDate(2010, 1 + i % 12, 1 + i % 28));
            e.FieldByName("Denominazione")->SetAsString("Cliente " + std::to_string(i % 300));
            e.FieldByName("ImportoTotale")->SetAsFloat(i * 1.5);
            e.FieldByName("IVATotale")->SetAsFloat(i * 0.33);
            e.FieldByName("Tipologia")->SetAsString("FT");
            e.FieldByName("Pagato")->SetAsBoolean(i % 2 == 0);
            e.Post();
        }
        // Writes the 2010 index from the rows above; its path is taken afterwards for the load and
        // plain-read benchmarks.
        archivio->SalvaElencoDocumenti(2010);
        indiceGrande = archivio->PercorsoElencoArchivio(2010);
        archivio->ProssimoNumero(2011);
    }
    // Releases the archive before the data module it was built on, then deletes the folder with
    // everything written into it.
    ~Archivio()
    {
        archivio.reset();
        dc.reset();
        std::filesystem::remove_all(cartella);
    }
};

Archivio& Condiviso()
{
    // The function-local static builds the fixture once, in the first benchmark that runs and
    // before its timed loop. All benchmarks then share it, and it is destroyed at program exit.
    static Archivio archivio;
    return archivio;
}

void BM_SalvaFattura200Righe(benchmark::State& state)
{
    Archivio& a = Condiviso();
    // Each iteration saves the same invoice again over the same files.
    for (auto _ : state)
        documents::IstanzaCalcolaImporti().SalvaDocumento(1, "", false, false);
    state.SetLabel(std::to_string(Leggi(a.documento).size()) + " B document file");
}

void BM_ScritturaSemplice(benchmark::State& state, bool sincronizza)
{
    Archivio& a = Condiviso();
    // Both files are read once outside the loop, so only the writes are timed.
    const std::string documento = Leggi(a.documento), indice = Leggi(a.indice);
    // A separate subfolder keeps the plain writes away from the archive's own files.
    const std::string cartella = a.cartella + "semplice/";
    std::filesystem::create_directories(cartella);
    for (auto _ : state) {
        ScriviSemplice(cartella + "documento", documento, sincronizza);
        ScriviSemplice(cartella + "indice", indice, sincronizza);
    }
}

void BM_ApriFattura200Righe(benchmark::State& state)
{
    Archivio& a = Condiviso();
    for (auto _ : state)
        if (!a.archivio->CaricaDocumento(1, "", "Cliente di prova S.r.l.", a.data))
            state.SkipWithError("the document did not open");
}

void BM_LetturaSempliceDocumento(benchmark::State& state)
{
    Archivio& a = Condiviso();
    for (auto _ : state)
        benchmark::DoNotOptimize(Leggi(a.documento));
}

void BM_CaricaIndice5000(benchmark::State& state)
{
    Archivio& a = Condiviso();
    // The return value is not checked here, unlike the document load above.
    for (auto _ : state)
        a.archivio->CaricaElencoDocumenti(2010);
    // The label reads the file size after the loop, so the size check is not timed.
    state.SetLabel(std::to_string(Leggi(a.indiceGrande).size()) + " B index file");
}

void BM_LetturaSempliceIndice(benchmark::State& state)
{
    Archivio& a = Condiviso();
    for (auto _ : state)
        benchmark::DoNotOptimize(Leggi(a.indiceGrande));
}

} // namespace

// Every benchmark reports in microseconds, so the plain baselines compare directly with the
// archive's times.
BENCHMARK(BM_SalvaFattura200Righe)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScritturaSemplice, semplice, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_ScritturaSemplice, semplice_fsync, true)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApriFattura200Righe)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LetturaSempliceDocumento)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CaricaIndice5000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LetturaSempliceIndice)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
