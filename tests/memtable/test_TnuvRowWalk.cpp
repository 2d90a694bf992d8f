// Walking every row of a table reads the rows the cursor would show, in its
// order and with its values, whether straight from the store (the cursor
// stays where it was) or, where the table watches its rows, with First and Next.
#include "MemTableFixture.h"

#include "memtable/TnuvRowWalk.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace memtable;
using namespace memtable::testing;

namespace {
std::string Percorsi(TnuvMemTable& t)
{
    std::string s;
    for (TnuvRowWalk riga(t); riga.Next();)
        s += (s.empty() ? "" : ",") + t.FieldByName("Codice")->AsString() + ":" + t.FieldByName("Nome")->AsString();
    return s;
}

std::string Cursore(TnuvMemTable& t)
{
    std::string s;
    for (t.First(); !t.Eof(); t.Next())
        s += (s.empty() ? "" : ",") + t.FieldByName("Codice")->AsString() + ":" + t.FieldByName("Nome")->AsString();
    return s;
}
} // namespace

TEST(TnuvRowWalk, ReadsTheRowsTheCursorShows)
{
    struct Caso {
        const char* nome;
        std::function<void(TnuvMemTable&)> prepara;
        bool diretto;
    };
    const Caso casi[] = {
        {"ordine delle righe", [](TnuvMemTable&) {}, true},
        {"indice per nome", [](TnuvMemTable& t) { t.SetIndexName("PerNome"); }, true},
        {"ordinamento", [](TnuvMemTable& t) { t.SortOn("Importo;Nome", 0); }, true},
        {"filtro",
         [](TnuvMemTable& t) {
             t.OnFilterRecord = [](db::TDataSet& d, bool& accetta) { accetta = d.FieldByName("Importo")->AsFloat() > 1; };
             t.SetFiltered(true);
         },
         false},
        {"intervallo",
         [](TnuvMemTable& t) {
             t.SetIndexName("PerNome");
             t.SetRange(db::Variant("b"), db::Variant("d"));
         },
         false},
        {"evento di scorrimento", [](TnuvMemTable& t) { t.AfterScroll = [](db::TDataSet&) {}; }, false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        auto t = Clienti({{1, "delta", 3}, {2, "alfa", 1}, {3, "Beta", 2}, {4, "gamma", 1}, {5, "beta", 0}});
        t->AddIndex("PerNome", "Nome", {db::ixCaseInsensitive});
        caso.prepara(*t);
        EXPECT_EQ(TnuvRowWalk(*t).Direct(), caso.diretto);
        const std::string attese = Cursore(*t);
        t->First();
        t->Next();
        const std::string corrente = t->FieldByName("Codice")->AsString();
        EXPECT_EQ(Percorsi(*t), attese);
        if (caso.diretto) {
            EXPECT_EQ(t->FieldByName("Codice")->AsString(), corrente);
        }
    }
}
