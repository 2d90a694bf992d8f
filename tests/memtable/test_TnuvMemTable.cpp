// The memory table data set: structure from field definitions, open and close,
// emptying, navigation over the current index, record numbers and counts,
// bookmarks and attached tables sharing one store.
#include "MemTableFixture.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace memtable;
using namespace memtable::testing;

// The fixture's table is open but has no rows. After First it is at both ends at once, RecNo is
// -1, and fields read as null.
TEST(TnuvMemTable, NewEmptyTableShowsNoRow)
{
    auto t = Clienti();
    t->First();
    EXPECT_TRUE(t->Eof());
    EXPECT_TRUE(t->Bof());
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_EQ(t->RecNo(), -1);
    EXPECT_TRUE(t->FieldByName("Nome")->IsNull());
}

// Open without field definitions throws EMemTableError with this text and leaves the table
// inactive.
TEST(TnuvMemTable, OpenWithoutFieldsFailsAndStaysClosed)
{
    TnuvMemTable t;
    try {
        t.Open();
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "There must be at least one field");
    }
    EXPECT_FALSE(t.Active());
}

// 256 definitions are accepted. At 257, CreateTable throws and leaves no fields, so the later Open
// fails too.
TEST(TnuvMemTable, CreateTableTakesUpTo256FieldDefinitions)
{
    TnuvMemTable t;
    for (int i = 0; i < 256; ++i)
        t.FieldDefs().Add("F" + std::to_string(i), db::ftInteger);
    t.CreateTable();
    t.Open();
    EXPECT_EQ(t.FieldCount(), 256);
    t.Close();

    TnuvMemTable big;
    for (int i = 0; i < 257; ++i)
        big.FieldDefs().Add("F" + std::to_string(i), db::ftInteger);
    try {
        big.CreateTable();
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_STREQ(e.what(), "Too many fielddefs. Please raise NUV_MAX_FIELDS value.");
    }
    EXPECT_FALSE(big.Active());
    EXPECT_EQ(big.FieldCount(), 0);
    EXPECT_THROW(big.Open(), rtl::Exception);
    EXPECT_FALSE(big.Active());
}

// The second CreateTable runs with the definitions cleared. It rebuilds them from the fields made
// by the first call, giving the 4 of DefineClienti, and the table then takes rows.
TEST(TnuvMemTable, CreateTableWithoutDefinitionsTakesTheDataFields)
{
    TnuvMemTable t;
    DefineClienti(t);
    t.CreateTable();
    t.FieldDefs().Clear();
    t.CreateTable();
    EXPECT_EQ(t.FieldDefs().Count(), 4);
    t.Open();
    AppendCliente(t, {1, "Rossi"});
    EXPECT_EQ(t.FieldByName("Nome")->AsString(), "Rossi");
}

TEST(TnuvMemTable, NavigationAndRecordNumbers)
{
    auto t = Numbered(5);
    EXPECT_EQ(t->RecordCount(), 5);
    EXPECT_EQ(Column(*t, "Codice"), "1,2,3,4,5");
    t->Last();
    // Record numbers start at 1, so Last on five rows gives 5.
    EXPECT_EQ(t->RecNo(), 5);
    t->Prior();
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 4);
    t->SetRecNo(2);
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), 2);
    // Out of range, zero and the current number leave the cursor where it is.
    for (int n : {0, -3, 6, 2}) {
        t->SetRecNo(n);
        EXPECT_EQ(t->RecNo(), 2) << n;
    }
    // Once closed, both the count and moving by number throw EDatabaseError.
    t->Close();
    EXPECT_THROW(t->RecordCount(), rtl::EDatabaseError);
    EXPECT_THROW(t->SetRecNo(1), rtl::EDatabaseError);
}

// The attached table reads the owner's three rows. EmptyTable must first post the pending edit,
// firing AfterPost exactly once. It then empties both tables and voids older bookmarks, and the
// table still takes new rows afterward.
TEST(TnuvMemTable, EmptyTablePostsThePendingEditAndEmptiesAttachedTables)
{
    auto t = Numbered(3, 2);
    TnuvMemTable other;
    other.SetAttachedTo(t.get());
    other.Open();
    EXPECT_EQ(other.RecordCount(), 3);
    t->First();
    db::TBookmark mark = t->GetBookmark();
    t->Edit();
    t->FieldByName("Nome")->SetAsString("changed");
    int posted = 0;
    // The handler is set after Edit, so it counts only the post that EmptyTable makes.
    t->AfterPost = [&](db::TDataSet&) { ++posted; };
    t->EmptyTable();
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(t->RecordCount(), 0);
    EXPECT_EQ(other.RecordCount(), 0);
    EXPECT_FALSE(t->BookmarkValid(mark));
    AppendCliente(*t, {9, "Nuovo"});
    EXPECT_EQ(t->RecordCount(), 1);
}

// A row appended through the attached table counts in the owner, since both tables show one store.
// Closing the owner deactivates the attached table, and reopening the owner shows no rows.
TEST(TnuvMemTable, ClosingTheOwnerLosesEveryRowOfAttachedTables)
{
    auto owner = Numbered(3, 2);
    TnuvMemTable attached;
    attached.SetAttachedTo(owner.get());
    attached.Open();
    AppendCliente(attached, {4, "da attached"});
    EXPECT_EQ(owner->RecordCount(), 4) << "both tables show one store";
    owner->Close();
    EXPECT_FALSE(attached.Active());
    owner->Open();
    EXPECT_EQ(owner->RecordCount(), 0);
}

TEST(TnuvMemTable, AttachingRefusals)
{
    {
        // No free slot while the owner is open.
        auto full = Clienti();
        TnuvMemTable late;
        try {
            // Clienti() returns an open table. Attaching to it throws, leaves late unattached, and
            // the owner keeps working.
            late.SetAttachedTo(full.get());
            FAIL();
        } catch (const rtl::EMemTableError& e) {
            EXPECT_STREQ(e.what(), "Table must be closed for this operation.");
        }
        EXPECT_EQ(late.AttachedTo(), nullptr);
        AppendCliente(*full, {1, "ancora"});
        EXPECT_EQ(full->RecordCount(), 1);
    }
    auto a = Clienti({}, 3);
    TnuvMemTable b, c;
    try {
        a->SetAttachedTo(a.get());
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "Cant attach memorytable to it self.");
    }
    // Attaching b to a succeeds here. This makes b an attachment, which the next two refusals rely
    // on.
    b.SetAttachedTo(a.get());
    try {
        // Only one level of attaching is allowed, so c stays unattached.
        c.SetAttachedTo(&b);
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "Cant attach to another table which itself is an attachment.");
    }
    EXPECT_EQ(c.AttachedTo(), nullptr);
    try {
        // An attached table cannot be made standalone, and an open owner cannot either.
        b.SetStandalone(true);
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "Table is attached to another table.");
    }
    try {
        a->SetStandalone(true);
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "Table must be closed for this operation.");
    }
}

TEST(TnuvMemTable, AttachedTableFollowsPostsOfTheOwner)
{
    auto owner = Numbered(2, 2);
    TnuvMemTable view;
    view.SetAttachedTo(owner.get());
    view.Open();
    view.Last();
    // The view stands on its last row while the owner appends, yet it counts the new row and
    // reaches it with Last.
    AppendCliente(*owner, {3, "terzo"});
    EXPECT_EQ(view.RecordCount(), 3);
    view.Last();
    EXPECT_EQ(view.FieldByName("Nome")->AsString(), "terzo");
    // Destroying the owner deactivates the view and clears its AttachedTo.
    owner.reset();
    EXPECT_FALSE(view.Active());
    EXPECT_EQ(view.AttachedTo(), nullptr);
}

// Bookmarks on both sides of the bisection threshold of the indexes.
class TnuvMemTableBookmarks : public ::testing::TestWithParam<int> {};

TEST_P(TnuvMemTableBookmarks, GoBackCompareAndRefuseDeletedRows)
{
    const int n = GetParam();
    auto t = Numbered(n);
    // n/2 picks the row with Codice 3 when n is 6, and Codice 20 when n is 40.
    t->SetRecNo(n / 2);
    db::TBookmark middle = t->GetBookmark();
    t->Last();
    db::TBookmark last = t->GetBookmark();
    EXPECT_TRUE(t->BookmarkValid(middle));
    // CompareBookmarks gives -1, 0 or 1 by position in the current order.
    EXPECT_EQ(t->CompareBookmarks(middle, last), -1);
    EXPECT_EQ(t->CompareBookmarks(last, middle), 1);
    EXPECT_EQ(t->CompareBookmarks(middle, middle), 0);
    t->GotoBookmark(middle);
    EXPECT_EQ(t->FieldByName("Codice")->AsInteger(), n / 2);

    // A sorted index orders bookmarks by key.
    t->SortOn("Codice:D", 0);
    // On the descending index, middle (Codice 3 for n=6) comes after last (Codice 6), so the
    // result flips to 1.
    EXPECT_EQ(t->CompareBookmarks(middle, last), 1);

    t->GotoBookmark(last);
    // Deleting the last row voids its bookmark. Going to it throws, and the cursor stays on the
    // first row.
    t->Delete();
    EXPECT_FALSE(t->BookmarkValid(last));
    t->First();
    EXPECT_THROW(t->GotoBookmark(last), rtl::EDatabaseError);
    EXPECT_EQ(t->RecNo(), 1) << "the cursor stays";
    EXPECT_EQ(t->RecordCount(), n - 1);
}

INSTANTIATE_TEST_SUITE_P(SmallAndLarge, TnuvMemTableBookmarks, ::testing::Values(6, 40));

TEST(TnuvMemTable, FieldValuesByTypeSurvivePostAndFetch)
{
    TnuvMemTable t;
    t.FieldDefs().Add("S", db::ftString, 5);
    t.FieldDefs().Add("I", db::ftInteger);
    t.FieldDefs().Add("B", db::ftBoolean);
    t.FieldDefs().Add("F", db::ftFloat);
    t.FieldDefs().Add("D", db::ftDate);
    t.FieldDefs().Add("T", db::ftTime);
    t.FieldDefs().Add("DT", db::ftDateTime);
    // Lungo is 1024 characters long, so a text of that length fits exactly.
    t.FieldDefs().Add("Lungo", db::ftString, 1024);
    t.Open();
    t.Append();
    t.FieldByName("S")->SetAsString("perché troppo");
    t.FieldByName("I")->SetAsInteger(-7);
    t.FieldByName("B")->SetAsBoolean(true);
    t.FieldByName("F")->SetAsFloat(1.25);
    t.FieldByName("D")->SetAsString("31/12/2024");
    t.FieldByName("T")->SetAsString("13:45:10");
    t.FieldByName("DT")->SetAsString("01/02/2025 08:00:00");
    t.FieldByName("Lungo")->SetAsString(std::string(1024, 'x'));
    t.Post();
    t.First();
    // S holds 5 characters, so the stored value keeps only "perch".
    EXPECT_EQ(t.FieldByName("S")->AsString(), "perch");
    EXPECT_EQ(t.FieldByName("I")->AsInteger(), -7);
    EXPECT_TRUE(t.FieldByName("B")->AsBoolean());
    EXPECT_DOUBLE_EQ(t.FieldByName("F")->AsFloat(), 1.25);
    // Dates and times read back in the same text form they were written in.
    EXPECT_EQ(t.FieldByName("D")->AsString(), "31/12/2024");
    EXPECT_EQ(t.FieldByName("T")->AsString(), "13:45:10");
    EXPECT_EQ(t.FieldByName("DT")->AsString(), "01/02/2025 08:00:00");
    EXPECT_EQ(t.FieldByName("Lungo")->AsString().size(), 1024u);
    // A null written into a fixed-length field reads as null.
    t.Edit();
    t.FieldByName("I")->Clear();
    t.Post();
    EXPECT_TRUE(t.FieldByName("I")->IsNull());
}

TEST(TnuvMemTable, VariableLengthTextsInBalancedAndSmallStores)
{
    // The same steps run in both store modes. Edit acts on the row just appended, so "Azzurri"
    // becomes "Verdi". The sort then gives Bianchi,Verdi and Locate lands on Codice 2.
    for (TnuvPerformance p : {TnuvPerformance::mtpfBalanced, TnuvPerformance::mtpfSmall}) {
        TnuvMemTable t;
        t.SetPerformance(p);
        DefineClienti(t);
        t.Open();
        AppendCliente(t, {1, "Bianchi"});
        AppendCliente(t, {2, "Azzurri"});
        t.Edit();
        t.FieldByName("Nome")->SetAsString("Verdi");
        t.Post();
        t.SortOn("Nome", 0);
        EXPECT_EQ(Column(t, "Nome"), "Bianchi,Verdi");
        EXPECT_TRUE(t.Locate("Nome", db::Variant("Verdi"), {}));
        EXPECT_EQ(t.FieldByName("Codice")->AsInteger(), 2);
    }
}

TEST(TnuvMemTable, ViewsReadRowsByNumberWithoutMovingTheCursor)
{
    auto t = Numbered(4);
    t->First();
    // FieldValueAt reads a row by its record number. Row 9 of 4 reads as null, and neither read
    // moves the cursor off row 1.
    EXPECT_EQ(t->FieldValueAt(3, t->FieldByName("Nome").Get()).AsString(), "N3");
    EXPECT_TRUE(t->FieldValueAt(9, t->FieldByName("Nome").Get()).IsNull());
    EXPECT_EQ(t->RecNo(), 1);
}
