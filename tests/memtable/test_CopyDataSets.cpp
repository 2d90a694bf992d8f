// Copying between memory tables: structure and rows from another data set,
// limits, row events that refuse, updates by key, auto-increment values of a
// destination that already has rows, and the refused option mix.
#include "memtable/TnuvCopy.h"
#include "memtable/TnuvMemTable.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace memtable;

namespace {

// A source with persistent fields (made in code, not from definitions).
void MakeSource(TnuvMemTable& t, int rows)
{
    for (auto [name, type, size] : {std::tuple{"Codice", db::ftString, 10}, std::tuple{"Prezzo", db::ftFloat, 0}}) {
        auto f = db::CreateFieldOfType(type, size);
        f->SetFieldName(name);
        t.Fields().Add(std::move(f));
    }
    t.CreateTable();
    t.Open();
    for (int i = 1; i <= rows; ++i) {
        t.Append();
        t.FieldByName("Codice")->SetAsString("A" + std::to_string(i));
        t.FieldByName("Prezzo")->SetAsFloat(i * 1.5);
        t.Post();
    }
}

std::string Codes(TnuvMemTable& t)
{
    std::string s;
    for (t.First(); !t.Eof(); t.Next())
        s += t.FieldByName("Codice")->AsString() + "=" + t.FieldByName("Prezzo")->AsString() + " ";
    return s;
}

} // namespace

TEST(CopyDataSets, LoadFromDataSetTakesStructureAndRows)
{
    TnuvMemTable source;
    MakeSource(source, 3);
    source.FieldByName("Prezzo")->SetDisplayLabel("Prezzo unitario");
    TnuvMemTable t;
    t.LoadFromDataSet(source, {mtcpoStructure, mtcpoProperties});
    ASSERT_EQ(t.FieldCount(), 2);
    EXPECT_EQ(t.FieldByName("Codice")->Size(), 10);
    EXPECT_EQ(t.FieldByName("Prezzo")->DisplayLabel(), "Prezzo unitario");
    EXPECT_EQ(Codes(t), "A1=1,5 A2=3 A3=4,5 ");
    EXPECT_EQ(t.LoadCount(), 3);
    EXPECT_TRUE(t.LoadedCompletely());
    EXPECT_EQ(t.TableState(), TnuvState::mtstBrowse);
    EXPECT_EQ(source.RecordCount(), 3);

    // A limit equal to the rows there are still reports an incomplete copy.
    TnuvMemTable ten;
    MakeSource(ten, 10);
    TnuvMemTable limited;
    limited.SetLoadLimit(10);
    limited.LoadFromDataSet(ten, {mtcpoStructure});
    EXPECT_EQ(limited.RecordCount(), 10);
    EXPECT_FALSE(limited.LoadedCompletely());

    try {
        t.LoadFromDataSet(source, {mtcpoAppend, mtcpoStructure});
        ADD_FAILURE() << "copied";
    } catch (const rtl::EMemTableError& e) {
        EXPECT_EQ(e.Message(), "Index  does not exist");
    }
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST(CopyDataSets, RowEventsDecide)
{
    TnuvMemTable source;
    MakeSource(source, 4);
    TnuvMemTable t;
    t.LoadFromDataSet(source, {mtcpoStructure});
    t.EmptyTable();

    source.First();
    source.OnSaveRecord = [](TnuvCustomMemTable&, bool& accept) { accept = false; };
    EXPECT_EQ(source.CopyRecords(&source, &t, 0), 0);
    EXPECT_EQ(t.RecordCount(), 0);
    source.OnSaveRecord = nullptr;

    source.First();
    t.OnLoadRecord = [](TnuvCustomMemTable&, bool& accept) { accept = false; };
    EXPECT_EQ(t.CopyRecords(&source, &t, 0), 4); // appended and cancelled, still counted
    EXPECT_EQ(t.RecordCount(), 0);
}

TEST(CopyDataSets, UpdateToDataSetByKey)
{
    TnuvMemTable changes;
    MakeSource(changes, 3); // A1, A2, A3 at 1.5, 3, 4.5
    TnuvMemTable target;
    target.LoadFromDataSet(changes, {mtcpoStructure});
    target.First();
    target.Delete(); // target: A2, A3
    for (target.First(); !target.Eof(); target.Next()) {
        target.Edit();
        target.FieldByName("Prezzo")->SetAsFloat(0);
        target.Post();
    }

    changes.UpdateToDataSet(target, "Codice", {mtufEdit});
    EXPECT_EQ(Codes(target), "A2=3 A3=4,5 ");

    for (target.First(); !target.Eof(); target.Next()) {
        target.Edit();
        target.FieldByName("Prezzo")->SetAsFloat(0);
        target.Post();
    }
    changes.UpdateToDataSet(target, "Codice", {mtufAppend});
    EXPECT_EQ(Codes(target), "A2=0 A3=0 A1=1,5 ");
}

TEST(CopyDataSets, DestinationKeepsItsOwnAutoIncrement)
{
    TnuvMemTable source;
    source.FieldDefs().Add("Id", db::ftAutoInc);
    source.FieldDefs().Add("Nome", db::ftString, 10);
    source.CreateTable();
    source.Open();
    for (const char* n : {"a", "b"}) {
        source.Append();
        source.FieldByName("Nome")->SetAsString(n);
        source.Post();
    }
    TnuvMemTable target;
    target.LoadFromDataSet(source, {mtcpoStructure});
    source.First();
    target.CopyRecords(&source, &target, 0);
    std::string ids;
    for (target.First(); !target.Eof(); target.Next())
        ids += target.FieldByName("Id")->AsString() + target.FieldByName("Nome")->AsString() + " ";
    // The first copy into an empty table keeps the source's ids; later rows draw new ones.
    EXPECT_EQ(ids, "0a 1b 2a 3b ");
}
