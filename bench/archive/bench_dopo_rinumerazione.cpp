// A running program's first save of a new document right after a colleague,
// a process of its own, wrote into the year: rebuilt its index, deleted the
// document in the middle of the year with renumbering, saved a new document,
// saved the first one again with another price, or recorded the payment of
// the one in the middle;
// at 1,000, 10,000 and 50,000 invoices, on the set-up year (index rows made
// up, DittaDiProva.h) and on a year made by saves (rows as the program's
// saves write them, which a rebuild writes again row for row). The program
// had the year loaded, and its save first brings the index in step with the
// file. Each repeat is one write on a fresh copy of the year, as the user
// meets it: a second rebuild right after the first finds the rows in its
// order and costs little, which a median over repeats of the same year
// would report.
//
// Each case is timed twice: in this running program, which has read other
// copies of the year before ("di nuovo"), and as the first save of a
// program's life ("primo"): a process of its own loads the copy, the
// colleague writes, and it saves.
//
// Beside it, SQLite holding the same index rows (keyed on the number) and
// every document's bytes, in a database copied with the year: the
// colleague's write in another connection (the rows written again; the
// delete and the renumbering of the rows after it; a document inserted, or
// its bytes and index row replaced; the payment), then this connection's
// insert of the new document's index row and bytes (our save's file) in one
// transaction. Both sides are timed in the same repeat, ours first
// (Coppia.h); the colleague's writes and the copies are untimed, and each
// side is timed once the disk has settled them (DiscoQuieto.h).
#include "Support/ScriptedDialogs.h"
#include "bench/archive/Coppia.h"
#include "bench/archive/DiscoQuieto.h"
#include "bench/archive/DittaDiProva.h"
#include "bench/archive/ProcessoNuovo.h"
#include "bench/archive/ValoriSqlite.h"
#include "documents/CalcolaImporti.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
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

// A document's index row and its bytes, through the two inserts prepared.
void InserisciDocumento(sqlite3* db, sqlite3_stmt* riga, sqlite3_stmt* byte, int numero,
                        const std::vector<bencharchivio::Valore>& valori, const std::string& contenuto)
{
    sqlite3_bind_int(riga, 1, numero);
    for (std::size_t i = 0; i < valori.size(); ++i)
        bencharchivio::LegaValore(riga, int(i) + 2, valori[i]);
    Controlla(sqlite3_step(riga), db);
    sqlite3_reset(riga);
    sqlite3_bind_int(byte, 1, numero);
    sqlite3_bind_blob(byte, 2, contenuto.data(), int(contenuto.size()), SQLITE_STATIC);
    Controlla(sqlite3_step(byte), db);
    sqlite3_reset(byte);
}

// The colleague's write.
enum Scrittura { Ricostruzione, Eliminazione, Nuovo, Modifica, Pagamento };

// The year's kind.
enum Anni { Impostato, FattoDiSalvataggi };

// The document in the middle of a year of n, the one the colleague deletes
// or marks paid. The one it saves again is the first, the program's own
// (the others' files are copies of its bytes): every row after it is read
// again.
int Mezzo(int n)
{
    return n / 2;
}

int PrimoSalvataggio(const std::vector<std::string>& arg);

// The colleague's write, in the child process on the copy of the year in
// arg 0, whose documents number arg 2; with "primo" first, the first save of
// a program's life after it (PrimoSalvataggio).
int LavoroFiglio(const std::vector<std::string>& arg)
{
    if (arg.size() == 4 && arg[0] == "primo")
        return PrimoSalvataggio({arg.begin() + 1, arg.end()});
    if (arg.size() != 3)
        return 2;
    const int n = std::stoi(arg[2]);
    auto dc = bencharchivio::CreaDittaDiProva(arg[0]);
    archive::TArchivioDocumenti archivio(*dc);
    support::ScriptedDialogs dialoghi;
    archivio.SelezionaArchivio("Fatture");
    switch (Scrittura(std::stoi(arg[1]))) {
    case Ricostruzione:
        dialoghi.Answer(support::IDOK);
        return archivio.RicostruisciElencoDocumenti("FT", Anno) ? 0 : 3;
    case Eliminazione:
        archivio.CaricaElencoDocumenti(Anno);
        return archivio.EliminaFattura(Mezzo(n), "", true) ? 0 : 3;
    case Nuovo:
        archivio.CaricaElencoDocumenti(Anno);
        bencharchivio::ComponiFattura(*dc, n + 1, Anno);
        documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false);
        return 0;
    case Modifica: {
        archivio.CaricaElencoDocumenti(Anno);
        if (!archivio.CaricaDocumento(1, "", bencharchivio::Cliente(1), bencharchivio::DataDi(Anno, 1)))
            return 3;
        archivio.IniziaModifica(Anno);
        auto& righe = dc->TabellaArticoliInFattura;
        righe.First();
        righe.Edit();
        righe.FieldByName("Prezzo")->SetAsFloat(righe.FieldByName("Prezzo")->AsFloat() + 1);
        righe.Post();
        documents::IstanzaCalcolaImporti().SalvaDocumento(1, "", false, false);
        return 0;
    }
    case Pagamento:
        archivio.CaricaElencoDocumenti(Anno);
        return archivio.RegistraPagamento(Mezzo(n), "", true, bencharchivio::DataDi(Anno, Mezzo(n)) + 30) ? 0 : 3;
    }
    return 2;
}

// The number of the document saved after the write.
int NumeroSalvato(Scrittura s, int n)
{
    return s == Eliminazione ? n : s == Nuovo ? n + 2 : n + 1;
}

// A program just started on the copy of the year in arg 0 loads the year,
// the colleague (a process of its own) makes write arg 1, and the program
// saves a new document: its seconds are printed.
int PrimoSalvataggio(const std::vector<std::string>& arg)
{
    const auto s = Scrittura(std::stoi(arg[1]));
    const int n = std::stoi(arg[2]);
    auto dc = bencharchivio::CreaDittaDiProva(arg[0]);
    archive::TArchivioDocumenti archivio(*dc);
    support::ScriptedDialogs dialoghi;
    archivio.SelezionaArchivio("Fatture");
    archivio.CaricaElencoDocumenti(Anno);
    if (!bencharchivio::InProcessoNuovo({arg[0], arg[1], arg[2]}, true).riuscito)
        return 3;
    bencharchivio::ComponiFattura(*dc, NumeroSalvato(s, n), Anno);
    bencharchivio::DiscoQuieto(arg[0]);
    double secondi = 0;
    Coppia::Misura(secondi, [] { documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false); });
    std::printf("%.9f\n", secondi);
    return 0;
}

// The year of n invoices as made once, with its SQLite database beside it:
// the index rows and every document's bytes. Each repeat works on a copy.
struct Modello : bencharchivio::FattureDellAnno {
    const int n;
    std::string database = cartella + "anno.sqlite";

    Modello(int documenti, Anni anni)
        : FattureDellAnno("bench_dopo_rinumerazione.", documenti, Anno, anni == FattoDiSalvataggi), n(documenti)
    {
        auto& e = dc->TabellaFatture;
        std::string colonne = "CREATE TABLE Indice (ChiaveNumero INTEGER PRIMARY KEY", segnaposti = "?";
        for (int i = 0; i < e.Fields().Count(); ++i) {
            colonne += ", \"" + e.Fields()[i]->FieldName() + "\" " + bencharchivio::TipoSql(*e.Fields()[i]);
            segnaposti += ", ?";
        }
        sqlite3* db = nullptr;
        Controlla(sqlite3_open(database.c_str(), &db), db);
        Esegui(db, colonne + ")");
        Esegui(db, "CREATE TABLE Documenti (Numero INTEGER PRIMARY KEY, Byte BLOB)");
        sqlite3_stmt *riga = nullptr, *byte = nullptr;
        Controlla(sqlite3_prepare_v2(db, ("INSERT INTO Indice VALUES (" + segnaposti + ")").c_str(), -1, &riga,
                                     nullptr),
                  db);
        Controlla(sqlite3_prepare_v2(db, "INSERT INTO Documenti VALUES (?, ?)", -1, &byte, nullptr), db);
        const std::string contenuto = bencharchivio::LeggiFile(documento);
        Esegui(db, "BEGIN");
        for (e.First(); !e.Eof(); e.Next()) {
            const int numero = e.FieldByName("Fattura")->AsInteger();
            std::vector<bencharchivio::Valore> valori;
            for (int i = 0; i < e.Fields().Count(); ++i)
                valori.push_back(bencharchivio::ValoreDi(*e.Fields()[i]));
            InserisciDocumento(db, riga, byte, numero, valori, contenuto);
        }
        Esegui(db, "COMMIT");
        sqlite3_finalize(riga);
        sqlite3_finalize(byte);
        sqlite3_close(db);
        // The model's own program lets go of the year: each copy has its own.
        archivio.reset();
        dc.reset();
        ::sync();
    }
};

// One repeat's copy of the year: this program with the year loaded, as a
// running program holds it, and SQLite's two connections (ours and the
// colleague's) on the copy's database.
struct Copia {
    const Modello& modello;
    std::string cartella = rtl::CreateTempFolder("bench_dopo_rinumerazione.copia.");
    std::unique_ptr<data::TDC> dc;
    std::unique_ptr<archive::TArchivioDocumenti> archivio;
    sqlite3 *db = nullptr, *collega = nullptr;

    explicit Copia(const Modello& m) : modello(m)
    {
        // The documents' files linked (every write replaces a document's file
        // or renames it, none writes into it), every other file copied.
        namespace fs = std::filesystem;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(m.cartella)) {
            const fs::path verso = fs::path(cartella) / fs::relative(e.path(), m.cartella);
            if (e.is_directory())
                fs::create_directories(verso);
            else if (e.path().extension() == ".pnt")
                fs::create_hard_link(e.path(), verso);
            else
                fs::copy_file(e.path(), verso, fs::copy_options::overwrite_existing);
        }
        dc = bencharchivio::CreaDittaDiProva(cartella);
        archivio = std::make_unique<archive::TArchivioDocumenti>(*dc);
        archivio->SelezionaArchivio("Fatture");
        archivio->CaricaElencoDocumenti(Anno);
        const std::string database = cartella + "anno.sqlite";
        Controlla(sqlite3_open(database.c_str(), &db), db);
        Controlla(sqlite3_open(database.c_str(), &collega), collega);
        std::string segnaposti = "?";
        for (int i = 0; i < dc->TabellaFatture.Fields().Count(); ++i)
            segnaposti += ", ?";
        Controlla(sqlite3_prepare_v2(db, ("INSERT INTO Indice VALUES (" + segnaposti + ")").c_str(), -1,
                                     &inserisciRiga, nullptr),
                  db);
        Controlla(sqlite3_prepare_v2(db, "INSERT INTO Documenti VALUES (?, ?)", -1, &inserisciByte, nullptr), db);
    }
    ~Copia()
    {
        sqlite3_finalize(inserisciRiga);
        sqlite3_finalize(inserisciByte);
        sqlite3_close(collega);
        sqlite3_close(db);
        archivio.reset();
        dc.reset();
        std::filesystem::remove_all(cartella);
    }

    // Ours: the colleague's write in a process of its own; false when it failed.
    bool Collega(Scrittura s)
    {
        return bencharchivio::InProcessoNuovo({cartella, std::to_string(s), std::to_string(modello.n)}, true)
            .riuscito;
    }

    // SQLite's colleague, the same write in its other connection; a new or
    // saved document stores the bytes of ours.
    void CollegaSql(Scrittura s, const std::string& byte)
    {
        const std::string mezzo = std::to_string(Mezzo(modello.n));
        Esegui(collega, "BEGIN");
        switch (s) {
        case Ricostruzione:
            Esegui(collega, "CREATE TEMP TABLE Copia AS SELECT * FROM Indice");
            Esegui(collega, "DELETE FROM Indice");
            Esegui(collega, "INSERT INTO Indice SELECT * FROM Copia");
            Esegui(collega, "DROP TABLE Copia");
            break;
        case Eliminazione:
            Esegui(collega, "DELETE FROM Indice WHERE ChiaveNumero = " + mezzo);
            Esegui(collega, "DELETE FROM Documenti WHERE Numero = " + mezzo);
            Esegui(collega, "UPDATE Indice SET ChiaveNumero = -(ChiaveNumero - 1), Fattura = Fattura - 1 "
                            "WHERE ChiaveNumero > " + mezzo);
            Esegui(collega, "UPDATE Indice SET ChiaveNumero = -ChiaveNumero WHERE ChiaveNumero < 0");
            Esegui(collega, "UPDATE Documenti SET Numero = -(Numero - 1) WHERE Numero > " + mezzo);
            Esegui(collega, "UPDATE Documenti SET Numero = -Numero WHERE Numero < 0");
            break;
        case Nuovo:
            Esegui(collega, "INSERT INTO Indice SELECT ChiaveNumero + 1" + AltreColonne() +
                                " FROM Indice WHERE ChiaveNumero = " + std::to_string(modello.n));
            EseguiConByte(collega, "INSERT INTO Documenti VALUES (" + std::to_string(modello.n + 1) + ", ?)", byte);
            break;
        case Modifica:
            Esegui(collega, "UPDATE Indice SET ImportoTotale = ImportoTotale + 1 WHERE ChiaveNumero = 1");
            EseguiConByte(collega, "UPDATE Documenti SET Byte = ? WHERE Numero = 1", byte);
            break;
        case Pagamento:
            Esegui(collega, "UPDATE Indice SET Pagato = 1, DataPagamento = Data + 30 WHERE ChiaveNumero = " + mezzo);
            break;
        }
        Esegui(collega, "COMMIT");
    }

    // The index row of document numero as our save wrote it, as values to bind.
    std::vector<bencharchivio::Valore> RigaSalvata(int numero)
    {
        auto& e = dc->TabellaFatture;
        std::vector<bencharchivio::Valore> valori;
        if (!documents::TrovaDocumento(e, numero, ""))
            return valori;
        for (int i = 0; i < e.Fields().Count(); ++i)
            valori.push_back(bencharchivio::ValoreDi(*e.Fields()[i]));
        return valori;
    }

    // Ours, timed: the new document's index row and its bytes, in one
    // transaction, through statements prepared before.
    void SalvaSql(int numero, const std::vector<bencharchivio::Valore>& riga, const std::string& byte)
    {
        Esegui(db, "BEGIN");
        InserisciDocumento(db, inserisciRiga, inserisciByte, numero, riga, byte);
        Esegui(db, "COMMIT");
    }

private:
    sqlite3_stmt *inserisciRiga = nullptr, *inserisciByte = nullptr;

    // The index's columns after the key, each but the number as it is.
    std::string AltreColonne() const
    {
        std::string colonne;
        for (int i = 0; i < dc->TabellaFatture.Fields().Count(); ++i) {
            const std::string nome = dc->TabellaFatture.Fields()[i]->FieldName();
            colonne += nome == "Fattura" ? ", ChiaveNumero" : ", \"" + nome + "\"";
        }
        return colonne;
    }
    // A statement whose one parameter is a document's bytes.
    static void EseguiConByte(sqlite3* db, const std::string& sql, const std::string& byte)
    {
        sqlite3_stmt* s = nullptr;
        Controlla(sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr), db);
        sqlite3_bind_blob(s, 1, byte.data(), int(byte.size()), SQLITE_STATIC);
        const int rc = sqlite3_step(s);
        sqlite3_finalize(s);
        Controlla(rc, db);
    }
};

// The model of the size and kind a benchmark asks for, one at a time.
struct ModelloDi {
    std::unique_ptr<Modello> modello;
    int chiave = -1;
};

Modello& ModelloPer(benchmark::State& state)
{
    static ModelloDi attuale;
    const int n = int(state.range(0));
    const auto anni = Anni(state.range(1));
    if (attuale.chiave != n * 2 + anni) {
        attuale.modello.reset();
        attuale.modello = std::make_unique<Modello>(n, anni);
        attuale.chiave = n * 2 + anni;
    }
    return *attuale.modello;
}

const char* const NomiScritture[] = {"ricostruzione", "eliminazione", "nuovo", "modifica", "pagamento"};

// Each repeat: a fresh copy of the year, loaded by this program; the
// colleague's write; this program's new document and SQLite's.
void BM_SalvaDopo(benchmark::State& state)
{
    Modello& modello = ModelloPer(state);
    const auto s = Scrittura(state.range(2));
    const bool primo = state.range(3) != 0;
    Coppia coppia{state};
    std::vector<double> rapporti, nostri;
    for (auto _ : state) {
        Copia copia(modello);
        const int numero = NumeroSalvato(s, modello.n);
        const double prima = coppia.nostro, sqlitePrima = coppia.sqlite;
        if (primo) {
            const bencharchivio::EsitoProcesso esito = bencharchivio::InProcessoNuovo(
                {"primo", copia.cartella, std::to_string(s), std::to_string(modello.n)}, true);
            if (!esito.riuscito || esito.uscita.empty()) {
                state.SkipWithError("the first save's program failed");
                break;
            }
            coppia.Aggiungi(std::stod(esito.uscita), 0);
            // This program reads what the other saved, untimed.
            copia.archivio->CaricaElencoDocumenti(Anno);
        } else {
            if (!copia.Collega(s)) {
                state.SkipWithError("the colleague's write failed");
                break;
            }
            bencharchivio::ComponiFattura(*copia.dc, numero, Anno);
            bencharchivio::DiscoQuieto(copia.cartella);
            coppia.Nostro([] { documents::IstanzaCalcolaImporti().SalvaDocumento(-1, "", false, false); });
        }
        const std::string byte = bencharchivio::LeggiFile(copia.archivio->PercorsoDocumento(
            numero, "", bencharchivio::Cliente(numero), bencharchivio::DataDi(Anno, numero)));
        const std::vector<bencharchivio::Valore> riga = copia.RigaSalvata(numero);
        if (byte.empty() || riga.empty()) {
            state.SkipWithError("our save wrote no document");
            break;
        }
        copia.CollegaSql(s, byte);
        bencharchivio::DiscoQuieto(copia.cartella);
        Coppia::Misura(coppia.sqlite, [&] { copia.SalvaSql(numero, riga, byte); });
        rapporti.push_back((coppia.nostro - prima) / (coppia.sqlite - sqlitePrima));
        nostri.push_back((coppia.nostro - prima) * 1000);
    }
    // The median of the repeats' ratios, and the slowest of our saves.
    if (!rapporti.empty()) {
        std::sort(rapporti.begin(), rapporti.end());
        const std::size_t m = rapporti.size() / 2;
        state.counters["mediana_nostro/SQLite"] = rapporti.size() % 2 ? rapporti[m] : (rapporti[m - 1] + rapporti[m]) / 2;
        state.counters["max_nostro_ms"] = *std::max_element(nostri.begin(), nostri.end());
    }
    state.SetLabel(std::string(NomiScritture[s]) +
                   (state.range(1) == FattoDiSalvataggi ? ", anno di salvataggi" : ", anno impostato") +
                   (primo ? ", primo della vita del programma" : ", di nuovo nel programma"));
}

// Each size, on the set-up year and on a year made by saves, after each
// write: the writes of one year run one after the other, so each year is
// made once.
void Misure(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"n", "salvato", "scrittura", "primo"})->Iterations(3)->Unit(benchmark::kMillisecond)->UseManualTime();
    for (const int n : {1000, 10000, 50000})
        for (const int anni : {Impostato, FattoDiSalvataggi})
            for (const int s : {Ricostruzione, Eliminazione, Nuovo, Modifica, Pagamento})
                for (const int primo : {0, 1})
                    b->Args({n, anni, s, primo});
}

} // namespace

BENCHMARK(BM_SalvaDopo)->Apply(Misure);

int main(int argc, char** argv)
{
    return bencharchivio::AvviaBenchmark(argc, argv, LavoroFiglio);
}
