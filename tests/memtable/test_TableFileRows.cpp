// A table file changed in place: after rows are added, edited (to another
// length) or deleted, the change computed from the places its whole save noted
// gives a file that loads as the table holds it, and the places it gives serve
// the next change; a change it cannot compute safely is refused.
#include "MemTableFixture.h"

#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <functional>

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
    TnuvRowRef At(int recNo)
    {
        t->SetRecNo(recNo);
        return CurrentRow(*t);
    }
    // Writes the change of the rows named and checks what the file then holds.
    void WriteChange(const std::vector<TnuvRowRef>& changed)
    {
        const auto change = TableFileChange(*t, format, places, changed, 1 << 20);
        ASSERT_TRUE(change);
        const std::string before = testsupport::TempDir::read(file);
        ASSERT_EQ(change->oldSize, std::int64_t(before.size()));
        WriteFileTail(file, change->offset, change->bytes);
        EXPECT_EQ(testsupport::TempDir::read(file), before.substr(0, std::size_t(change->offset)) + change->bytes);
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

    const std::pair<const char*, std::function<std::vector<TnuvRowRef>()>> cases[] = {
        {"added", [&] { AppendCliente(*t, {6, "Sesto", 6}); return std::vector{CurrentRow(*t)}; }},
        {"last edited",
         [&] {
             const TnuvRowRef row = At(6);
             t->Edit();
             t->FieldByName("Importo")->SetAsFloat(66.5);
             t->Post();
             return std::vector{row};
         }},
        {"middle edited longer",
         [&] {
             const TnuvRowRef row = At(3);
             t->Edit();
             t->FieldByName("Nome")->SetAsString("Un nome assai più lungo");
             t->Post();
             return std::vector{row};
         }},
        {"first deleted",
         [&] {
             const TnuvRowRef row = At(1);
             t->Delete();
             return std::vector{row};
         }},
        {"one deleted, one added",
         [&] {
             const TnuvRowRef row = At(2);
             t->Delete();
             AppendCliente(*t, {7, "Settimo", 7});
             return std::vector{row, CurrentRow(*t)};
         }},
    };
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        WriteChange(change());
    }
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
