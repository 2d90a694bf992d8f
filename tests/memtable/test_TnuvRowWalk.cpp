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
// Builds comma-joined "Codice:Nome" pairs through TnuvRowWalk; Next both moves to a row and
// reports whether there was one, and the table's fields then read that row.
std::string Percorsi(TnuvMemTable& t)
{
    std::string s;
    for (TnuvRowWalk riga(t); riga.Next();)
        s += (s.empty() ? "" : ",") + t.FieldByName("Codice")->AsString() + ":" + t.FieldByName("Nome")->AsString();
    return s;
}

// Builds the same string by moving the cursor itself; this is the reference the walk must match.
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
    // Each case prepares the table one way and states whether the walk should read the store
    // directly (diretto).
    struct Caso {
        const char* nome;
        std::function<void(TnuvMemTable&)> prepara;
        bool diretto;
    };
    // The plain order, an index and a sort leave the walk direct; a filter, a range and an
    // AfterScroll handler make it walk with First and Next.
    const Caso casi[] = {
        {"ordine delle righe", [](TnuvMemTable&) {}, true},
        {"indice per nome", [](TnuvMemTable& t) { t.SetIndexName("PerNome"); }, true},
        {"ordinamento", [](TnuvMemTable& t) { t.SortOn("Importo;Nome", 0); }, true},
        {"filtro",
         [](TnuvMemTable& t) {
             // Keeps only the rows with Importo above 1, that is codes 1 and 3 (amounts 3 and 2).
             t.OnFilterRecord = [](db::TDataSet& d, bool& accetta) { accetta = d.FieldByName("Importo")->AsFloat() > 1; };
             t.SetFiltered(true);
         },
         false},
        {"intervallo",
         [](TnuvMemTable& t) {
             t.SetIndexName("PerNome");
             // A range on the case-insensitive PerNome index, within which both Beta and beta
             // fall.
             t.SetRange(db::Variant("b"), db::Variant("d"));
         },
         false},
        {"evento di scorrimento", [](TnuvMemTable& t) { t.AfterScroll = [](db::TDataSet&) {}; }, false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        // Names of mixed case and repeated amounts, so the index, the sort and the filter each
        // change the order or the number of rows.
        auto t = Clienti({{1, "delta", 3}, {2, "alfa", 1}, {3, "Beta", 2}, {4, "gamma", 1}, {5, "beta", 0}});
        // Case-insensitive, so "Beta" and "beta" sort next to each other.
        t->AddIndex("PerNome", "Nome", {db::ixCaseInsensitive});
        caso.prepara(*t);
        EXPECT_EQ(TnuvRowWalk(*t).Direct(), caso.diretto);
        // The reference is taken first, because Cursore leaves the cursor at Eof.
        const std::string attese = Cursore(*t);
        // Parks the cursor on the second row so the later check can see whether the walk moved it.
        t->First();
        t->Next();
        const std::string corrente = t->FieldByName("Codice")->AsString();
        EXPECT_EQ(Percorsi(*t), attese);
        // Only a direct walk has to leave the cursor where it was; a walk through the cursor ends
        // wherever First and Next leave it.
        if (caso.diretto) {
            EXPECT_EQ(t->FieldByName("Codice")->AsString(), corrente);
        }
    }
}

// The walk's own reads of floats, dates, times, integers and texts give what
// the fields give, nulls (0 or empty), values before 1900, texts of full
// length, beyond the ASCII letters or held apart from the row included, whether the walk reads the store,
// a store other tables share, or the cursor.
TEST(TnuvRowWalk, ReadsFloatsAndDatesAsTheirFields)
{
    // posti sets SetAttachMaxCount; the case with 2 is the store that other tables may share.
    struct Caso {
        const char* nome;
        int posti;
        std::function<void(TnuvMemTable&)> prepara;
    };
    const Caso casi[] = {
        {"dal magazzino", 1, [](TnuvMemTable&) {}},
        {"magazzino condiviso", 2, [](TnuvMemTable&) {}},
        {"dal cursore", 1, [](TnuvMemTable& t) { t.AfterScroll = [](db::TDataSet&) {}; }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        TnuvMemTable t;
        t.FieldDefs().Add("Importo", db::ftFloat);
        t.FieldDefs().Add("Giorno", db::ftDate);
        t.FieldDefs().Add("Ora", db::ftTime);
        t.FieldDefs().Add("Momento", db::ftDateTime);
        t.FieldDefs().Add("Numero", db::ftInteger);
        t.FieldDefs().Add("Sigla", db::ftString, 5);
        t.FieldDefs().Add("Nota", db::ftString, 40);
        t.SetAttachMaxCount(caso.posti);
        t.Open();
        // Each row gives Importo, Giorno, Ora and Momento in that order, including negative days,
        // a time just under a whole day and a very large float.
        const double valori[][4] = {{1234.5, 45000, 0.75, 45000.5},
                                    {-0.01, -700, 0, -700.25},
                                    {1e300, 2, 0.999988425925926, 36526.000011574}};
        // "ABCDE" fills Sigla's five characters exactly; the other texts hold accented letters or
        // are empty.
        const char* testi[][2] = {{"bis", "una nota"}, {"città", "perché è così"}, {"ABCDE", ""}};
        // Both ends of the 32-bit range; the first is written as -2147483647 - 1 so the literal
        // itself does not overflow.
        const int numeri[] = {-2147483647 - 1, 0, 2147483647};
        for (int i = 0; i < 3; ++i) {
            const auto& v = valori[i];
            t.Append();
            t.FieldByName("Numero")->SetAsInteger(numeri[i]);
            t.FieldByName("Sigla")->SetAsString(testi[i][0]);
            t.FieldByName("Nota")->SetAsString(testi[i][1]);
            t.FieldByName("Importo")->SetAsFloat(v[0]);
            t.FieldByName("Giorno")->SetAsDateTime(v[1]);
            t.FieldByName("Ora")->SetAsDateTime(v[2]);
            t.FieldByName("Momento")->SetAsDateTime(v[3]);
            t.Post();
        }
        t.Append(); // every field null
        t.Post();
        // The preparation comes after all rows are posted, so it changes only how the rows are
        // walked.
        caso.prepara(t);
        int righe = 0;
        // Each read of the walk is compared with the field's own value, so the fields must show
        // the row being walked.
        for (TnuvRowWalk riga(t); riga.Next(); ++righe) {
            SCOPED_TRACE(righe);
            EXPECT_EQ(riga.Float(*t.FieldByName("Importo")), t.FieldByName("Importo")->AsFloat());
            for (const char* campo : {"Giorno", "Ora", "Momento"})
                EXPECT_EQ(riga.DateTime(*t.FieldByName(campo)), t.FieldByName(campo)->AsDateTime()) << campo;
            EXPECT_EQ(riga.Integer(*t.FieldByName("Numero")), t.FieldByName("Numero")->AsInteger());
            // Text may return its result through copia, which is reused for both text fields.
            std::string copia;
            for (const char* campo : {"Sigla", "Nota"})
                EXPECT_EQ(riga.Text(*t.FieldByName(campo), copia), t.FieldByName(campo)->AsString()) << campo;
        }
        // The three filled rows plus the all-null row.
        EXPECT_EQ(righe, 4);
    }
}
