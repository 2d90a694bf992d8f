// Indexes: order with ties by row identifier, text comparison options, nulls
// first, bisection above 20 rows, unique keys, upkeep on edit and delete, and
// the collection's row-order index.
#include "CoreFixture.h"

#include "memtable/TnuvCompare.h"
#include "memtable/TnuvRowMarks.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

using namespace memtable;
using memtable::testing::CoreTable;

namespace {
CoreTable* TextTable()
{
    auto* t = new CoreTable({{"Nome", db::ftString, 20}, {"Numero", db::ftInteger, 0}});
    t->Open();
    return t;
}

TnuvRecord* KeyRecord(CoreTable& t, const char* text)
{
    TnuvRecord* r = t.Common()._InternalAllocRecord();
    std::uint8_t* p = t.Common().GetFieldPointer(r, 1);
    p[0] = FieldHasValue;
    std::strcpy(reinterpret_cast<char*>(p + 1), text);
    return r;
}
// Texts compared byte by byte, each comparison counted.
void CountComparisons(CoreTable& t, int& comparisons)
{
    t.OnCompareFields = [&comparisons](TnuvTableCore&, const std::uint8_t* a, const std::uint8_t* b, db::TFieldType,
                                       TnuvMemTableCompareOptions, bool&, int& r) {
        ++comparisons;
        r = std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b));
    };
}
} // namespace

TEST(TnuvIndex, CaseFreeByteOrderKeepsEqualsInSlotOrder)
{
    std::unique_ptr<CoreTable> t(TextTable());
    TnuvRecord* b = t->AddText("b");
    TnuvRecord* A = t->AddText("A");
    TnuvRecord* a = t->AddText("a");
    TnuvIndex* ix = t->GetIndexes().Add("ci", "Nome", mtcoCaseInsensitive | mtcoIgnoreLocale);
    ix->Rebuild();
    ASSERT_EQ(ix->Count(), 3);
    EXPECT_EQ(ix->References()[0], A);
    EXPECT_EQ(ix->References()[1], a);
    EXPECT_EQ(ix->References()[2], b);
}

TEST(TnuvIndex, ItalianOrderAndCaseStrength)
{
    std::unique_ptr<CoreTable> t(TextTable());
    for (const char* s : {"zucca", "Zebra", "\xE0ncora", "ancora", "Ancora", "banca"})
        t->AddText(s);
    TnuvIndex* ix = t->GetIndexes().Add("it", "Nome", 0);
    ix->Rebuild();
    // Accents and case come after the base letters; all "ancora" before "banca".
    EXPECT_EQ(t->Order(*ix), "ancora,Ancora,\xE0ncora,banca,Zebra,zucca");
    TnuvIndex* ci = t->GetIndexes().Add("ci", "Nome", mtcoCaseInsensitive);
    ci->Rebuild();
    // Without case "ancora" and "Ancora" are equal and keep their slot order.
    EXPECT_EQ(t->Order(*ci), "ancora,Ancora,\xE0ncora,banca,Zebra,zucca");
    bool full = true;
    EXPECT_EQ(CompareFields(reinterpret_cast<const std::uint8_t*>("ABC"),
                            reinterpret_cast<const std::uint8_t*>("abc"), db::ftString,
                            t->Common().Collation(), mtcoCaseInsensitive, full), 0);
}

TEST(TnuvIndex, PartialKeyAndDescendingNulls)
{
    std::unique_ptr<CoreTable> t(TextTable());
    bool full = true;
    auto* ab = reinterpret_cast<const std::uint8_t*>("AB");
    auto* abc = reinterpret_cast<const std::uint8_t*>("ABC");
    EXPECT_EQ(CompareFields(ab, abc, db::ftString, t->Common().Collation(), mtcoPartialKey, full), 0);
    EXPECT_FALSE(full);
    EXPECT_LT(CompareFields(ab, abc, db::ftString, t->Common().Collation(), 0, full), 0);
    EXPECT_TRUE(full);

    t->AddText("m");
    t->AddText(nullptr);
    t->AddText("z");
    TnuvIndex* ix = t->GetIndexes().Add("desc", "Nome", mtcoDescending);
    ix->Rebuild();
    EXPECT_EQ(t->Order(*ix), "<null>,z,m");
}

TEST(TnuvIndex, BisectionAboveTwentyRows)
{
    for (int rows : {20, 21}) {
        std::unique_ptr<CoreTable> t(TextTable());
        for (int i = 0; i < rows; ++i) {
            char s[16];
            std::snprintf(s, sizeof s, "k%02d", i);
            t->AddText(s);
        }
        TnuvIndex* ix = t->GetIndexes().Add("k", "Nome", mtcoIgnoreLocale);
        ix->Rebuild();
        int comparisons = 0;
        CountComparisons(*t, comparisons);
        TnuvRecord* key = KeyRecord(*t, "k19");
        int pos = -1;
        bool found = false;
        ix->Search(nullptr, key, false, false, pos, found);
        EXPECT_TRUE(found);
        EXPECT_EQ(pos, 19);
        if (rows == 20)
            EXPECT_EQ(comparisons, 20); // sequential, stops at the match
        else
            EXPECT_LT(comparisons, 8);
        t->Common()._InternalFreeRecord(key, true, false);
    }
}

// A column of few values (a kind shared by every invoice): the first row of a
// key and any one row among its equals are found by halving, not by a walk
// over the rows of that key; many rows leave and join in one pass each, in
// the index's order (key, then the order the rows were added).
TEST(TnuvIndex, RowsAmongManyEqualKeysAreFoundAndMovedByTheirPlace)
{
    std::unique_ptr<CoreTable> t(TextTable());
    std::vector<TnuvRecord*> rows;
    for (int i = 0; i < 1200; ++i)
        rows.push_back(t->AddText(i < 300 ? "a" : i < 900 ? "b" : "c"));
    TnuvIndex* ix = t->GetIndexes().Add("k", "Nome", 0);
    ix->Rebuild();
    int comparisons = 0;
    CountComparisons(*t, comparisons);
    for (const auto& [text, first] : {std::pair{"a", 0}, {"b", 300}, {"c", 900}}) {
        SCOPED_TRACE(text);
        TnuvRecord* key = KeyRecord(*t, text);
        int position = -1;
        bool found = false;
        comparisons = 0;
        ix->Search(nullptr, key, false, false, position, found);
        EXPECT_TRUE(found);
        EXPECT_EQ(position, first);
        EXPECT_LT(comparisons, 40);
        t->Common()._InternalFreeRecord(key, true, false);
    }
    for (const int row : {0, 299, 300, 650, 899, 1199}) {
        int position = -1;
        comparisons = 0;
        ix->SearchRecord(rows[std::size_t(row)], position, false);
        EXPECT_EQ(position, row);
        EXPECT_LT(comparisons, 20);
    }

    // Rows out and back, as a reading of another writer's file moves them:
    // they come back under new identifiers, each after the rows of its key
    // added before it.
    t->OnCompareFields = nullptr;
    std::vector<TnuvRecord*> moved;
    for (int i = 5; i < 1200; i += 7)
        moved.push_back(rows[std::size_t(i)]);
    t->GetIndexes().TakeOut(moved);
    EXPECT_EQ(ix->Count(), int(rows.size() - moved.size()));
    std::vector<TnuvRecord*> order(t->Common().Records().begin(), t->Common().Records().end());
    std::stable_partition(order.begin(), order.end(),
                          [&](TnuvRecord* r) { return std::find(moved.begin(), moved.end(), r) == moved.end(); });
    t->Common()._InternalPlaceInOrder(order);
    t->GetIndexes().PlaceAmongEquals(moved);
    std::vector<TnuvRecord*> expected = order;
    std::stable_sort(expected.begin(), expected.end(), [&](TnuvRecord* a, TnuvRecord* b) {
        return std::strcmp(reinterpret_cast<const char*>(t->Common().GetFieldPointer(a, 1) + 1),
                           reinterpret_cast<const char*>(t->Common().GetFieldPointer(b, 1) + 1)) < 0;
    });
    EXPECT_EQ(ix->References(), expected);
}

// Rows given other slots and identifiers, their keys as they were, as a
// reading of another writer's file that reorders the rows leaves them, and a
// row new to the store: where no moved row shares its key with a row beside
// it (a number) the index keeps its references and takes the new row; where
// keys repeat (a kind) the moved rows go back among their equals by their
// new identifiers. Either way the index holds what a rebuild gives, whether
// the moved rows lie near one another in memory (told by their handles) or
// far apart (by their slots).
TEST(TnuvIndex, RowsGivenOtherSlotsStayWhereTheirKeysDecideAndMoveAmongEqualKeys)
{
    for (const bool farApart : {false, true}) {
        SCOPED_TRACE(farApart ? "rows far apart in memory" : "rows near one another in memory");
        std::unique_ptr<CoreTable> t(TextTable());
        const auto setNumber = [&](TnuvRecord* r, int v) {
            std::uint8_t* p = t->Common().GetFieldPointer(r, 2);
            p[0] = FieldHasValue;
            std::memcpy(p + 1, &v, 4);
        };
        std::vector<TnuvRecord*> rows;
        std::vector<TnuvValueBlock*> between;
        for (int i = 0; i < 1200; ++i) {
            for (int k = 0; farApart && i == 600 && k < 1024; ++k)
                between.push_back(AllocValueBlock(4096));
            rows.push_back(t->AddText(i < 300 ? "a" : i < 900 ? "b" : "c"));
            setNumber(rows.back(), i);
        }
        TnuvIndex* byText = t->GetIndexes().Add("k", "Nome", 0);
        TnuvIndex* byNumber = t->GetIndexes().Add("n", "Numero", 0);
        byText->Rebuild();
        byNumber->Rebuild();

        TnuvRecord* added = t->Common()._InternalAllocRecord();
        std::strcpy(reinterpret_cast<char*>(t->Common().GetFieldPointer(added, 1) + 1), "b");
        t->Common().GetFieldPointer(added, 1)[0] = FieldHasValue;
        setNumber(added, 600);
        t->Common()._InternalAppendRecord(added);
        std::vector<TnuvRecord*> moved;
        for (int i = 5; i < 1200; i += 7)
            moved.push_back(rows[std::size_t(i)]);
        EXPECT_EQ(TnuvRowMarks().Mark(moved), !farApart);
        std::vector<TnuvRecord*> order(t->Common().Records().begin(), t->Common().Records().end());
        std::stable_partition(order.begin(), order.end(),
                              [&](TnuvRecord* r) { return std::find(moved.begin(), moved.end(), r) == moved.end(); });
        t->Common()._InternalPlaceInOrder(order);
        t->GetIndexes().PlaceMovedAmongEquals(moved, {added});

        const auto refs = [](TnuvIndex* index) {
            const TnuvRowRefs& r = index->References();
            return std::vector<TnuvRecord*>(r.begin(), r.end());
        };
        const auto rebuilt = [&](TnuvIndex* index) {
            index->Rebuild();
            return refs(index);
        };
        for (TnuvIndex* index : {byText, byNumber}) {
            SCOPED_TRACE(index->Name());
            const std::vector<TnuvRecord*> held = refs(index);
            EXPECT_EQ(held.size(), order.size());
            EXPECT_EQ(held, rebuilt(index));
        }
        for (TnuvValueBlock* block : between)
            FreeValueBlock(block);
    }
}

TEST(TnuvIndex, UniqueIndexRefusesDuplicates)
{
    CoreTable t({{"Numero", db::ftInteger, 0}});
    t.Open();
    for (int v : {1, 2, 2})
        t.AddInt(v);
    TnuvIndex* ix = t.GetIndexes().Add("u", "Numero", mtcoUnique);
    try {
        ix->Rebuild();
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "Duplicate index value. Operation aborted.");
    }

    CoreTable ok({{"Numero", db::ftInteger, 0}});
    ok.Open();
    TnuvRecord* one = ok.AddInt(1);
    ok.AddInt(2);
    TnuvIndex* u = ok.GetIndexes().Add("u", "Numero", mtcoUnique);
    u->Rebuild();
    TnuvRecord* probe = ok.Common()._InternalCopyRecord(one, true);
    EXPECT_NO_THROW(ok.GetIndexes().CheckRecordUniqueness(probe, one)); // the row itself
    EXPECT_THROW(ok.GetIndexes().CheckRecordUniqueness(probe, nullptr), rtl::EMemTableError);
    ok.Common()._InternalFreeRecord(probe, true, false);
}

TEST(TnuvIndex, UpkeepOnInsertEditAndDelete)
{
    std::unique_ptr<CoreTable> t(TextTable());
    t->AddText("b");
    TnuvRecord* m = t->AddText("m");
    t->AddText("x");
    TnuvIndex* ix = t->GetIndexes().Add("ci", "Nome", mtcoCaseInsensitive);
    ix->Rebuild();
    TnuvRecord* m2 = t->AddText("m"); // lands after its equal
    EXPECT_EQ(ix->References()[2], m2);

    // Only the letter case changes: the row keeps its place.
    TnuvRecord* edited = KeyRecord(*t, "M");
    t->Common().ReflectToIndexes(t.get(), TnuvIndexUpdateHow::mtiuhEdit, m, edited, -1);
    EXPECT_EQ(ix->References()[1], m);
    t->Common()._InternalFreeRecord(edited, true, false);

    edited = KeyRecord(*t, "a");
    t->Common().ReflectToIndexes(t.get(), TnuvIndexUpdateHow::mtiuhEdit, m, edited, -1);
    EXPECT_EQ(ix->References()[0], m);
    t->Common()._InternalFreeRecord(edited, true, false);

    t->Common().ReflectToIndexes(t.get(), TnuvIndexUpdateHow::mtiuhDelete, m2, nullptr, -1);
    EXPECT_EQ(ix->Count(), 3);
    EXPECT_EQ(ix->FindRecordNumber(m2), -1);
    EXPECT_EQ(t->GetIndexes().RowOrder()->FindRecordNumber(m2), -1);
}

TEST(TnuvIndexes, RowOrderIndexStays)
{
    std::unique_ptr<CoreTable> t(TextTable());
    t->AddText("a");
    TnuvIndexes& all = t->GetIndexes();
    all.Add("one", "Nome", 0);
    EXPECT_THROW(all.Add("bad", "", 0), rtl::EMemTableError);
    EXPECT_EQ(all.Get("__mt__roworder"), all.RowOrder());
    EXPECT_NE(all.GetByFieldNames("NOME"), nullptr);
    all.DeleteIndex(all.RowOrder());
    all.Delete("__MT__ROWORDER");
    EXPECT_EQ(all.Count(), 2);
    all.Clear();
    ASSERT_EQ(all.Count(), 1);
    EXPECT_EQ(all.GetIndex(0), all.RowOrder());
    EXPECT_EQ(all.RowOrder()->Count(), 0);
    EXPECT_EQ(t->CurrentIndex(), all.RowOrder());
}
