// An index the cursor does not walk takes posted rows in batches and puts them
// in place when it is next read. The order must be the one that inserting each
// row at once gives (after every row of equal key): checked against an index of
// the same definition that is the cursor's, and so takes each row at once.
#include "CoreFixture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

using namespace memtable;
using memtable::testing::CoreTable;

namespace {
// Many equal keys, keys equal without case or accents, and keys falling
// between those already in the index.
std::string Text(std::mt19937& gen)
{
    static const char* const words[] = {"ancora", "Ancora", "\xE0ncora", "banca", "Banca", "m", "M", "Zebra", "zucca"};
    std::string s = words[gen() % 9];
    if (gen() % 3 == 0)
        s += std::to_string(gen() % 5);
    return s;
}
} // namespace

TEST(TnuvIndexBatches, BatchesGiveTheOrderOfSingleInserts)
{
    for (TnuvMemTableCompareOptions options : {0, int(mtcoCaseInsensitive), int(mtcoCaseInsensitive | mtcoDescending)}) {
        SCOPED_TRACE(options);
        CoreTable t({{"Nome", db::ftString, 20}, {"Numero", db::ftInteger, 0}});
        t.Open();
        TnuvIndex* batched = t.GetIndexes().Add("batched", "Nome", options);
        TnuvIndex* single = t.GetIndexes().Add("single", "Nome", options);
        batched->Rebuild();
        single->Rebuild();
        t.SetCurrentIndexRaw(single);
        std::mt19937 gen(7);
        // A large first batch into the empty index, then large and small ones
        // among the rows already placed (a few rows move into their places,
        // more are merged with the placed ones).
        for (int rows : {100, 150, 3, 70, 1, 8, 9}) {
            for (int i = 0; i < rows; ++i)
                t.AddText(Text(gen).c_str());
            ASSERT_EQ(batched->References(), single->References());
            // The place of a new row, found through the keys kept beside the
            // references, is after every row that does not sort after it.
            for (int probe = 0; probe < 12; ++probe) {
                TnuvRecord* key = t.Common()._InternalAllocRecord();
                std::uint8_t* p = t.Common().GetFieldPointer(key, 1);
                p[0] = FieldHasValue;
                std::strcpy(reinterpret_cast<char*>(p + 1), Text(gen).c_str());
                int after = 0;
                for (TnuvRecord* row : batched->References())
                    after += batched->CompareRecords(batched->FieldList(), key, row, false, false) >= 0 ? 1 : 0;
                EXPECT_EQ(batched->InsertionPoint(key), after);
                t.Common()._InternalFreeRecord(key, true, false);
            }
        }
        // Deleting or editing a row still waiting puts the batch in place first.
        TnuvRecord* waiting = t.AddText("banca");
        t.AddText("Banca");
        t.Common().ReflectToIndexes(&t, TnuvIndexUpdateHow::mtiuhDelete, waiting, nullptr, -1);
        EXPECT_EQ(batched->FindRecordNumber(waiting), -1);
        TnuvRecord* moved = t.AddText("m");
        TnuvRecord* edited = t.Common()._InternalAllocRecord();
        std::uint8_t* p = t.Common().GetFieldPointer(edited, 1);
        p[0] = FieldHasValue;
        std::strcpy(reinterpret_cast<char*>(p + 1), "zzz");
        t.Common().ReflectToIndexes(&t, TnuvIndexUpdateHow::mtiuhEdit, moved, edited, -1);
        t.Common()._InternalFreeRecord(edited, true, false);
        std::strcpy(reinterpret_cast<char*>(t.Common().GetFieldPointer(moved, 1) + 1), "zzz");
        EXPECT_EQ(batched->References(), single->References());
        EXPECT_EQ(batched->References().back() == moved, !(options & mtcoDescending));
        t.Common()._InternalDeleteRecord(waiting);
    }
}
