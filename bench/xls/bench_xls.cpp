// The spreadsheet export of the document list at 10,000 and 50,000 rows: the
// table export through the library Quadrello (what the archive manager runs),
// the sheet writer alone fed the same cells, and the floor of writing the
// sheet's bytes atomically. "per_riga" is the time per row: it should not grow
// with the sheet.
#include "data/StruttureTabelle.h"
#include "memtable/TnuvMemTable.h"
#include "platform/db/Field.h"
#include "platform/db/Fields.h"
#include "platform/rtl/AtomicSave.h"
#include "printing/EsportaTabella.h"
#include "printing/NativeXls.h"
#include "tests/helpers/CartelleDiBuild.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

std::string Cartella()
{
    static const std::string cartella = [] {
        const auto c = std::filesystem::temp_directory_path() / ("bench_xls_" + std::to_string(getpid()));
        std::filesystem::create_directories(c);
        return c.string() + "/";
    }();
    return cartella;
}

struct Pulizia {
    ~Pulizia() { std::filesystem::remove_all(Cartella()); }
} pulizia;

// A year's document list of `righe` rows, every field filled.
memtable::TnuvMemTable& Elenco(int righe)
{
    static std::map<int, std::unique_ptr<memtable::TnuvMemTable>> elenchi;
    auto& t = elenchi[righe];
    if (t) return *t;
    t = std::make_unique<memtable::TnuvMemTable>();
    data::CreaStruttura(*t, *data::StrutturaTabella("TabellaDocumenti"));
    t->Open();
    for (int i = 0; i < righe; ++i) {
        t->Append();
        for (int c = 0; c < t->FieldCount(); ++c) {
            db::TField* f = t->Fields()[c];
            switch (f->DataType()) {
            case db::ftString: f->SetAsString(f->FieldName() == "Tipologia" ? "FT" : "Cliente " + std::to_string(i % 997) + " S.r.l."); break;
            case db::ftDate: f->SetAsString("15/03/2026"); break;
            case db::ftBoolean: f->SetAsBoolean(i % 2); break;
            case db::ftInteger: f->SetAsInteger(i + 1); break;
            default: f->SetAsFloat(1234.5 + i % 1000); break;
            }
        }
        t->Post();
    }
    return *t;
}

void PerRiga(benchmark::State& state, int righe)
{
    state.counters["per_riga"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * righe, benchmark::Counter::kIsRate |
                                                                                 benchmark::Counter::kInvert);
}

void BM_EsportaXls(benchmark::State& state)
{
    const int righe = static_cast<int>(state.range(0));
    memtable::TnuvMemTable& t = Elenco(righe);
    printing::ImpostaPercorsoQuadrello(testsupport::CartellaProgramma() + "libs/Quadrello.so");
    const std::string file = Cartella() + "elenco.xls";
    for (auto _ : state)
        if (printing::EsportaXls(t, file) != righe) state.SkipWithError("the export lost rows");
    PerRiga(state, righe);
}

// The cells of the export above, straight into the writer: 1 + 20 per row.
void Riempi(printing::TNativeXls& xls, int righe)
{
    xls.SetMoveAfterEnter(printing::TXlsMoveAfterEnter::maNone);
    for (int r = 2; r < righe + 2; ++r) {
        xls.WriteIntegerAt(r, 1, r);
        xls.WriteStringAt(r, 2, "");
        xls.WriteStringAt(r, 3, "15/03/2026");
        xls.WriteStringAt(r, 4, "Cliente " + std::to_string(r % 997) + " S.r.l.");
        for (int c = 5; c <= 13; ++c) xls.WriteNumberAt(r, c, 1234.5 + r % 1000);
        xls.WriteStringAt(r, 14, "15/03/2026");
        xls.WriteStringAt(r, 15, "True");
        xls.WriteStringAt(r, 16, "15/03/2026");
        xls.WriteStringAt(r, 17, "FT");
        xls.WriteStringAt(r, 18, "False");
        xls.WriteNumberAt(r, 19, 1234.5);
        xls.WriteStringAt(r, 20, "False");
    }
}

void BM_FoglioNativo(benchmark::State& state)
{
    const int righe = static_cast<int>(state.range(0));
    for (auto _ : state) {
        printing::TNativeXls xls;
        Riempi(xls, righe);
        xls.EndFile();
        benchmark::DoNotOptimize(&xls);
    }
    PerRiga(state, righe);
}

// The floor: the finished sheet's bytes written to a file in one atomic save.
void BM_SalvataggioDelFoglio(benchmark::State& state)
{
    const int righe = static_cast<int>(state.range(0));
    const std::string file = Cartella() + "foglio.xls";
    {
        printing::TNativeXls xls;
        Riempi(xls, righe);
        xls.EndFile();
        xls.SalvaCome(file);
    }
    std::ifstream in(file, std::ios::binary);
    const std::string byte((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) rtl::AtomicSave(file, byte);
    PerRiga(state, righe);
}

} // namespace

BENCHMARK(BM_EsportaXls)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FoglioNativo)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SalvataggioDelFoglio)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
