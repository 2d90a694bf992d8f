// A table file changed in place: after rows are added, edited (in the same
// length, written over their bytes, or to another) or deleted, the change
// computed from the places its whole save, or the load that read it, noted
// gives a file that loads as the table holds it, and the places it gives serve
// the next change; a change it cannot compute safely is refused.
#include "MemTableFixture.h"

#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

using namespace memtable;
using namespace memtable::testing;

namespace {

struct TableFileRows : ::testing::Test {
    testsupport::TempDir dir;
    std::string file = dir.file("Clienti.DAT");
    std::unique_ptr<TnuvMemTable> t = Numbered(5);
    TnuvBinaryStreamFormat format;
    TnuvRowPlaces places;

    void SaveWhole()
    {
        format.NoteRowPlaces(&places);
        t->SaveToFileViaFormat(file, &format);
        format.NoteRowPlaces(nullptr);
    }
    // The file read into a new table, noting the places.
    void LoadNoting(const std::function<void(TnuvMemTable&)>& prepare = {})
    {
        t = Clienti();
        if (prepare)
            prepare(*t);
        format.NoteRowPlaces(&places);
        t->LoadFromFileViaFormat(file, &format);
        format.NoteRowPlaces(nullptr);
    }
    void EditImporto(int recNo, double importo)
    {
        t->SetRecNo(recNo);
        t->Edit();
        t->FieldByName("Importo")->SetAsFloat(importo);
        t->Post();
    }
    TnuvRowRef At(int recNo)
    {
        t->SetRecNo(recNo);
        return CurrentRow(*t);
    }
    // Writes the change of the rows named and checks what the file then holds.
    void WriteChange(const std::vector<TnuvRowRef>& changed, bool overwrites)
    {
        const auto change = TableFileChange(*t, format, places, changed, 1 << 20);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->overwriting, overwrites);
        const std::string before = testsupport::TempDir::read(file);
        ASSERT_EQ(change->oldSize, std::int64_t(before.size()));
        WriteFileChange(file, *change);
        const auto offset = std::size_t(change->offset);
        const std::string rest = overwrites ? before.substr(offset + change->bytes.size()) : std::string();
        EXPECT_EQ(testsupport::TempDir::read(file), before.substr(0, offset) + change->bytes + rest);
        EXPECT_EQ(std::int64_t(testsupport::TempDir::read(file).size()), change->NewSize());
        places = change->after;
        auto read = Clienti();
        read->LoadFromFileViaFormat(file, &format);
        EXPECT_EQ(Column(*read, "Nome"), Column(*t, "Nome"));
        EXPECT_EQ(Column(*read, "Importo"), Column(*t, "Importo"));
    }
};

TEST_F(TableFileRows, ChangesInPlaceLoadAsTheTableHoldsThem)
{
    SaveWhole();
    ASSERT_EQ(places.rows.size(), 5u);
    EXPECT_EQ(places.end + 1, std::int64_t(testsupport::TempDir::read(file).size()));

    const std::tuple<const char*, bool, std::function<std::vector<TnuvRowRef>()>> cases[] = {
        {"added", false, [&] { AppendCliente(*t, {6, "Sesto", 6}); return std::vector{CurrentRow(*t)}; }},
        {"last edited", false,
         [&] {
             const TnuvRowRef row = At(6);
             EditImporto(6, 66.5);
             return std::vector{row};
         }},
        {"middle edited longer", false,
         [&] {
             const TnuvRowRef row = At(3);
             t->Edit();
             t->FieldByName("Nome")->SetAsString("Un nome assai più lungo");
             t->Post();
             return std::vector{row};
         }},
        {"middle edited, same length", true,
         [&] {
             const TnuvRowRef row = At(4);
             EditImporto(4, 44.25);
             return std::vector{row};
         }},
        {"first deleted", false,
         [&] {
             const TnuvRowRef row = At(1);
             t->Delete();
             return std::vector{row};
         }},
        {"one deleted, one added", false,
         [&] {
             const TnuvRowRef row = At(2);
             t->Delete();
             AppendCliente(*t, {7, "Settimo", 7});
             return std::vector{row, CurrentRow(*t)};
         }},
        {"one deleted, one added as long", false,
         [&] {
             const TnuvRowRef row = At(2);
             const std::string nome = t->FieldByName("Nome")->AsString();
             t->Delete();
             AppendCliente(*t, {8, std::string(nome.size(), 'O'), 8});
             return std::vector{row, CurrentRow(*t)};
         }},
        {"two edited, same length", false,
         [&] {
             const TnuvRowRef a = At(1), b = At(3);
             EditImporto(1, 1.5);
             EditImporto(3, 3.5);
             return std::vector{a, b};
         }},
    };
    for (const auto& [name, overwrites, change] : cases) {
        SCOPED_TRACE(name);
        WriteChange(change(), overwrites);
    }
}

// Where the order of the file's rows does not count, a row added takes the
// place of the deleted one it replaces when it is as long.
TEST_F(TableFileRows, AReplacingRowTakesThePlaceOfTheOneItReplacesInAnyOrder)
{
    SaveWhole();
    const TnuvRowRef deleted = At(2);
    t->Delete();
    AppendCliente(*t, {8, "N8", 8});
    const auto change = TableFileChange(*t, format, places, {deleted, CurrentRow(*t)}, 1 << 20, true);
    ASSERT_TRUE(change);
    EXPECT_TRUE(change->overwriting);
    EXPECT_EQ(change->offset, places.rows[1].offset);
    WriteFileChange(file, *change);
    auto read = Clienti();
    read->LoadFromFileViaFormat(file, &format);
    EXPECT_EQ(Column(*read, "Nome"), "N1,N8,N3,N4,N5");
    EXPECT_EQ(change->after.rows[1].row.uniqueID, CurrentRow(*t).uniqueID);
}

TEST_F(TableFileRows, PlacesNotedByALoadServeTheFirstChange)
{
    SaveWhole();
    const TnuvRowPlaces written = places;
    places = {};
    LoadNoting();
    ASSERT_TRUE(places.Known());
    ASSERT_EQ(places.rows.size(), written.rows.size());
    EXPECT_EQ(places.end, written.end);
    for (std::size_t i = 0; i < places.rows.size(); ++i)
        EXPECT_EQ(places.rows[i].offset, written.rows[i].offset) << i;
    // The loaded table's own rows are named: the edited one is written over its place.
    const TnuvRowRef row = At(3);
    EditImporto(3, 33.75);
    WriteChange({row}, true);
    AppendCliente(*t, {6, "Sesto", 6});
    WriteChange({CurrentRow(*t)}, false);
}

TEST_F(TableFileRows, PlacesALoadCannotVouchForAreNotUsed)
{
    SaveWhole();
    // Definitions changed after the load: the file's would be kept with rows
    // written for the new ones.
    LoadNoting();
    ASSERT_TRUE(places.Known());
    t->FieldByName("Importo")->SetDisplayLabel("Somma");
    const TnuvRowRef row = At(2);
    EditImporto(2, 2.5);
    EXPECT_FALSE(TableFileChange(*t, format, places, {row}, 1 << 20)) << "other definitions";
    // A row left out of the table would be lost.
    LoadNoting([](TnuvMemTable& table) {
        table.OnLoadRecord = [](TnuvCustomMemTable& loading, bool& accept) {
            accept = loading.FieldByName("Codice")->AsInteger() != 3;
        };
    });
    EXPECT_EQ(t->RecordCount(), 4);
    EXPECT_FALSE(places.Known()) << "a row left out";
}

TEST_F(TableFileRows, AChangeItCannotVouchForIsRefused)
{
    EXPECT_FALSE(TableFileChange(*t, format, places, {At(1)}, 1 << 20)) << "places not known";
    SaveWhole();
    AppendCliente(*t, {6, "Sesto", 6});
    EXPECT_FALSE(TableFileChange(*t, format, places, {CurrentRow(*t)}, 8)) << "larger than the limit";
    At(2);
    t->Delete();
    EXPECT_FALSE(TableFileChange(*t, format, places, {At(5)}, 1 << 20)) << "a deletion not named";
}

} // namespace
