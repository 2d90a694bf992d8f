// Record store: row layout, slot reuse and packing, locale numbers, settings,
// attach slots and the roll-back of a transaction level.
#include "CoreFixture.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace memtable;
using memtable::testing::CoreTable;

namespace {
std::vector<memtable::testing::FakeField> ThreeFields(int textSize = 64)
{
    return {{"Nome", db::ftString, textSize}, {"Numero", db::ftInteger, 0}, {"Attivo", db::ftBoolean, 0}};
}
} // namespace

TEST(TnuvCommon, LayoutOfFixedFields)
{
    // Text of 64 makes field 0 take 66 bytes; each later field has a flag byte before its value,
    // so the integer spans 66 to 71 (1+4) and the boolean 71 to 74 (1+2), and the data ends at
    // 74+9 = 83.
    CoreTable t(ThreeFields());
    t.Open();
    TnuvCommon& s = t.Common();
    EXPECT_EQ(s.FieldOffset(0), 0);
    EXPECT_EQ(s.FieldOffset(1), 66);
    EXPECT_EQ(s.FieldOffset(2), 71);
    EXPECT_EQ(s.BookmarkAreaOffset(), 74);
    EXPECT_EQ(s.BookmarkAreaSize(), 9); // one slot per attached table: two identifiers and the flag
    EXPECT_EQ(s.DataSize(), 83);
    EXPECT_EQ(s.RecordSize(), 111);
}

TEST(TnuvCommon, LongTextsLeaveTheFixedPartUnlessFast)
{
    struct Case { TnuvPerformance perf; int size; bool var; };
    // Balanced keeps a 12-byte text fixed but moves a 64-byte one out, Fast keeps even 64 fixed,
    // and Small already moves 13; only Small compresses what it moves.
    for (Case c : {Case{TnuvPerformance::mtpfBalanced, 64, true}, Case{TnuvPerformance::mtpfBalanced, 12, false},
                   Case{TnuvPerformance::mtpfFast, 64, false}, Case{TnuvPerformance::mtpfSmall, 13, true}}) {
        CoreTable t(ThreeFields(c.size));
        t.Common().SetPerformance(c.perf);
        t.Open();
        TnuvCommon& s = t.Common();
        EXPECT_EQ(s.IsVarLength(0), c.var) << c.size;
        EXPECT_EQ(s.IsCompressed(0), c.perf == TnuvPerformance::mtpfSmall && c.var);
        if (c.var) {
            EXPECT_EQ(s.FieldOffset(0), s.VarLengthAreaOffset());
            EXPECT_EQ(s.FieldOffset(1), s.VarLengthAreaOffset() + VarSlotSize); // the fixed places follow the slot
            EXPECT_EQ(s.BookmarkAreaOffset(), s.FieldOffset(2) + 3);            // the bookmarks come last
        }
    }
}

TEST(TnuvCommon, RefusesNoFieldsAndUnsupportedTypes)
{
    CoreTable none({});
    // The inner catch checks the message and rethrows, so EXPECT_THROW still sees the error type.
    EXPECT_THROW(
        try { none.Open(); } catch (const rtl::EMemTableError& e) {
            EXPECT_STREQ(e.what(), "There must be at least one field");
            throw;
        },
        rtl::EMemTableError);
    CoreTable bad({{"X", db::ftCursor, 0}});
    try {
        bad.Open();
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "Fielddef X Datatype 22 not supported.");
    }
}

TEST(TnuvCommon, DeletedSlotsAreReusedLastFirstAndPackRenumbers)
{
    CoreTable t(ThreeFields());
    t.Open();
    std::vector<TnuvRecord*> rows;
    for (int i = 0; i < 10; ++i)
        rows.push_back(t.AddInt(i));
    TnuvCommon& s = t.Common();
    // Slots 3 and then 7 are freed; the adds below take them back newest first, so 7 and then 3.
    s._InternalDeleteRecord(rows[3]);
    s._InternalDeleteRecord(rows[7]);
    EXPECT_EQ(s.DeletedRecordCount(), 2);
    TnuvRecord* a = t.AddInt(100);
    TnuvRecord* b = t.AddInt(101);
    EXPECT_EQ(a->RecordID, 7);
    EXPECT_EQ(b->RecordID, 3);
    EXPECT_EQ(s.RecordCount(), 10);
    // Reused slots still get fresh unique identifiers from the rising counter.
    EXPECT_GT(b->UniqueRecordID, a->UniqueRecordID);
    s._InternalDeleteRecord(rows[0]);
    // Packing drops the freed slot 0 and renumbers the nine rows left as 0 to 8.
    s.PackRecords();
    ASSERT_EQ(s.RecordCount(), 9);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(s.RecordAt(i)->RecordID, i);
    EXPECT_EQ(s.DeletedRecordCount(), 0);
}

TEST(TnuvCommon, UniqueCounterLimit)
{
    CoreTable t(ThreeFields());
    t.Open();
    // Starting the counter here makes the very next add throw.
    t.Common().SetNextUniqueRecordID(2147483599);
    EXPECT_THROW(t.AddInt(1), rtl::EMemTableError);
    EXPECT_EQ(t.Common().RecordCount(), 1); // the row stays in the store
}

TEST(TnuvCommon, LocaleNumbersAndAutoIncrement)
{
    CoreTable t(ThreeFields());
    TnuvCommon& s = t.Common();
    // 1024 is 1 shifted left by 10: primary language 0 in the low ten bits, sublanguage 1 above
    // them, sort 0 in the bits from 16.
    s.SetLocaleID(1024);
    EXPECT_EQ(s.GetLanguageID(), 0);
    EXPECT_EQ(s.GetSubLanguageID(), 1);
    EXPECT_EQ(s.GetSortID(), 0);
    s.SetSortID(1);
    // Sort 1 adds 1 shifted left by 16 (65536) to 1024, giving 66560.
    EXPECT_EQ(s.GetLocaleID(), 66560);
    s.SetAutoIncMax(5);
    // A minimum above the current maximum pulls the maximum to one below it: 100 gives 99.
    s.SetAutoIncMin(100);
    EXPECT_EQ(s.GetAutoIncMax(), 99);
}

TEST(TnuvCommon, ModifiedFlagsCheckTheFieldIndex)
{
    CoreTable t(ThreeFields());
    t.Open();
    TnuvCommon& s = t.Common();
    s.SetModifiedFlag(2, true);
    EXPECT_TRUE(s.GetModifiedFlag(2));
    EXPECT_FALSE(s.GetModifiedFlag(1));
    s.ClearModifiedFlags();
    EXPECT_FALSE(s.GetModifiedFlag(2));
    // -1 and 3 lie just outside the three fields' indices 0 to 2; the message quotes the index
    // given.
    for (int bad : {-1, 3}) {
        try {
            s.GetModifiedFlag(bad);
            FAIL();
        } catch (const rtl::ERangeError& e) {
            EXPECT_EQ(std::string(e.what()), "Out of range (" + std::to_string(bad) + ")");
        }
    }
}

TEST(TnuvCommon, AttachSlots)
{
    CoreTable t(ThreeFields());
    TnuvCommon& s = t.Common();
    // Zero slots is refused before the open check is reached.
    EXPECT_THROW(s.SetAttachMaxCount(0), rtl::EMemTableError);
    // Marking the table active without opening it is enough to make the slot count refuse a
    // change.
    t.active = true;
    try {
        s.SetAttachMaxCount(2);
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "Table must be closed for this operation.");
    }
    t.active = false;
    s.SetAttachMaxCount(2);
    EXPECT_EQ(s.GetAttachMaxCount(), 2);
    // One of the two slots is already taken and the other is left empty.
    EXPECT_EQ(s.GetAttachCount(), 1);
    ASSERT_EQ(s.AttachedTables().size(), 2u);
    EXPECT_EQ(s.AttachedTables()[1], nullptr);
    EXPECT_THROW(s.SetStandalone(true), rtl::EMemTableError); // two table slots
}

TEST(TnuvCommon, RollBackUndoesTheLevel)
{
    CoreTable t(ThreeFields());
    t.Open();
    TnuvCommon& s = t.Common();
    s.SetEnableVersioning(true);
    TnuvRecord* kept = t.AddInt(1);
    // The row is made to look committed at level 0 before the new level opens.
    kept->UpdateStatus = db::usUnmodified;
    kept->TransactionLevel = 0;
    s.IncTransactionLevel();
    // Level 1: the row is changed (its old version kept) and a row is inserted.
    TnuvRecord* old = s._InternalCopyRecord(kept, true);
    old->TransactionLevel = 0;
    kept->OlderVersion = old;
    kept->UpdateStatus = db::usModified;
    kept->TransactionLevel = 1;
    int changed = 42;
    // GetFieldPointer counts fields from one, so 2 is Numero, and its value starts after the flag
    // byte.
    std::memcpy(s.GetFieldPointer(kept, 2) + 1, &changed, 4);
    TnuvRecord* added = t.AddInt(2);
    added->TransactionLevel = 1;
    s.RollBack();
    // The row inserted at level 1 is removed, leaving its slot empty.
    EXPECT_EQ(s.RecordAt(1), nullptr);
    TnuvRecord* back = s.RecordAt(0);
    ASSERT_EQ(back, old);
    EXPECT_TRUE(back->IsStoredRow());
    EXPECT_EQ(back->UpdateStatus, db::usUnmodified);
    EXPECT_FALSE(s.GetIsDataModified());
}
