// Data sources and links: what a control hears from its data set, the active and
// editing flags, disabled sources, automatic edits, and either side destroyed
// first.
#include "VectorDataSet.h"

#include "platform/db/DataSource.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace db;

namespace {

// A two-field data set for the link tests: Codice is a text of size 8 and Prezzo a float. Add
// appends a row, fills only Codice and posts, so the data set is back to browsing when it returns.
struct Articoli : testsupport::VectorDataSet {
    Articoli()
    {
        SetName("Articoli");
        FieldDefs().Add("Codice", ftString, 8);
        FieldDefs().Add("Prezzo", ftFloat);
    }
    void Add(const std::string& codice)
    {
        Append();
        FieldByName("Codice")->SetAsString(codice);
        Post();
    }
};

// Records each notification the link gets as one line of text, in the order they come, so a test
// can compare whole sequences. Take hands back what was heard and empties the list, so each check
// sees only what happened since the previous Take.
struct RecordingLink : TDataLink {
    std::vector<std::string> heard;
    std::vector<std::string> Take() { return std::exchange(heard, {}); }

protected:
    void ActiveChanged() override { heard.push_back(Active() ? "active" : "inactive"); }
    void EditingChanged() override { heard.push_back(Editing() ? "editing" : "browsing"); }
    void DataSetChanged() override { heard.push_back("dataset"); }
    void DataSetScrolled(int distance) override { heard.push_back("scrolled " + std::to_string(distance)); }
    // A null field means the whole record changed, recorded as "*".
    void RecordChanged(TField* field) override { heard.push_back("record " + (field ? field->FieldName() : "*")); }
    void UpdateData() override { heard.push_back("update"); }
};

using Lines = std::vector<std::string>;

} // namespace

// The numbers in the "state" lines are int casts of State(): 1 after opening and after posting, 2
// while editing.
TEST(DataSource, LinksFollowTheDataSet)
{
    Articoli ds;
    TDataSource source(&ds);
    RecordingLink link;
    link.SetDataSource(&source);
    EXPECT_FALSE(link.Active());
    std::vector<std::string> events;
    source.OnStateChange = [&](TDataSource& s) { events.push_back("state " + std::to_string(int(s.State()))); };
    source.OnDataChange = [&](TDataSource&, TField* f) { events.push_back("data " + (f ? f->FieldName() : "*")); };

    ds.Open();
    EXPECT_EQ(link.Take(), (Lines{"active"}));
    EXPECT_EQ(events, (Lines{"state 1", "data *"}));
    ds.Add("A1");
    ds.Add("A2");
    // Drops what the two Adds caused, so only the moves below are checked.
    link.Take();
    ds.First();
    ds.Next();
    // First is heard as a whole new picture, and Next as a scroll of one record.
    EXPECT_EQ(link.Take(), (Lines{"dataset", "scrolled 1"}));

    events.clear();
    EXPECT_TRUE(link.Edit()); // AutoEdit starts the edit
    EXPECT_EQ(ds.State(), dsEdit);
    ds.FieldByName("Prezzo")->SetAsFloat(3);
    ds.Post();
    // Setting Prezzo is heard as a record change naming that field. Post first asks the link for
    // its data ("update") and only then leaves editing.
    EXPECT_EQ(link.Take(), (Lines{"editing", "record *", "record Prezzo", "update", "browsing", "dataset"}));
    EXPECT_EQ(events, (Lines{"state 2", "data *", "data Prezzo", "state 1", "data *"}));

    source.SetAutoEdit(false);
    // With AutoEdit off, Edit refuses instead of starting an edit, and the data set stays
    // browsing.
    EXPECT_FALSE(link.Edit());
    EXPECT_EQ(ds.State(), dsBrowse);

    ds.Close();
    EXPECT_EQ(link.Take(), (Lines{"inactive"}));
}

TEST(DataSource, DisabledSourcesAndOtherDataSets)
{
    Articoli first, second;
    first.Open();
    second.Open();
    TDataSource source(&first);
    RecordingLink link;
    link.SetDataSource(&source);
    EXPECT_EQ(link.Take(), (Lines{"active"}));

    // Disabling the source makes the link inactive and the source report dsInactive, though the
    // data set is still open.
    source.SetEnabled(false);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(source.State(), dsInactive);
    first.Add("X");
    // Only the "inactive" from disabling is heard: while the source is disabled, the Add on the
    // data set reaches no link.
    EXPECT_EQ(link.Take(), (Lines{"inactive"}));
    source.SetEnabled(true);
    EXPECT_EQ(link.Take(), (Lines{"active"}));

    // Another open data set is a new picture although the link stays active.
    source.SetDataSet(&second);
    EXPECT_EQ(link.Take(), (Lines{"active"}));
    EXPECT_EQ(link.DataSet(), &second);
    // A source without a data set leaves its links inactive.
    source.SetDataSet(nullptr);
    EXPECT_EQ(link.Take(), (Lines{"inactive"}));
}

TEST(DataSource, EitherSideMayGoFirst)
{
    auto ds = std::make_unique<Articoli>();
    ds->Open();
    auto source = std::make_unique<TDataSource>(ds.get());
    RecordingLink link;
    link.SetDataSource(source.get());
    // Clears the "active" heard when the link was attached.
    link.Take();
    // Destroying the data set first clears the source's DataSet, and the link hears it as going
    // inactive.
    ds.reset();
    EXPECT_EQ(source->DataSet(), nullptr);
    EXPECT_FALSE(link.Active());
    EXPECT_EQ(link.Take(), (Lines{"inactive"}));

    auto other = std::make_unique<RecordingLink>();
    other->SetDataSource(source.get());
    other.reset(); // a link that goes leaves its source
    source.reset();
    // Destroying the source first leaves the surviving link with no source.
    EXPECT_EQ(link.DataSource(), nullptr);
}
