// The current company found again in the company table as its file holds it:
// by its short name, then through the words renamed companies leave in their
// old folders, one rename after the other; words that lead nowhere or round
// in a circle end as a deleted company, the cursor on the first row. The
// look-up in the file alone leaves the table in memory as it was.
#include "data/DittaCorrente.h"

#include "data/DittaInUso.h"
#include "tests/data/DataTree.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

namespace {

using Esito = data::DittaRitrovata::Esito;

} // namespace

TEST(DittaCorrente, SegueLeRinomineELeParoleDelleCartelle)
{
    struct Caso {
        const char* nome;
        std::vector<std::pair<const char*, const char*>> parole; // folder -> the new name its word gives
        const char* corrente;
        Esito esito;
        const char* trovata;
    };
    const Caso casi[] = {
        {"presente", {}, "Rossi", Esito::Presente, "Rossi"},
        {"rinominata", {{"Vecchia", "Rossi"}}, "Vecchia", Esito::Rinominata, "Rossi"},
        {"rinominata due volte", {{"Prima", "Seconda"}, {"Seconda", "Rossi"}}, "Prima", Esito::Rinominata, "Rossi"},
        {"eliminata dopo la rinomina", {{"Vecchia", "Sparita"}}, "Vecchia", Esito::Eliminata, ""},
        {"parole in cerchio", {{"A", "B"}, {"B", "A"}}, "A", Esito::Eliminata, ""},
        {"eliminata", {}, "Gialli", Esito::Eliminata, ""},
        {"nessuna", {}, "", Esito::Nessuna, ""},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        datatest::DataTree t;
        t.AggiungiDitta("Bianchi");
        t.AggiungiDitta("Rossi");
        t.dc->SalvaTabella(t.dc->TabellaDitta, "Data", "Ditta", 1);
        for (const auto& [cartella, nuovo] : c.parole) {
            std::filesystem::create_directories(t.Dati() + cartella);
            data::SegnaDittaRinominata(t.Dati() + cartella, nuovo);
        }
        // Another program's rows are read from the file: looked up there
        // first, the table left as it is, then read into the table.
        t.dc->TabellaDitta.EmptyTable();
        const data::DittaRitrovata cercata = data::CercaDitta(*t.dc, c.corrente);
        EXPECT_EQ(cercata.esito, c.esito);
        EXPECT_EQ(cercata.nome, c.trovata);
        EXPECT_TRUE(t.dc->TabellaDitta.IsEmpty());
        const data::DittaRitrovata r = data::RileggiDitte(*t.dc, c.corrente);
        EXPECT_EQ(r.esito, c.esito);
        EXPECT_EQ(r.nome, c.trovata);
        EXPECT_EQ(t.dc->TabellaDitta.FieldByName("DenominazioneBreve")->AsString(),
                  *c.trovata ? c.trovata : "Bianchi");
    }
}
