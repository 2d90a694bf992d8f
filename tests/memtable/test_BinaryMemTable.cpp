// The table file through the memory table itself: its save gives the bytes of
// the hand-made file, its load gives back the rows, a load after a save gives
// the same bytes again, and a damaged file leaves the table as it was.
#include "TableFileBytes.h"

#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"

#include "platform/db/BlobField.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

using namespace memtable;
using namespace memtable::testing;

namespace {

// The same fields, sizes and unique index as EveryTypeFile, so a save can be compared byte for
// byte.
void Define(TnuvMemTable& t)
{
    t.FieldDefs().Add("Descrizione", db::ftString, 1024);
    t.FieldDefs().Add("Ivato", db::ftBoolean);
    t.FieldDefs().Add("Prezzo", db::ftFloat);
    t.FieldDefs().Add("Numero", db::ftInteger);
    t.FieldDefs().Add("Data", db::ftDate);
    t.FieldDefs().Add("Ora", db::ftTime);
    t.FieldDefs().Add("Creato", db::ftDateTime);
    t.FieldDefs().Add("Note", db::ftMemo);
    t.IndexDefs().Add("PerNumero", "Numero", {db::ixUnique});
    t.CreateTable();
    t.Open();
}

void Fill(TnuvMemTable& t)
{
    t.Append();
    // The text is given in UTF-8, while the hand-made file holds the single byte \xE8, so the
    // bytes of a save match only when it converts.
    t.FieldByName("Descrizione")->SetAsString("Caff\xC3\xA8 d'orzo");
    t.FieldByName("Ivato")->SetAsBoolean(true);
    t.FieldByName("Prezzo")->SetAsFloat(12.3456);
    t.FieldByName("Numero")->SetAsInteger(70000);
    t.FieldByName("Data")->SetAsDateTime(40545);
    t.FieldByName("Ora")->SetAsDateTime(0.5);
    t.FieldByName("Creato")->SetAsDateTime(40545.75);
    // The memo gets kMemo's raw bytes: 300 'm' and \xE8.
    static_cast<db::TBlobField&>(*t.FieldByName("Note")).SetAsBytes({kMemo.begin(), kMemo.end()});
    t.Post();
    // The second row leaves Descrizione, Prezzo, Data, Creato and Note null; Ora gets 0, so it has
    // a value of zero, as in the file's second row.
    t.Append();
    t.FieldByName("Numero")->SetAsInteger(-5);
    t.FieldByName("Ivato")->SetAsBoolean(false);
    t.FieldByName("Ora")->SetAsDateTime(0);
    t.Post();
}

std::string Saved(TnuvMemTable& t)
{
    TnuvBinaryStreamFormat format;
    rtl::TMemoryStream stream;
    t.SaveToStreamViaFormat(stream, &format);
    // The bytes written by the binary format, taken straight from the memory stream.
    return std::string(stream.Memory(), std::size_t(stream.Size()));
}

} // namespace

TEST(BinaryMemTable, SaveLoadSaveGivesTheHandMadeBytes)
{
    TnuvMemTable t;
    Define(t);
    Fill(t);
    const std::string expected = EveryTypeFile();
    ASSERT_EQ(Saved(t), expected);

    TnuvMemTable loaded;
    TnuvBinaryStreamFormat format;
    int loads = 0;
    // Counts every OnAfterLoad call during the load.
    format.OnAfterLoad = [&](TnuvCustomStreamFormat&) { ++loads; };
    rtl::TStringStream stream(expected);
    loaded.LoadFromStreamViaFormat(stream, &format);
    EXPECT_EQ(loads, 1); // the check of the stream before the load is not a load of its own
    ASSERT_TRUE(loaded.Active());
    EXPECT_EQ(loaded.RecordCount(), 2);
    loaded.First();
    EXPECT_EQ(loaded.FieldByName("Descrizione")->AsString(), "Caff\xC3\xA8 d'orzo");
    EXPECT_EQ(loaded.FieldByName("Prezzo")->AsFloat(), 12.3456);
    EXPECT_EQ(loaded.FieldByName("Creato")->AsDateTime(), 40545.75);
    // 300 'm' plus "è", which is two bytes in UTF-8, gives 302.
    EXPECT_EQ(loaded.FieldByName("Note")->AsString().size(), 302u); // "è" is two bytes in UTF-8
    loaded.Next();
    EXPECT_TRUE(loaded.FieldByName("Descrizione")->IsNull());
    EXPECT_FALSE(loaded.FieldByName("Ora")->IsNull());
    // Saving the loaded table gives the hand-made bytes again.
    EXPECT_EQ(Saved(loaded), expected);
}

TEST(BinaryMemTable, DamagedFileLeavesTableAndFileAsTheyWere)
{
    testsupport::TempDir dir;
    TnuvMemTable t;
    Define(t);
    Fill(t);
    const std::string before = Saved(t);
    // Cutting the last 40 bytes ends the file inside the row list.
    std::string broken = before.substr(0, before.size() - 40);
    const std::string file = dir.write("Articoli.DAT", broken);
    TnuvBinaryStreamFormat format;
    try {
        t.LoadFromFileViaFormat(file, &format);
        ADD_FAILURE() << "loaded";
    } catch (const rtl::EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }
    // After the failed load the file on disk is unchanged, and the table is still browsing, with
    // both rows and the same saved bytes.
    EXPECT_EQ(testsupport::TempDir::read(file), broken);
    EXPECT_EQ(t.State(), db::dsBrowse);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_EQ(Saved(t), before);
}

TEST(BinaryMemTable, FailedSaveKeepsTheOldFile)
{
    testsupport::TempDir dir;
    const std::string file = dir.write("Clienti.DAT", "previous contents");
    TnuvMemTable t;
    Define(t);
    Fill(t);
    TnuvBinaryStreamFormat format;
    // Throwing while a record is saved breaks off the save partway.
    t.OnSaveRecord = [](TnuvCustomMemTable&, bool&) { throw rtl::EWriteError("Stream write error"); };
    EXPECT_THROW(t.SaveToFileViaFormat(file, &format), rtl::EWriteError);
    EXPECT_EQ(testsupport::TempDir::read(file), "previous contents");
    EXPECT_EQ(t.State(), db::dsBrowse);

    t.OnSaveRecord = nullptr;
    // The same save without the throwing handler writes the whole hand-made file in place of the
    // old contents.
    t.SaveToFileViaFormat(file, &format);
    EXPECT_EQ(testsupport::TempDir::read(file), EveryTypeFile());
}

// A file without index definitions keeps the table's indexes; when one names
// a field the file lacks, the refusal says which, and the table stays.
TEST(BinaryMemTable, TableIndexOnAFieldTheFileLacksIsNamed)
{
    TnuvMemTable t;
    t.FieldDefs().Add("Cliente", db::ftString, 10);
    t.IndexDefs().Add("PerCliente", "Cliente", {});
    t.CreateTable();
    t.Open();
    // A file with one String field, Nome, then an empty index list and an empty row list; the
    // table's index PerCliente is on Cliente, a field the file lacks.
    const std::string file = Header251() + ListBegin + FieldDef("Nome", "String", 64, 64) + ListEnd + ListBegin +
                             ListEnd + ListBegin + ListEnd;
    TnuvBinaryStreamFormat format;
    rtl::TStringStream stream(file);
    try {
        t.LoadFromStreamViaFormat(stream, &format);
        ADD_FAILURE() << "loaded";
    } catch (const rtl::Exception& e) {
        EXPECT_NE(e.Message().find("Cliente"), std::string::npos) << e.Message();
    }
    // The refused load leaves the table with its own single field, Cliente.
    ASSERT_EQ(t.FieldCount(), 1);
    EXPECT_EQ(t.Fields()[0]->FieldName(), "Cliente");
}
