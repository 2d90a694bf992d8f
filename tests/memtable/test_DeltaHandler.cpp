// The delta handler over a versioned memory table: each row reaches the
// operation for what happened to it since the check point, with its values now
// and before the first change.
#include "memtable/TnuvDeltaHandler.h"
#include "memtable/TnuvMemTable.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace memtable;

namespace {

// Turns each callback into one "kind:now<before " entry in log, so a single string comparison
// checks both the operation chosen for every row and the order the rows came in.
class Recorder : public TnuvCustomDeltaHandler {
public:
    std::string log;

protected:
    void Note(const char* kind)
    {
        // The current value is read by field name and the original by field index 0; both reach
        // the same single Nome column, and a null is written as "-".
        const db::Variant now = GetValuesByName("Nome");
        const db::Variant before = GetOrigValues(0);
        log += std::string(kind) + ":" + (now.IsNull() ? "-" : now.AsString()) + "<" +
               (before.IsNull() ? "-" : before.AsString()) + " ";
    }
    void InsertRecord() override { Note("I"); }
    void DeleteRecord() override { Note("D"); }
    void ModifyRecord() override { Note("M"); }
    void UnmodifiedRecord() override { Note("U"); }
};

void MakeTable(TnuvMemTable& t, bool versioning)
{
    t.FieldDefs().Add("Nome", db::ftString, 20);
    t.CreateTable();
    t.SetEnableVersioning(versioning);
    t.Open();
}

void Add(TnuvMemTable& t, const char* nome)
{
    t.Append();
    t.FieldByName("Nome")->SetAsString(nome);
    t.Post();
}

bool GoTo(TnuvMemTable& t, const char* nome)
{
    return t.Locate("Nome", db::Variant(std::string(nome)), {});
}

} // namespace

TEST(DeltaHandler, EachRowByWhatHappenedSinceTheCheckPoint)
{
    TnuvMemTable t;
    MakeTable(t, true);
    Add(t, "kept");
    Add(t, "edited");
    Add(t, "removed");
    // Rows posted before this call form the baseline; rows appended after it are reported as
    // inserts.
    t.CheckPoint();
    Add(t, "born");
    Add(t, "flash");
    Add(t, "fresh");
    ASSERT_TRUE(GoTo(t, "edited"));
    t.Edit();
    t.FieldByName("Nome")->SetAsString("edited1");
    t.Post();
    t.Edit();
    t.FieldByName("Nome")->SetAsString("edited2");
    // The two posts on one row are expected to yield a single M entry, whose original is the value
    // held at the check point.
    t.Post();
    ASSERT_TRUE(GoTo(t, "removed"));
    t.Delete();
    ASSERT_TRUE(GoTo(t, "flash"));
    // This row was both appended and deleted after the check point; the expected log reports it as
    // U.
    t.Delete();
    ASSERT_TRUE(GoTo(t, "fresh"));
    t.Edit();
    t.FieldByName("Nome")->SetAsString("fresh2");
    t.Post();

    Recorder handler;
    handler.SetDataSet(&t);
    // Walks the table's rows and calls one override for each; the log follows the rows' order.
    handler.Resolve();
    EXPECT_EQ(handler.log, "U:kept<kept M:edited2<edited D:removed<removed I:born<born U:flash<flash "
                           "I:fresh2<fresh2 "); // an inserted row keeps no version before its insert
    EXPECT_EQ(handler.GetFieldCount(), 1);
    EXPECT_EQ(handler.GetFieldNames(0), "Nome");
}

TEST(DeltaHandler, WithoutVersioningEveryRowIsUnmodified)
{
    TnuvMemTable t;
    MakeTable(t, false);
    Add(t, "a");
    Add(t, "b");
    t.Edit();
    t.FieldByName("Nome")->SetAsString("c");
    t.Post();
    Recorder handler;
    handler.SetDataSet(&t);
    handler.Resolve();
    // With versioning off the edit leaves no original behind, so the edited row is reported as U
    // and shows "c" on both sides.
    EXPECT_EQ(handler.log, "U:a<a U:c<c ");
}

TEST(DeltaHandler, NeedsATable)
{
    Recorder handler;
    try {
        handler.Resolve();
        ADD_FAILURE() << "resolved";
    } catch (const rtl::EMemTableError& e) {
        EXPECT_EQ(e.Message(), "Delta handler is not assigned to any memorytables.");
    }
    {
        TnuvMemTable t;
        MakeTable(t, false);
        handler.SetDataSet(&t);
    }
    // Destroying the table clears the handler's link to it, so the next Resolve throws again.
    EXPECT_EQ(handler.DataSet(), nullptr); // the table went away
    EXPECT_THROW(handler.Resolve(), rtl::EMemTableError);
}

TEST(DeltaHandler, TableAndHandlerKnowEachOther)
{
    TnuvMemTable t;
    MakeTable(t, false);
    Recorder first;
    t.SetDeltaHandler(&first);
    EXPECT_EQ(first.DataSet(), &t);
    {
        Recorder second;
        second.SetDataSet(&t);
        EXPECT_EQ(t.DeltaHandler(), &second);
        // A table keeps one handler, so attaching the second one detaches the first.
        EXPECT_EQ(first.DataSet(), nullptr); // the previous handler forgets the table
    }
    EXPECT_EQ(t.DeltaHandler(), nullptr); // the handler went away
    t.SetDeltaHandler(&first);
    // Clearing the link from the handler's side also clears it on the table.
    first.SetDataSet(nullptr);
    EXPECT_EQ(t.DeltaHandler(), nullptr);
}
