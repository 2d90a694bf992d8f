// Searching a memory table: Locate and Lookup through the current index's
// bisection or a row walk, key searches, ranges, the row filter, master/detail,
// index switches and sorting.
#include "MemTableFixture.h"

#include "platform/db/DataSource.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace memtable;
using namespace memtable::testing;

namespace {
// n rows whose names run backwards ("C<n>" first), so that a sort moves them.
std::unique_ptr<TnuvMemTable> Backwards(int n)
{
    // Rows are added from n down to 1. "C%03d" pads to three digits, so 7 gives "C007", and
    // Importo is i%3.
    std::vector<Cliente> rows;
    for (int i = n; i >= 1; --i) {
        char name[16];
        std::snprintf(name, sizeof name, "C%03d", i);
        rows.push_back({i, name, double(i % 3)});
    }
    return Clienti(rows);
}
} // namespace

// Both sides of the 20-row bisection threshold, with and without a sort on the
// searched field (bisection) and on another field (row walk).
class TnuvMemTableLocate : public ::testing::TestWithParam<std::tuple<int, const char*>> {};

TEST_P(TnuvMemTableLocate, FindsByIndexOrByWalk)
{
    // Runs each search at 15 and 60 rows, unsorted, sorted on the searched field, and sorted on
    // Importo.
    auto [n, sort] = GetParam();
    auto t = Backwards(n);
    t->SortOn(sort, 0);
    EXPECT_TRUE(t->Locate("Nome", db::Variant("C007"), {}));
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 7);
    EXPECT_TRUE(t->Found());
    EXPECT_TRUE(t->Locate("Nome", db::Variant("c012"), {db::loCaseInsensitive}));
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 12);
    // The array pairs its values with the fields in order. Codice 3 has Importo 3%3 = 0, so the
    // row found is C003.
    EXPECT_TRUE(t->Locate("Codice;Importo", db::Variant::ArrayOf({3, 0.0}), {}));
    EXPECT_EQ(t->FieldByName("Nome")->AsString(), "C003");

    int rec = t->RecNo();
    EXPECT_FALSE(t->Locate("Nome", db::Variant("C999"), {}));
    EXPECT_FALSE(t->Found());
    EXPECT_EQ(t->RecNo(), rec) << "a miss leaves the cursor";
    // Without options, "c0" matches no name: the case differs and the value is not whole.
    EXPECT_FALSE(t->Locate("Nome", db::Variant("c0"), {}));
    // A partial key matches any name starting with "C01". Which one is found depends on the order,
    // so only the prefix is checked.
    EXPECT_TRUE(t->Locate("Nome", db::Variant("C01"), {db::loPartialKey}));
    EXPECT_EQ(t->FieldByName("Nome")->AsString().substr(0, 3), "C01");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TnuvMemTableLocate,
                         ::testing::Combine(::testing::Values(15, 60), ::testing::Values("", "Nome", "Importo")));

TEST(TnuvMemTableSearch, LocateBadInputIsAClearErrorAndTheCursorStays)
{
    auto t = Numbered(3);
    t->First();
    try {
        // Each bad call below throws its own error type. After all four, the cursor is still on
        // row 1 and the count is still 3.
        t->Locate("Manca", db::Variant(1), {});
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'Manca' not found");
    }
    try {
        t->Locate("Codice;Nome", db::Variant(1), {});
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "More fields than values");
    }
    EXPECT_THROW(t->Locate("Codice", db::Variant("uno"), {}), rtl::EConvertError);
    // Two values for one field is refused, just as two fields with one value are.
    EXPECT_THROW(t->Locate("Codice", db::Variant::CreateArray({1, 1}), {}), rtl::EMemTableError);
    EXPECT_EQ(t->RecNo(), 1);
    EXPECT_EQ(t->RecordCount(), 3);
}

TEST(TnuvMemTableSearch, LookupReadsInPlace)
{
    auto t = Numbered(5);
    t->First();
    // Several result fields give an array in the listed order, and one field gives a plain value.
    // A missing key gives null, and the cursor stays on row 1.
    db::Variant v = t->Lookup("Codice", db::Variant(4), "Nome;Importo");
    ASSERT_TRUE(v.IsArray());
    EXPECT_EQ(v.ArrayItem(0).AsString(), "N4");
    EXPECT_DOUBLE_EQ(v.ArrayItem(1).AsFloat(), 4.0);
    EXPECT_EQ(t->Lookup("Codice", db::Variant(3), "Nome").AsString(), "N3");
    EXPECT_TRUE(t->Lookup("Codice", db::Variant(42), "Nome").IsNull());
    EXPECT_EQ(t->RecNo(), 1);
}

TEST(TnuvMemTableSearch, SortOnOptionsAndFailures)
{
    auto t = Clienti({{1, "bruno"}, {2, "Anna"}, {3, "carlo"}, {4, "anna"}});
    t->SortOn("Nome", 0);
    // The default order puts "anna", added fourth, before "Anna", added second. Descending is the
    // exact reverse.
    EXPECT_EQ(Column(*t, "Nome"), "anna,Anna,bruno,carlo");
    t->SortOn("Nome:D", 0);
    EXPECT_EQ(Column(*t, "Nome"), "carlo,bruno,Anna,anna");
    t->SortOn("Nome:C;Codice:D", 0);
    // Case-insensitive names tie for anna and Anna, and descending Codice breaks the tie as 4,2.
    // Then bruno (1) and carlo (3) follow.
    EXPECT_EQ(Column(*t, "Codice"), "4,2,1,3");
    t->SortOn("", 0);
    EXPECT_EQ(Column(*t, "Codice"), "1,2,3,4");
    t->SortOn("Nome", 0);
    try {
        // After the failed sort the table stays open and falls back to the row order, not the
        // earlier sort on Nome.
        t->SortOn("Sconosciuto", 0);
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field 'Sconosciuto' not found");
    }
    EXPECT_TRUE(t->Active());
    EXPECT_EQ(Column(*t, "Codice"), "1,2,3,4") << "left on the row order";
    // Equal keys keep the order the rows were added in, also after edits.
    t->SetRecNo(3);
    t->Edit();
    t->FieldByName("Nome")->SetAsString("zeta");
    t->Post();
    // No row was given an Importo, so every key is equal and the order of adding decides: 1,2,3,4.
    // The new row 5 goes last.
    t->SortOn("Importo:D", 0);
    EXPECT_EQ(Column(*t, "Codice"), "1,2,3,4");
    AppendCliente(*t, {5, "e"});
    EXPECT_EQ(Column(*t, "Codice"), "1,2,3,4,5");
}

TEST(TnuvMemTableSearch, RangeIsABoxOverTheIndexFields)
{
    TnuvMemTable t;
    t.FieldDefs().Add("A", db::ftInteger);
    t.FieldDefs().Add("B", db::ftInteger);
    t.IndexDefs().Add("AB", "A;B", {});
    t.Open();
    for (auto [a, b] : {std::pair{2, 3}, {2, 7}, {5, 5}, {9, 9}, {10, 6}}) {
        t.Append();
        t.FieldByName("A")->SetAsInteger(a);
        t.FieldByName("B")->SetAsInteger(b);
        t.Post();
    }
    t.SetIndexName("AB");
    // The range is a box, each field bounded on its own. (2,3) is left out because B=3 is under 5,
    // and (10,6) because A=10 is over 9, leaving B 7,5,9.
    t.SetRange(db::Variant::ArrayOf({1, 5}), db::Variant::ArrayOf({9, 9}));
    EXPECT_EQ(Column(t, "B"), "7,5,9");
    EXPECT_EQ(t.RecordCount(), 3);
    t.CancelRange();
    EXPECT_EQ(t.RecordCount(), 5);
    // A null bound matches every value.
    t.SetRange(db::Variant(2), db::Variant(5));
    // Single values bound only A to 2..5, taking (2,3), (2,7) and (5,5).
    EXPECT_EQ(Column(t, "B"), "3,7,5");
}

TEST(TnuvMemTableSearch, KeySearches)
{
    auto t = Backwards(30);
    try {
        // FindKey throws when the current index has no fields, and it still throws after SortOn.
        t->FindKey(db::Variant(1));
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "There must be at least one field");
    }
    t->SortOn("Nome", 0);
    EXPECT_THROW(t->FindKey(db::Variant("C001")), rtl::EMemTableError);

    t->AddIndex("PerNome", "Nome", {});
    // Setting the field names picks the index that has those fields, so IndexName becomes PerNome.
    t->SetIndexFieldNames("Nome");
    EXPECT_EQ(t->IndexName(), "PerNome");
    EXPECT_TRUE(t->FindKey(db::Variant("C017")));
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 17);
    // A missed FindKey leaves the cursor on C017. FindNearest goes to the first key after "C017x",
    // which is C018.
    EXPECT_FALSE(t->FindKey(db::Variant("C017x")));
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 17);
    EXPECT_TRUE(t->FindNearest(db::Variant("C017x")));
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 18);
    // SetKey lets field writes build a search key, and GotoKey then seeks it.
    t->SetKey();
    t->FieldByName("Nome")->SetAsString("C005");
    EXPECT_TRUE(t->GotoKey());
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 5);
}

TEST(TnuvMemTableSearch, IndexNamesAndDeletedIndexes)
{
    auto t = Backwards(5);
    t->AddIndex("PerNome", "Nome", {});
    // An unknown name leaves no index selected, and rows show in row order: 5 down to 1.
    t->SetIndexName("Nessuno");
    EXPECT_EQ(t->IndexName(), "");
    EXPECT_EQ(Column(*t, "Codice"), "5,4,3,2,1");
    t->SetIndexName("PerNome");
    EXPECT_EQ(Column(*t, "Codice"), "1,2,3,4,5");
    // The deleted index keeps ordering rows until UpdateIndexes. After that the row order returns.
    t->DeleteIndex("PerNome");
    EXPECT_EQ(Column(*t, "Codice"), "1,2,3,4,5") << "usable until the next update";
    t->UpdateIndexes();
    EXPECT_EQ(t->IndexFieldNames(), "");
    EXPECT_EQ(Column(*t, "Codice"), "5,4,3,2,1");
    // An index that cannot be made is taken back.
    EXPECT_THROW(t->AddIndex("Male", "Manca", {}), rtl::EDatabaseError);
    EXPECT_EQ(t->IndexDefs().Count(), 0);
}

TEST(TnuvMemTableSearch, FilterEventAndFindRecord)
{
    auto t = Numbered(6);
    t->SetFiltered(true);
    // Filtered with no handler accepts every row.
    EXPECT_EQ(t->RecordCount(), 6) << "Filtered without a handler shows every row";
    t->OnFilterRecord = [](db::TDataSet& ds, bool& accept) {
        accept = ds.FieldByName("Codice")->AsInteger() % 2 == 0;
    };
    t->First();
    EXPECT_EQ(t->RecordCount(), 3);
    EXPECT_EQ(Column(*t, "Codice"), "2,4,6");
    t->SetFiltered(false);
    // FindFirst, FindNext and FindLast apply the handler even though Filtered is now off.
    EXPECT_TRUE(t->FindFirst());
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 2);
    EXPECT_TRUE(t->FindNext());
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 4);
    EXPECT_TRUE(t->FindLast());
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 6);
}

TEST(TnuvMemTableSearch, FilteredIndexHoldsAcceptedRows)
{
    auto t = Numbered(8);
    t->OnFilterIndex = [](TnuvTableCore& core, TnuvIndex&, bool& accept) {
        accept = static_cast<TnuvCustomMemTable&>(core).FieldByName("Codice")->AsInteger() > 5;
    };
    // The handler accepts codes over 5, so the descending index holds 8,7,6. Appending 9 adds it,
    // while 1 stays out.
    t->AddFilteredIndex("Grandi", "Codice:D", {});
    t->SetIndexName("Grandi");
    EXPECT_EQ(Column(*t, "Codice"), "8,7,6");
    AppendCliente(*t, {9, "nove"});
    AppendCliente(*t, {1, "uno bis"});
    EXPECT_EQ(Column(*t, "Codice"), "9,8,7,6");
}

TEST(TnuvMemTableSearch, MasterDetail)
{
    auto master = Numbered(3);
    TnuvMemTable righe;
    righe.FieldDefs().Add("Cliente", db::ftInteger);
    righe.FieldDefs().Add("Riga", db::ftString, 10);
    righe.Open();
    for (auto [c, r] : {std::pair{1, "a"}, {2, "b"}, {1, "c"}, {3, "d"}}) {
        righe.Append();
        righe.FieldByName("Cliente")->SetAsInteger(c);
        righe.FieldByName("Riga")->SetAsString(r);
        righe.Post();
    }
    db::TDataSource source(master.get());
    righe.SetDetailFields("Cliente");
    righe.SetMasterFields("Codice");
    // Detail field Cliente follows master Codice, so master row 1 shows a and c, and row 2 shows
    // b.
    righe.SetMasterSource(&source);
    master->First();
    EXPECT_EQ(Column(righe, "Riga"), "a,c");
    master->Next();
    EXPECT_EQ(Column(righe, "Riga"), "b");
    righe.Append();
    righe.FieldByName("Riga")->SetAsString("e");
    righe.Post();
    // The row appended in the detail takes Cliente 2 from the master's current row.
    EXPECT_EQ(righe.FieldByName("Cliente")->AsInteger(), 2) << "a new row takes the master values";
    EXPECT_EQ(Column(righe, "Riga"), "b,e");

    db::TDataSource back(&righe);
    try {
        // A detail that feeds its own master is refused.
        master->SetMasterSource(&back);
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Selfreferencing master/detail relations not allowed.");
    }
    // Unlinking the master shows all five detail rows.
    righe.SetMasterSource(nullptr);
    EXPECT_EQ(righe.RecordCount(), 5);
}

TEST(TnuvMemTableSearch, MoveRecordInRowOrder)
{
    auto t = Numbered(5);
    // Moving record 5 to place 2 gives 1,5,2,3,4. Position 0 and an unchanged position return
    // false, and so does any move while a sort is current.
    EXPECT_TRUE(t->MoveRecord(5, 2));
    EXPECT_EQ(Column(*t, "Codice"), "1,5,2,3,4");
    EXPECT_TRUE(t->MoveRecord(1, 4));
    EXPECT_EQ(Column(*t, "Codice"), "5,2,1,3,4");
    EXPECT_FALSE(t->MoveRecord(0, 2));
    EXPECT_FALSE(t->MoveRecord(2, 2));
    t->SortOn("Nome", 0);
    EXPECT_FALSE(t->MoveRecord(1, 2));
}

TEST(TnuvMemTableSearch, DisabledIndexesCatchUpWhenEnabledAgain)
{
    TnuvMemTable t;
    DefineClienti(t);
    t.IndexDefs().Add("Unico", "Codice", {db::ixUnique});
    t.Open();
    t.SetIndexName("Unico");
    t.SetEnableIndexes(false);
    AppendCliente(t, {2, "b"});
    AppendCliente(t, {1, "a"});
    // Rows added while indexes were off take their places in Unico when the indexes come back.
    t.SetEnableIndexes(true);
    EXPECT_EQ(Column(t, "Codice"), "1,2");
    // Keys broken while the indexes were off are found when they come back.
    t.SetEnableIndexes(false);
    AppendCliente(t, {1, "doppio"});
    // A duplicate added while the indexes were off makes re-enabling them throw.
    EXPECT_THROW(t.SetEnableIndexes(true), rtl::EMemTableError);
}

TEST(TnuvMemTableSearch, SortOnACalculatedField)
{
    TnuvMemTable t;
    DefineClienti(t);
    t.CreateTable();
    auto calc = db::CreateFieldOfType(db::ftInteger, 0);
    calc->SetFieldName("Resto");
    calc->SetFieldKind(db::fkCalculated);
    t.Fields().Add(std::move(calc));
    t.OnCalcFields = [](db::TDataSet& ds) {
        ds.FieldByName("Resto")->SetAsInteger(ds.FieldByName("Codice")->AsInteger() % 3);
    };
    t.Open();
    for (int i = 1; i <= 6; ++i)
        AppendCliente(t, {i, "N" + std::to_string(i)});
    // Resto is Codice%3, so the sort groups 0: 6,3; then 1: 4,1; then 2: 5,2. Locate for Resto 2
    // lands on 5, the first row of its group.
    t.SortOn("Resto;Codice:D", 0);
    EXPECT_TRUE(t.RecalcOnIndex());
    EXPECT_EQ(Column(t, "Codice"), "6,3,4,1,5,2");
    EXPECT_TRUE(t.Locate("Resto", db::Variant(2), {}));
    EXPECT_EQ(t.FieldByName("Codice")->AsInteger(), 5);
}

// Large sorts compare collation keys first; every sort must still give the one
// total order of the index's own comparison (key, then order of adding).
TEST(TnuvMemTableSearch, SortsFollowTheIndexComparisonAtEverySize)
{
    // The words differ only by case, accents, a trailing space or punctuation, and one is empty.
    // Every eleventh row gets a null name, and Codice is i%7.
    const char* words[] = {"perché", "Perche", "perche", "àncora", "ancora", "Ancora", "zeta", "Zeta", "",
                           "città", "citta", "CITTÀ", "abc", "abc ", "a-b", "ab"};
    for (int n : {30, 300}) {
        auto t = Clienti();
        for (int i = 0; i < n; ++i) {
            t->Append();
            t->FieldByName("Codice")->SetAsInteger(i % 7);
            if (i % 11 != 0)
                t->FieldByName("Nome")->SetAsString(words[(i * 5) % 16]);
            t->Post();
        }
        for (const char* ordine : {"Nome", "Nome:D", "Nome:C", "Nome:CD;Codice", "Nome;Codice:D"}) {
            t->SortOn(ordine, 0);
            TnuvIndex* index = t->SortIndex();
            ASSERT_NE(index, nullptr);
            auto& refs = index->References();
            ASSERT_EQ(int(refs.size()), n);
            // Every neighbor pair must compare strictly less, so no two rows may tie. The order of
            // adding has to break every tie left by the key.
            for (int p = 1; p < n; ++p)
                ASSERT_LT(index->CompareRecords(index->FieldList(), refs[p - 1], refs[p], true, false), 0)
                    << ordine << " rows " << n << " at " << p;
        }
    }
}

// Rows deleted and added in slots freed by others, in a table large enough to
// be searched by halving: each delete takes away its own row, whether the
// cursor walks the row order or an index whose keys are all equal.
TEST(TnuvMemTableSearch, DeletesFindTheirRowAfterSlotsAreReused)
{
    for (const char* indice : {"", "PerNome"}) {
        SCOPED_TRACE(indice);
        auto t = Clienti();
        // Every row is "Rossi" and the index ignores case, so the index order falls back to the
        // order of adding.
        t->AddIndex("PerNome", "Nome", {db::ixCaseInsensitive});
        std::vector<int> attese;
        for (int i = 1; i <= 60; ++i) {
            AppendCliente(*t, {i, "Rossi", double(i)});
            attese.push_back(i);
        }
        t->SetIndexName(indice);
        // Finds the row by Codice, deletes it, and takes it out of the expected list.
        const auto elimina = [&](int codice) {
            ASSERT_TRUE(t->Locate("Codice", db::Variant(codice), {}));
            t->Delete();
            attese.erase(std::find(attese.begin(), attese.end(), codice));
        };
        elimina(10);
        AppendCliente(*t, {61, "Rossi", 61}); // in the slot row 10 left
        attese.push_back(61);
        elimina(30);
        elimina(61);
        elimina(45);
        // "rossi" equals "Rossi" without case, so row 62 goes after all the others in both orders.
        AppendCliente(*t, {62, "rossi", 62});
        attese.push_back(62);
        elimina(2);
        std::string righe;
        for (int c : attese)
            righe += (righe.empty() ? "" : ",") + std::to_string(c);
        // Both the chosen order and the row order must list exactly the rows left, in the order
        // they were added.
        EXPECT_EQ(Column(*t, "Codice"), righe);
        t->SetIndexName("");
        EXPECT_EQ(Column(*t, "Codice"), righe);
    }
}
