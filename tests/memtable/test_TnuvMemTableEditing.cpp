// Editing a memory table: where inserts land, unique keys refused with the
// table unchanged, write errors, auto-increment values, versions, transactions,
// checkpoints and packing.
#include "MemTableFixture.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace memtable;
using namespace memtable::testing;

TEST(TnuvMemTableEditing, InsertLandsBeforeTheCurrentRowAppendAtTheEnd)
{
    auto t = Numbered(4);
    t->SetRecNo(3);
    // Insert on row 3 puts the new row before it, and the cursor stays on the new row, now
    // numbered 3. Append goes last whatever the current row is.
    t->Insert();
    t->FieldByName("Codice")->SetAsInteger(99);
    t->Post();
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 99) << "the cursor stays on the new row";
    EXPECT_EQ(t->RecNo(), 3);
    EXPECT_EQ(Column(*t, "Codice"), "1,2,99,3,4");
    t->SetRecNo(2);
    AppendCliente(*t, {50, "ultimo"});
    EXPECT_EQ(Column(*t, "Codice"), "1,2,99,3,4,50");

    // With another index current the new row goes last in the row order.
    t->SortOn("Codice:D", 0);
    t->SetRecNo(2);
    t->Insert();
    t->FieldByName("Codice")->SetAsInteger(7);
    t->Post();
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 7);
    EXPECT_EQ(Column(*t, "Codice"), "99,50,7,4,3,2,1");
    t->SortOn("", 0);
    EXPECT_EQ(Column(*t, "Codice"), "1,2,99,3,4,50,7");
}

// A unique index on both sides of the bisection threshold.
class TnuvMemTableUnique : public ::testing::TestWithParam<int> {};

TEST_P(TnuvMemTableUnique, DuplicateKeyIsRefusedAndNothingChanges)
{
    const int n = GetParam();
    TnuvMemTable t;
    DefineClienti(t);
    t.IndexDefs().Add("PerCodice", "Codice", {db::ixPrimary, db::ixUnique});
    t.Open();
    for (int i = 1; i <= n; ++i)
        AppendCliente(t, {i, "N" + std::to_string(i)});
    t.SetIndexName("PerCodice");
    t.Append();
    // n/2 is 2 for n=5 and 15 for n=30, both keys already present, so Post must refuse.
    t.FieldByName("Codice")->SetAsInteger(n / 2);
    t.FieldByName("Nome")->SetAsString("doppio");
    try {
        t.Post();
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "Duplicate index value. Operation aborted.");
    }
    // After the refusal the table is still inserting with the typed values kept. Cancel leaves
    // exactly n rows.
    EXPECT_EQ(t.State(), db::dsInsert);
    EXPECT_EQ(t.FieldByName("Nome")->AsString(), "doppio") << "typed values are kept";
    t.Cancel();
    EXPECT_EQ(t.RecordCount(), n);

    // An edit onto another row's key is refused too; the row keeps its value.
    t.First();
    t.Edit();
    // Row 1 takes the key n, which the last row already holds. The refusal keeps the table in edit
    // state, and Cancel restores Codice 1.
    t.FieldByName("Codice")->SetAsInteger(n);
    EXPECT_THROW(t.Post(), rtl::EMemTableError);
    EXPECT_EQ(t.State(), db::dsEdit);
    t.Cancel();
    t.First();
    EXPECT_EQ(t.FieldByName("Codice")->AsInteger(), 1);
    // Posting its own key again is fine.
    t.Edit();
    t.FieldByName("Nome")->SetAsString("stesso codice");
    t.Post();
    EXPECT_EQ(t.FieldByName("Nome")->AsString(), "stesso codice");
}

INSTANTIATE_TEST_SUITE_P(SmallAndLarge, TnuvMemTableUnique, ::testing::Values(5, 30));

TEST(TnuvMemTableEditing, WriteErrorsLeaveTheRowAsItWas)
{
    auto t = Numbered(2);
    t->First();
    // Writing a field while browsing throws "not in edit mode".
    try {
        t->FieldByName("Nome")->SetAsString("x");
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Dataset is not in edit mode.");
    }
    t->FieldByName("Nome")->SetReadOnly(true);
    t->Edit();
    try {
        t->FieldByName("Nome")->SetAsString("x");
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Field Nome is read only");
    }
    // A value of the wrong type is refused by the field's conversion.
    EXPECT_THROW(t->FieldByName("Codice")->SetAsString("abc"), rtl::EDatabaseError);
    t->Cancel();
    EXPECT_EQ(t->FieldByName("Nome")->AsString(), "N1");
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 1);
    // Rows being loaded ignore read-only rules.
    t->SetIgnoreReadOnly(true);
    t->Edit();
    t->FieldByName("Nome")->SetAsString("caricato");
    t->Post();
    EXPECT_EQ(t->FieldByName("Nome")->AsString(), "caricato");
}

TEST(TnuvMemTableEditing, DeleteInEmptyTableAndWhileInserting)
{
    auto t = Clienti();
    try {
        // Deleting in an empty table throws with this message.
        t->Delete();
        FAIL();
    } catch (const rtl::EDatabaseError& e) {
        EXPECT_STREQ(e.what(), "Cannot perform this operation on an empty dataset");
    }
    AppendCliente(*t, {1, "a"});
    t->Append();
    // Delete during Append discards the pending new row: the table goes back to browsing with one
    // row.
    t->Delete();
    EXPECT_EQ(t->State(), db::dsBrowse);
    EXPECT_EQ(t->RecordCount(), 1);
}

TEST(TnuvMemTableEditing, AutoIncrementValues)
{
    TnuvMemTable t;
    t.FieldDefs().Add("ID", db::ftAutoInc);
    t.FieldDefs().Add("Nome", db::ftString, 10);
    // With a minimum of 1 the first value is 1. A cancelled insert does not use up its number. An
    // explicit 40 makes the next value 41.
    t.SetAutoIncMinValue(1);
    t.Open();
    t.Append();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 1);
    t.Post();
    t.Append();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 2);
    t.Cancel();
    t.Append();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 2) << "a cancelled insert uses no number";
    t.FieldByName("ID")->SetAsInteger(40);
    t.Post();
    t.Append();
    EXPECT_EQ(t.FieldByName("ID")->AsInteger(), 41);
}

TEST(TnuvMemTableEditing, VersionsByMode)
{
    // The same row is posted three times in each mode. The expected count is 2 versions in the
    // one-since-checkpoint mode and 4 in the all-since-checkpoint mode.
    for (auto [mode, versions] : {std::pair{TnuvVersioningMode::mtvm1SinceCheckPoint, 2},
                                  std::pair{TnuvVersioningMode::mtvmAllSinceCheckPoint, 4}}) {
        auto t = Numbered(2);
        t->SetEnableVersioning(true);
        t->SetVersioningMode(mode);
        t->First();
        for (const char* name : {"uno", "due", "tre"}) {
            t->Edit();
            t->FieldByName("Nome")->SetAsString(name);
            t->Post();
        }
        EXPECT_EQ(t->GetVersionCount(), versions);
        EXPECT_EQ(t->GetVersionStatus(0), db::usModified);
        // The version read with index 99 gives "N1", the name held before any of the three posts.
        EXPECT_EQ(t->GetVersionFieldData(t->FieldByName("Nome").Get(), 99).AsString(), "N1");
    }
}

TEST(TnuvMemTableEditing, VersionedDeleteHidesTheRowUntilCheckPoint)
{
    auto t = Numbered(3);
    t->SetEnableVersioning(true);
    t->SetRecNo(2);
    // A delete with versioning on hides the row: the count drops to 2 while the store still holds
    // 3.
    t->Delete();
    EXPECT_EQ(t->RecordCount(), 2);
    EXPECT_EQ(t->DeletedRecordsCount(), 1);
    EXPECT_EQ(t->Common().RecordCount(), 3) << "the row stays in the store";
    t->SetRecNo(1);
    t->Edit();
    t->FieldByName("Nome")->SetAsString("cambiato");
    t->Post();
    // With the status filter set to modified, only the edited row shows. An empty filter shows
    // both rows again.
    t->SetStatusFilter({db::usModified});
    EXPECT_EQ(Column(*t, "Nome"), "cambiato");
    t->SetStatusFilter({});
    EXPECT_EQ(t->RecordCount(), 2);
    // CheckPoint clears the deleted count without changing the rows shown. PackTable then takes
    // the deleted row out of the store.
    t->CheckPoint();
    EXPECT_EQ(t->DeletedRecordsCount(), 0);
    EXPECT_EQ(t->RecordCount(), 2);
    EXPECT_EQ(Column(*t, "Codice"), "1,3");
    t->PackTable();
    EXPECT_EQ(t->Common().RecordCount(), 2);
    EXPECT_EQ(Column(*t, "Codice"), "1,3");
}

TEST(TnuvMemTableEditing, TransactionsNeedMultiVersionVersioning)
{
    auto t = Numbered(2);
    try {
        // Without multiversion versioning StartTransaction throws. Commit and Rollback with no
        // transaction do nothing.
        t->StartTransaction();
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "Transactioning requires multiversion versioning.");
    }
    t->Commit();
    t->Rollback();
    EXPECT_EQ(t->TransactionLevel(), 0);

    t->SetEnableVersioning(true);
    t->SetVersioningMode(TnuvVersioningMode::mtvmAllSinceCheckPoint);
    t->StartTransaction();
    t->First();
    t->Edit();
    t->FieldByName("Nome")->SetAsString("cambiato");
    t->Post();
    AppendCliente(*t, {3, "nuovo"});
    t->Last();
    t->Delete();
    // Rollback undoes the edit, the append and the delete made since StartTransaction. Commit,
    // below, keeps its append.
    t->Rollback();
    EXPECT_EQ(t->TransactionLevel(), 0);
    EXPECT_EQ(Column(*t, "Nome"), "N1,N2");

    t->StartTransaction();
    AppendCliente(*t, {3, "tenuto"});
    t->Commit();
    EXPECT_EQ(Column(*t, "Nome"), "N1,N2,tenuto");
}

TEST(TnuvMemTableEditing, PackWithPendingEditCancelsIt)
{
    auto t = Numbered(2);
    t->Edit();
    t->FieldByName("Nome")->SetAsString("mai");
    // Packing with an edit pending discards the edit and leaves the table browsing.
    t->PackTable();
    EXPECT_EQ(Column(*t, "Nome"), "N1,N2");
    EXPECT_EQ(t->TableState(), TnuvState::mtstBrowse);
}

TEST(TnuvMemTableEditing, ModifiedFlagsAndTags)
{
    auto t = Numbered(2);
    t->First();
    t->Edit();
    t->FieldByName("Nome")->SetAsString("x");
    // Flags are read by field position: only field 1 was changed, and position 4 throws
    // ERangeError for four fields. Post clears the flags, while IsDataModified stays set until
    // ClearModified.
    EXPECT_TRUE(t->GetModifiedFlags(1));
    EXPECT_FALSE(t->GetModifiedFlags(0));
    EXPECT_THROW(t->GetModifiedFlags(4), rtl::ERangeError);
    t->Post();
    EXPECT_FALSE(t->GetModifiedFlags(1));
    EXPECT_TRUE(t->IsDataModified());
    t->ClearModified();
    EXPECT_FALSE(t->IsDataModified());
    // The tag stays with its row after moving away and back. Reading the tag on a closed table
    // throws.
    t->SetRecordTag(17);
    t->Next();
    t->First();
    EXPECT_EQ(t->RecordTag(), 17);
    t->Close();
    EXPECT_THROW(t->RecordTag(), rtl::EMemTableError);
}

TEST(TnuvMemTableEditing, CalculatedValuesWrittenByCodeSurvivePostAndFetch)
{
    TnuvMemTable t;
    DefineClienti(t);
    t.CreateTable();
    auto calc = db::CreateFieldOfType(db::ftFloat, 0);
    calc->SetFieldName("Totale");
    calc->SetFieldKind(db::fkCalculated);
    t.Fields().Add(std::move(calc));
    t.Open();
    t.Append();
    t.FieldByName("Codice")->SetAsInteger(1);
    t.Post();
    t.Edit();
    // A calculated field written by code during an edit keeps its value through Post and is read
    // back after First.
    t.FieldByName("Totale")->SetAsFloat(12.5);
    t.Post();
    t.First();
    EXPECT_DOUBLE_EQ(t.FieldByName("Totale")->AsFloat(), 12.5);
}

TEST(TnuvMemTableEditing, ProgressAndAttachedTableRefusals)
{
    auto t = Numbered(3, 2);
    std::vector<std::pair<int, TnuvProgressCode>> reports;
    // Both empty and pack reports are enabled, yet EmptyTable gives just two, 0 and 100, both with
    // the empty code.
    t->ProgressFlags |= ProgressBit(TnuvProgressCode::mtpcEmpty) | ProgressBit(TnuvProgressCode::mtpcPack);
    t->OnProgress = [&](TnuvTableCore&, int percent, TnuvProgressCode code) { reports.push_back({percent, code}); };
    t->EmptyTable();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports.front(), std::make_pair(0, TnuvProgressCode::mtpcEmpty));
    EXPECT_EQ(reports.back(), std::make_pair(100, TnuvProgressCode::mtpcEmpty));

    TnuvMemTable attached;
    attached.SetAttachedTo(t.get());
    // Both calls go through member pointers and throw the same message on an attached table.
    for (auto op : {&TnuvMemTable::CheckPoint, &TnuvMemTable::PackTable}) {
        try {
            (attached.*op)();
            FAIL();
        } catch (const rtl::EMemTableError& e) {
            EXPECT_STREQ(e.what(), "Cannot checkpoint attached table.");
        }
    }
    TnuvMemTable closed;
    DefineClienti(closed);
    // StartTransaction on a table that was never opened leaves the level at 0.
    closed.StartTransaction();
    EXPECT_EQ(closed.TransactionLevel(), 0);
}

TEST(TnuvMemTableEditing, InsertUnderAFilterLandsBeforeTheShownRow)
{
    auto t = Numbered(6);
    t->OnFilterRecord = [](db::TDataSet& ds, bool& accept) {
        accept = ds.FieldByName("Codice")->AsInteger() % 2 == 0;
    };
    t->SetFiltered(true);
    t->SetRecNo(2);
    // Only even codes show, 2,4,6, so record 2 is Codice 4. The insert lands before 4 in the row
    // order.
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 4);
    t->Insert();
    t->FieldByName("Codice")->SetAsInteger(10);
    t->Post();
    t->SetFiltered(false);
    EXPECT_EQ(Column(*t, "Codice"), "1,2,3,10,4,5,6");
}
