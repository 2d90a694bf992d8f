// A table file changed in place: after rows are added, edited (in the same
// length, written over their bytes, or to another, moved to the end where the
// order does not count) or deleted, the change computed from the places its
// whole save, or the load that read it, noted gives a file that loads as the
// table holds it, and the places it gives serve the next change; a change it
// cannot compute safely is refused.
#include "MemTableFixture.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "memtable/formats/TnuvUnchangedRows.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Streams.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <tuple>
#include <unistd.h>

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
        const auto change = TableFileChange(*t, format, file, places, changed, 1 << 20);
        ASSERT_TRUE(change);
        EXPECT_EQ(change->overwriting, overwrites);
        const std::string before = testsupport::TempDir::read(file);
        ASSERT_EQ(change->oldSize, std::int64_t(before.size()));
        EXPECT_EQ(change->before, before.substr(std::size_t(change->offset),
                                                overwrites ? change->bytes.size() : std::string::npos));
        WriteFileChange(file, *change);
        const auto offset = std::size_t(change->offset);
        const std::string rest = overwrites ? before.substr(offset + change->bytes.size()) : std::string();
        EXPECT_EQ(testsupport::TempDir::read(file), before.substr(0, offset) + change->bytes + rest);
        EXPECT_EQ(std::int64_t(testsupport::TempDir::read(file).size()), change->NewSize());
        change->ApplyTo(places);
        ExpectKeptBytesOfTheFile();
        auto read = Clienti();
        read->LoadFromFileViaFormat(file, &format);
        EXPECT_EQ(Rows(*read), Rows(*t));
    }
    // Bytes kept by a load follow every change written into the file.
    void ExpectKeptBytesOfTheFile()
    {
        if (!places.bytes.empty()) {
            EXPECT_EQ(places.bytes.view(), testsupport::TempDir::read(file));
        }
    }
    // The rows as "code name amount", in any order.
    static std::vector<std::string> Rows(TnuvMemTable& table)
    {
        std::vector<std::string> rows;
        for (table.First(); !table.Eof(); table.Next())
            rows.push_back(table.FieldByName("Codice")->AsString() + " " + table.FieldByName("Nome")->AsString() +
                           " " + table.FieldByName("Importo")->AsString());
        std::sort(rows.begin(), rows.end());
        return rows;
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
    const auto change = TableFileChange(*t, format, file, places, {deleted, CurrentRow(*t)}, 1 << 20, true);
    ASSERT_TRUE(change);
    EXPECT_TRUE(change->overwriting);
    EXPECT_EQ(change->offset, places.rows[1].offset);
    WriteFileChange(file, *change);
    auto read = Clienti();
    read->LoadFromFileViaFormat(file, &format);
    EXPECT_EQ(Column(*read, "Nome"), "N1,N8,N3,N4,N5");
    change->ApplyTo(places);
    EXPECT_EQ(places.rows[1].row.uniqueID, CurrentRow(*t).uniqueID);
}

// Where the order does not count, a row that changes length far from the end
// goes there, and the last row as long near the end takes its place: two
// writes of a row each, whatever the rows between them.
TEST_F(TableFileRows, ARowOfAnotherLengthFarFromTheEndMovesThere)
{
    t = Clienti({{1, "Primo", 1}, {2, "Due", 2}, {3, "Tre", 3}, {4, "Quarto", 4}, {5, "Cinque", 5}, {6, "Sei", 6}});
    SaveWhole();
    // Places noted by a load, which keep the file's bytes.
    LoadNoting();
    ASSERT_FALSE(places.bytes.empty());
    const std::int64_t row = places.rows[1].offset - places.rows[0].offset;
    // Rows 2, 3 and 6 are as long; the end is within three rows of row 6.
    ASSERT_EQ(places.rows[2].offset - places.rows[1].offset, row - 2);
    const std::size_t limit = std::size_t(3 * row);
    t->SetRecNo(3);
    const TnuvRowRef tre = CurrentRow(*t);
    t->Edit();
    t->FieldByName("Nome")->SetAsString("Tre e Figli S.n.c.");
    t->Post();
    const std::string before = testsupport::TempDir::read(file);
    const auto change = TableFileChange(*t, format, file, places, {tre}, limit, true);
    ASSERT_TRUE(change);
    EXPECT_EQ(change->moved.offset, places.rows[2].offset);
    EXPECT_EQ(change->moved.before, before.substr(std::size_t(places.rows[2].offset), std::size_t(row - 2)));
    EXPECT_EQ(change->moved.bytes, before.substr(std::size_t(places.rows[5].offset), std::size_t(row - 2)));
    EXPECT_EQ(change->offset, places.rows[5].offset);
    EXPECT_EQ(change->before, before.substr(std::size_t(places.rows[5].offset)));
    WriteFileChange(file, *change);
    change->ApplyTo(places);
    ExpectKeptBytesOfTheFile();
    auto read = Clienti();
    read->LoadFromFileViaFormat(file, &format);
    EXPECT_EQ(Column(*read, "Codice"), "1,2,6,4,5,3");
    EXPECT_EQ(Column(*read, "Nome"), "Primo,Due,Sei,Quarto,Cinque,Tre e Figli S.n.c.");
    EXPECT_EQ(places.end + 1, std::int64_t(testsupport::TempDir::read(file).size()));
    // The places given serve the next changes: the moved row, now last,
    // shorter again; a row edited in its length.
    const std::function<void()> edits[] = {
        [&] {
            const TnuvRowRef moved = At(3);
            t->Edit();
            t->FieldByName("Nome")->SetAsString("Tre");
            t->Post();
            WriteChange({moved}, false);
        },
        [&] {
            const TnuvRowRef sei = At(6);
            EditImporto(6, 60.5);
            WriteChange({sei}, true);
        },
    };
    for (const auto& edit : edits)
        edit();
    // No row as long near the end: the rows from the changed one on move up,
    // copied as the file holds them.
    const TnuvRowRef primo = At(1);
    t->Edit();
    t->FieldByName("Nome")->SetAsString("Primo di tutti");
    t->Post();
    const auto shift = TableFileChange(*t, format, file, places, {primo}, limit, true);
    ASSERT_TRUE(shift);
    EXPECT_EQ(shift->moved.offset, -1);
    EXPECT_EQ(shift->offset, places.rows[0].offset);
}

// The bytes a load keeps have room for the rows later saves add: rows added
// within it leave the bytes where they are, not copied to fresh memory at
// every save that lengthens the file.
TEST_F(TableFileRows, RowsAddedWithinTheRoomKeptLeaveTheKeptBytesWhereTheyAre)
{
    SaveWhole();
    LoadNoting();
    const char* const held = places.bytes.data();
    for (int codice : {6, 7}) {
        AppendCliente(*t, {codice, "Cliente " + std::to_string(codice), double(codice)});
        WriteChange({CurrentRow(*t)}, false);
        ASSERT_LT(places.bytes.size(), places.bytes.capacity());
        EXPECT_EQ(places.bytes.data(), held);
    }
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

// A load keeps room for a few more rows than it read (row list, places and
// the file's bytes): rows added past that room are written in place all the same.
TEST_F(TableFileRows, RowsAddedPastTheRoomALoadKeepsAreWrittenInPlace)
{
    t = Numbered(300);
    SaveWhole();
    places = {};
    LoadNoting();
    ASSERT_TRUE(places.Known());
    const std::size_t rowsRoom = std::size_t(t->Common().GetCapacity());
    const std::size_t placesRoom = places.rows.capacity(), bytesRoom = places.bytes.capacity();
    int code = 300;
    for (int change = 0; change < 3; ++change) {
        std::vector<TnuvRowRef> added;
        for (int i = 0; i < 300; ++i) {
            ++code;
            AppendCliente(*t, {code, "Cliente aggiunto " + std::to_string(code), code / 4.0});
            added.push_back(CurrentRow(*t));
        }
        WriteChange(added, false);
    }
    EXPECT_GT(std::size_t(t->RecordCount()), rowsRoom);
    EXPECT_GT(places.rows.size(), placesRoom);
    EXPECT_GT(places.bytes.size(), bytesRoom);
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
    EXPECT_FALSE(TableFileChange(*t, format, file, places, {row}, 1 << 20)) << "other definitions";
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
    EXPECT_FALSE(TableFileChange(*t, format, file, places, {At(1)}, 1 << 20)) << "places not known";
    SaveWhole();
    AppendCliente(*t, {6, "Sesto", 6});
    EXPECT_FALSE(TableFileChange(*t, format, file, places, {CurrentRow(*t)}, 8)) << "larger than the limit";
    {
        // Offsets are held in 32 bits: the places of a file of 4 GB or more are none.
        TnuvRowPlaces far = places;
        far.SetEnd(TnuvRowPlaces::MostEnd + 1);
        EXPECT_FALSE(TableFileChange(*t, format, file, far, {CurrentRow(*t)}, 1 << 20)) << "a file of 4 GB";
    }
    At(2);
    t->Delete();
    EXPECT_FALSE(TableFileChange(*t, format, file, places, {At(5)}, 1 << 20)) << "a deletion not named";
    // The file holds no row where one was noted (written by another program
    // in as many bytes): nothing of it is copied.
    t = Numbered(5);
    SaveWhole();
    std::string bytes = testsupport::TempDir::read(file);
    bytes[std::size_t(places.rows[3].offset)] = '\x02';
    dir.write("Clienti.DAT", bytes);
    const TnuvRowRef second = At(2);
    t->Edit();
    t->FieldByName("Nome")->SetAsString("Secondo, più lungo");
    t->Post();
    EXPECT_FALSE(TableFileChange(*t, format, file, places, {second}, 1 << 20)) << "no row where noted";
}

} // namespace

// The comparison that spares a rebuilt index its write: the same bytes only,
// whatever block the first difference falls in.
TEST(FileHoldsBytes, OnlyTheSameBytesMatch)
{
    testsupport::TempDir dir;
    std::string bytes(200000, 'a');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + i % 23);
    const std::string file = dir.write("Elenco.DAT", bytes);
    EXPECT_TRUE(FileHoldsBytes(file, bytes));
    const auto changed = [&](std::size_t at) {
        std::string other = bytes;
        other[at] = '!';
        return other;
    };
    for (const std::size_t at : {std::size_t(0), std::size_t(65535), std::size_t(65536), bytes.size() - 1})
        EXPECT_FALSE(FileHoldsBytes(file, changed(at))) << at;
    EXPECT_FALSE(FileHoldsBytes(file, bytes.substr(0, bytes.size() - 1)));
    EXPECT_FALSE(FileHoldsBytes(file, bytes + "a"));
    EXPECT_FALSE(FileHoldsBytes(file, ""));
    EXPECT_TRUE(FileHoldsBytes(dir.write("Vuoto.DAT", ""), ""));
    EXPECT_FALSE(FileHoldsBytes(dir.file("Manca.DAT"), ""));
}

// A whole read of a file keeps the bytes it read as the file's bytes: the
// load from the file notes the same places, head and bytes as a load of the
// same bytes from a stream, and reads the same table; so for the hand-written
// files of every version and for a file of many reading blocks.
TEST_F(TableFileRows, AWholeReadNotesTheFileItRead)
{
    std::vector<std::string> files;
    for (const char* name : {"v100.DAT", "v200.DAT", "v230.DAT", "v249.DAT", "v250.DAT"})
        files.push_back(testsupport::CartellaFixture() + "memtable/" + name);
    t = Numbered(5000);
    t->SaveToFileViaFormat(file, &format);
    files.push_back(file);
    const auto rowsOf = [](TnuvMemTable& table) {
        std::vector<std::string> rows;
        for (table.First(); !table.Eof(); table.Next()) {
            std::string row;
            for (int i = 0; i < table.Fields().Count(); ++i)
                row += (table.Fields()[i]->IsNull() ? "<null>" : table.Fields()[i]->AsString()) + '|';
            rows.push_back(row);
        }
        return rows;
    };
    for (const std::string& path : files) {
        SCOPED_TRACE(path);
        const std::string bytes = testsupport::TempDir::read(path);
        TnuvRowPlaces fromFile, fromStream;
        TnuvMemTable readFile, readStream;
        format.NoteRowPlaces(&fromFile);
        readFile.LoadFromFileViaFormat(path, &format);
        format.NoteRowPlaces(&fromStream);
        rtl::TStringStream stream(bytes);
        readStream.LoadFromStreamViaFormat(stream, &format);
        format.NoteRowPlaces(nullptr);

        ASSERT_TRUE(fromFile.Known());
        EXPECT_EQ(fromFile.bytes.view(), bytes);
        EXPECT_EQ(fromStream.bytes.view(), bytes);
        EXPECT_EQ(fromFile.head, fromStream.head);
        EXPECT_EQ(fromFile.head, bytes.substr(0, fromFile.head.size()));
        EXPECT_EQ(fromFile.end, fromStream.end);
        EXPECT_EQ(fromFile.end, std::int64_t(bytes.size()) - 1);
        ASSERT_EQ(fromFile.rows.size(), fromStream.rows.size());
        ASSERT_EQ(fromFile.rows.size(), std::size_t(readFile.RecordCount()));
        for (std::size_t i = 0; i < fromFile.rows.size(); ++i)
            ASSERT_EQ(fromFile.rows[i].offset, fromStream.rows[i].offset) << i;
        EXPECT_EQ(rowsOf(readFile), rowsOf(readStream));
        // The file's bytes have room for the rows the next saves add.
        EXPECT_GE(fromFile.bytes.capacity(), TnuvRowPlaces::BytesRoom(bytes.size()));
    }
}

// Whatever reads or writes a table file by its path refuses at once, naming
// it, anything at that name but a regular file: nothing waits on a FIFO that
// nobody writes or reads, or on a device, and no link is followed (what it
// names, outside the folder, stays as it was). Nothing at the name is told
// apart from what is no file.
TEST(TableFileRowsFiles, SoloUnFileNormaleEAperto)
{
    testsupport::TempDir dir;
    const std::string fuori = dir.write("fuori/Clienti.DAT", "di un'altra cartella");
    struct Strano {
        const char* nome;
        std::function<void(const std::string&)> crea;
    };
    std::vector<Strano> strani = {
        {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0666), 0); }},
        {"cartella", [](const std::string& p) { std::filesystem::create_directory(p); }},
        {"collegamento a un FIFO", [&](const std::string& p) {
             ASSERT_EQ(::mkfifo((p + ".fifo").c_str(), 0666), 0);
             std::filesystem::create_symlink(p + ".fifo", p);
         }},
        {"collegamento a un file fuori dalla cartella",
         [&](const std::string& p) { std::filesystem::create_symlink(fuori, p); }},
    };
    // A device (the null one, which any open would take): only root makes one.
    if (::geteuid() == 0)
        strani.push_back({"dispositivo", [](const std::string& p) {
                              ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
                          }});
    struct Uso {
        const char* nome;
        std::function<void(const std::string&)> apri;
    };
    const Uso usi[] = {
        {"ReadFileBytes", [](const std::string& f) { ReadFileBytes(f, 0, 1); }},
        {"FileHoldsBytes", [](const std::string& f) { FileHoldsBytes(f, "x"); }},
        {"WriteFileTail", [](const std::string& f) { WriteFileTail(f, 0, "x"); }},
        {"WriteFileBytes", [](const std::string& f) { WriteFileBytes(f, 0, "x"); }},
        {"FileSharedPrefix", [](const std::string& f) { FileSharedPrefix(f, "x"); }},
        {"TFileStream lettura", [](const std::string& f) { rtl::TFileStream s(f, rtl::fmOpenRead); }},
        {"TFileStream scrittura", [](const std::string& f) { rtl::TFileStream s(f, rtl::fmOpenWrite); }},
        {"TFileStream nuovo", [](const std::string& f) { rtl::TFileStream s(f, rtl::fmCreate); }},
        {"RegularFileExists", [](const std::string& f) { rtl::RegularFileExists(f); }},
    };
    // A test that waits on an open fails here instead of hanging.
    ::alarm(60);
    int n = 0;
    for (const Strano& s : strani)
        for (const Uso& u : usi) {
            SCOPED_TRACE(std::string(s.nome) + ", " + u.nome);
            const std::string file = dir.file("Clienti" + std::to_string(n++) + ".DAT");
            s.crea(file);
            try {
                u.apri(file);
                ADD_FAILURE() << "opened";
            } catch (const rtl::EFOpenError& e) {
                EXPECT_EQ(e.Message(), "Il file \"" + file +
                                           "\" non è un file normale (è una cartella, un collegamento o un file "
                                           "speciale): eliminarlo o rinominarlo e riprovare.");
            }
        }
    ::alarm(0);
    EXPECT_EQ(testsupport::TempDir::read(fuori), "di un'altra cartella");
    EXPECT_FALSE(rtl::RegularFileExists(dir.file("manca.DAT")));
    EXPECT_FALSE(rtl::RegularFileExists(dir.file("manca/Clienti.DAT")));
    EXPECT_TRUE(rtl::RegularFileExists(fuori));
}
