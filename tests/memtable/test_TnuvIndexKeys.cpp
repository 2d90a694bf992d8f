// A sorted index on a text field bisects through the collation keys it keeps
// beside its references. Locate must land on the first row of the key in the
// index order, for every order and case option, also after the keys had to
// follow edits, deletes and appends, and a null key sorts first.
#include "MemTableFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace memtable;
using namespace memtable::testing;

namespace {
const char* const Words[] = {"ancora", "Ancora", "\xC3\xA0ncora", "banca", "Banca", "m", "M", "Zebra", "zucca", "zucca "};

std::string Fold(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Every name in the table is found at the first row holding it in the current
// order; names no row holds are not found.
void ExpectLocateFindsFirst(TnuvMemTable& t, bool caseInsensitive)
{
    std::vector<std::string> order;
    for (t.First(); !t.Eof(); t.Next())
        order.push_back(t.FieldByName("Nome")->AsString());
    db::TLocateOptions options;
    if (caseInsensitive)
        options = {db::loCaseInsensitive};
    for (const std::string& w : order) {
        if (w.empty())
            continue;
        auto same = [&](const std::string& s) { return caseInsensitive ? Fold(s) == Fold(w) : s == w; };
        auto first = std::find_if(order.begin(), order.end(), same);
        ASSERT_TRUE(t.Locate("Nome", db::Variant(w), options)) << w;
        EXPECT_EQ(t.RecNo(), int(first - order.begin()) + 1) << w;
    }
    for (const char* missing : {"bancaz", "ancora 2", "a", "zz"})
        EXPECT_FALSE(t.Locate("Nome", db::Variant(std::string(missing)), options)) << missing;
}
} // namespace

TEST(TnuvIndexKeys, LocateThroughKeysFindsTheFirstRowOfTheKey)
{
    for (const char* sort : {"Nome", "Nome:D", "Nome:C", "Nome:CD"}) {
        SCOPED_TRACE(sort);
        const bool ci = std::string(sort).find('C') != std::string::npos;
        std::vector<Cliente> rows;
        for (int i = 0; i < 60; ++i)
            rows.push_back({i, std::string(Words[(i * 7) % 10]) + (i % 2 ? " " + std::to_string(i % 13) : "")});
        auto t = Clienti(rows);
        t->Append();
        t->FieldByName("Codice")->SetAsInteger(99); // no name: a null key
        t->Post();
        t->SortOn(sort, 0);
        t->First();
        EXPECT_TRUE(t->FieldByName("Nome")->IsNull());
        ExpectLocateFindsFirst(*t, ci);

        // The keys follow every change the index follows.
        ASSERT_TRUE(t->Locate("Nome", db::Variant(std::string("Banca")), {}));
        t->Edit();
        t->FieldByName("Nome")->SetAsString("Zebra");
        t->Post();
        ASSERT_TRUE(t->Locate("Nome", db::Variant(std::string("M")), {}));
        t->Delete();
        ASSERT_TRUE(t->Locate("Nome", db::Variant(std::string("ancora")), {}));
        t->Edit();
        t->FieldByName("Codice")->SetAsInteger(500); // the key stays
        t->Post();
        AppendCliente(*t, {100, "zucca "});
        AppendCliente(*t, {101, "ancora"});
        ExpectLocateFindsFirst(*t, ci);
    }
}

TEST(TnuvIndexKeys, KeysGoAfterManyChangesAndComeBackForTheNextSearch)
{
    std::vector<Cliente> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back({i, Words[i % 10]});
    auto t = Clienti(rows);
    t->SortOn("Nome", 0);
    ASSERT_TRUE(t->Locate("Nome", db::Variant(std::string("M")), {})); // the keys are made
    // More posts than the keys follow without a search, in an order that puts
    // new rows before, between and after the others.
    for (int i = 0; i < 2500; ++i)
        AppendCliente(*t, {10 + i, std::string(Words[(i * 3) % 10]) + " " + std::to_string((i * 7919) % 2500)});
    ExpectLocateFindsFirst(*t, false);
}
