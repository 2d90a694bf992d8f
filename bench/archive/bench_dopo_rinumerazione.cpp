// A running program's save of a new document right after a colleague, a
// process of its own, deleted a document with renumbering or rebuilt the
// year's index, at 1,000, 10,000 and 50,000 invoices: the program had the
// year loaded, and its save first brings the index in step with the file.
// Beside it, SQLite holding the same index rows (keyed on the number): the
// colleague's delete with renumbering as a DELETE and UPDATEs in another
// connection, or the index rows written again, then this connection's insert
// of the new document's index row with its number. Both sides are timed in
// the same repeat, ours first (Coppia.h); the colleague's write is untimed,
// and each side is timed once the disk has settled it (DiscoQuieto.h).
#include "Support/ScriptedDialogs.h"
#include "bench/archive/Coppia.h"
#include "bench/archive/DiscoQuieto.h"
#include "bench/archive/DittaDiProva.h"
#include "bench/archive/ProcessoNuovo.h"
#include "bench/archive/ValoriSqlite.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int Anno = 2011;

using bencharchivio::Coppia;

void Controlla(int rc, sqlite3* db)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void Esegui(sqlite3* db, const std::string& sql)
{
    Controlla(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), db);
}

// The colleague's write, in the child process: the year's invoices loaded,
// then invoice numero deleted with renumbering, or the year's index rebuilt.
enum Scrittura { Eliminazione, Ricostruzione };

int LavoroFiglio(const std::vector<std::string>& arg)
{
    if (arg.size() != 3)
        return 2;
    auto dc = bencharchivio::CreaDittaDiProva(arg[0]);
    archive::TArchivioDocumenti archivio(*dc);
    support::ScriptedDialogs dialoghi;
    archivio.SelezionaArchivio("Fatture");
    if (std::stoi(arg[1]) == Eliminazione) {
        archivio.CaricaElencoDocumenti(Anno);
        return archivio.EliminaFattura(std::stoi(arg[2]), "", true) ? 0 : 3;
    }
    dialoghi.Answer(support::IDOK);
    return archivio.RicostruisciElencoDocumenti("FT", Anno) ? 0 : 3;
}

// The year of n invoices, in this process as a running program holds it, and
// its index rows in a SQLite database, with a second connection for the
// colleague.
struct Anno_ : bencharchivio::FattureDellAnno {
    std::string database = cartella + "indice.sqlite";
    sqlite3 *db = nullptr, *collega = nullptr;
    sqlite3_stmt* inserisci = nullptr;
    std::vector<bencharchivio::Valore> riga; // the new document's index row
    int prossimo = 0, prossimoSql = 0;

    explicit Anno_(int n) : FattureDellAnno("bench_dopo_rinumerazione.", n, Anno)
    {
        auto& e = dc->TabellaFatture;
        std::string colonne = "CREATE TABLE Indice (ChiaveNumero INTEGER PRIMARY KEY", segnaposti = "?";
        for (int i = 0; i < e.Fields().Count(); ++i) {
            colonne += ", \"" + e.Fields()[i]->FieldName() + "\" " + bencharchivio::TipoSql(*e.Fields()[i]);
            segnaposti += ", ?";
        }
        Controlla(sqlite3_open(database.c_str(), &db), db);
        Esegui(db, colonne + ")");
        Controlla(sqlite3_prepare_v2(db, ("INSERT INTO Indice VALUES (" + segnaposti + ")").c_str(), -1, &inserisci,
                                     nullptr),
                  db);
        Esegui(db, "BEGIN");
        for (e.First(); !e.Eof(); e.Next()) {
            riga.clear();
            for (int i = 0; i < e.Fields().Count(); ++i)
                riga.push_back(bencharchivio::ValoreDi(*e.Fields()[i]));
            Inserisci(e.FieldByName("Fattura")->AsInteger());
        }
        Esegui(db, "COMMIT");
        Controlla(sqlite3_open(database.c_str(), &collega), collega);
        prossimo = prossimoSql = n + 1;
        ::sync();
    }
    ~Anno_()
    {
        sqlite3_finalize(inserisci);
        sqlite3_close(collega);
        sqlite3_close(db);
    }

    void Inserisci(int numero)
    {
        sqlite3_bind_int(inserisci, 1, numero);
        for (std::size_t i = 0; i < riga.size(); ++i)
            bencharchivio::LegaValore(inserisci, int(i) + 2, riga[i]);
        Controlla(sqlite3_step(inserisci), db);
        sqlite3_reset(inserisci);
    }

    // Ours: the colleague's write in a process of its own; false when it failed.
    bool Collega(Scrittura s, int numero)
    {
        return bencharchivio::InProcessoNuovo({cartella, std::to_string(s), std::to_string(numero)}, true).riuscito;
    }

    // SQLite's colleague: the delete and the renumbering of the rows after it,
    // or the year's rows written again as they are.
    void CollegaSql(Scrittura s, int numero)
    {
        Esegui(collega, "BEGIN");
        if (s == Eliminazione) {
            Esegui(collega, "DELETE FROM Indice WHERE ChiaveNumero = " + std::to_string(numero));
            Esegui(collega, "UPDATE Indice SET ChiaveNumero = -(ChiaveNumero - 1), Fattura = Fattura - 1 "
                            "WHERE ChiaveNumero > " + std::to_string(numero));
            Esegui(collega, "UPDATE Indice SET ChiaveNumero = -ChiaveNumero WHERE ChiaveNumero < 0");
        } else {
            Esegui(collega, "CREATE TEMP TABLE Copia AS SELECT * FROM Indice");
            Esegui(collega, "DELETE FROM Indice");
            Esegui(collega, "INSERT INTO Indice SELECT * FROM Copia");
            Esegui(collega, "DROP TABLE Copia");
        }
        Esegui(collega, "COMMIT");
    }
};

Anno_& AnnoDi(benchmark::State& state)
{
    return bencharchivio::UnaDimensioneAllaVolta<Anno_>(int(state.range(0)));
}

// Each repeat: the colleague deletes the document in the middle of the year
// with renumbering (or rebuilds the index), then this program saves a new one.
void SalvaDopo(benchmark::State& state, Scrittura s)
{
    Anno_& a = AnnoDi(state);
    a.archivio->SelezionaArchivio("Fatture");
    a.archivio->CaricaElencoDocumenti(Anno);
    Coppia coppia{state};
    std::vector<double> rapporti;
    for (auto _ : state) {
        if (!a.Collega(s, (a.prossimo - 1) / 2)) {
            state.SkipWithError("the colleague's write failed");
            break;
        }
        if (s == Eliminazione)
            --a.prossimo;
        a.Componi(a.prossimo++);
        bencharchivio::DiscoQuieto(a.cartella);
        const double prima = coppia.nostro;
        coppia.Nostro([] { documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false); });
        a.CollegaSql(s, (a.prossimoSql - 1) / 2);
        if (s == Eliminazione)
            --a.prossimoSql;
        bencharchivio::DiscoQuieto(a.cartella);
        const double sqlite = coppia.sqlite;
        Coppia::Misura(coppia.sqlite, [&] { a.Inserisci(a.prossimoSql++); });
        rapporti.push_back((coppia.nostro - prima) / (coppia.sqlite - sqlite));
    }
    // The median of the repeats' ratios, beside the ratio of the sums.
    if (!rapporti.empty()) {
        std::sort(rapporti.begin(), rapporti.end());
        const std::size_t m = rapporti.size() / 2;
        state.counters["mediana_nostro/SQLite"] = rapporti.size() % 2 ? rapporti[m] : (rapporti[m - 1] + rapporti[m]) / 2;
    }
    if (a.prossimo != a.prossimoSql)
        state.SkipWithError("the two sides' numbers parted");
}

void BM_SalvaDopoRinumerazione(benchmark::State& state)
{
    SalvaDopo(state, Eliminazione);
}

void BM_SalvaDopoRicostruzione(benchmark::State& state)
{
    SalvaDopo(state, Ricostruzione);
}

void Misure(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(50000)->Iterations(5)->Unit(benchmark::kMillisecond)->UseManualTime();
}

} // namespace

BENCHMARK(BM_SalvaDopoRinumerazione)->Apply(Misure);
BENCHMARK(BM_SalvaDopoRicostruzione)->Apply(Misure);

int main(int argc, char** argv)
{
    return bencharchivio::AvviaBenchmark(argc, argv, LavoroFiglio);
}
