// A memory table saved and loaded through a format: files replaced or added
// to, a missing file or a missing format refused with the table unchanged, the
// rows as comma text and as one byte-array value, and the persistent copy with
// its backup.
#include "MemTableFixture.h"

#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/TnuvStreamFormatSteps.h"
#include "memtable/formats/TnuvCSVStreamFormat.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace memtable;
using namespace memtable::testing;

// Two saves of the same two rows must give the same size, so a plain save replaces the file; the
// third save grows it only because sfSaveAppend is now in the format's sfAppend set.
TEST(TnuvMemTableStreaming, FileSaveReplacesOrAppends)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("Clienti.csv");
    auto t = Numbered(2);
    TnuvCSVStreamFormat csv;
    t->SaveToFileViaFormat(file, &csv);
    // The size of one save of two rows, which both later checks compare against.
    auto once = std::filesystem::file_size(file);
    t->SaveToFileViaFormat(file, &csv);
    EXPECT_EQ(std::filesystem::file_size(file), once) << "replaced";
    // Appending is set on the format object rather than passed to the call, so the same
    // SaveToFileViaFormat call now adds to the end of the file.
    csv.sfAppend.Include(sfSaveAppend);
    t->SaveToFileViaFormat(file, &csv);
    EXPECT_GT(std::filesystem::file_size(file), once) << "added to its end";
}

TEST(TnuvMemTableStreaming, RefusalsKeepTheRows)
{
    testsupport::TempDir dir;
    auto t = Numbered(3);
    TnuvBinaryStreamFormat binary;
    // Loading a file that does not exist throws EFOpenError, and the next line checks that the
    // three rows are still there.
    EXPECT_THROW(t->LoadFromFileViaFormat(dir.file("manca.DAT"), &binary), rtl::EFOpenError);
    EXPECT_EQ(t->RecordCount(), 3);
    try {
        // No format has been set on the table, so this throws EMemTableError with exactly this
        // message; FAIL is reached only if nothing is thrown.
        t->SaveToFile(dir.file("x.DAT"));
        FAIL();
    } catch (const rtl::EMemTableError& e) {
        EXPECT_STREQ(e.what(), "No format specified.");
    }
    EXPECT_EQ(t->RecordCount(), 3);
    // Saving a closed table throws EDatabaseError before any file is made, which is why x.DAT must
    // still be absent afterwards.
    t->Close();
    EXPECT_THROW(t->SaveToFileViaFormat(dir.file("x.DAT"), &binary), rtl::EDatabaseError);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.DAT")));
}

TEST(TnuvMemTableStreaming, CommaTextAndAllDataRoundTrip)
{
    auto t = Numbered(3);
    TnuvCSVStreamFormat csv;
    TnuvBinaryStreamFormat binary;
    // CommaText and AllData each use their own format object, and both must be set before the text
    // or the data is read or written.
    t->SetCommaTextFormat(&csv);
    t->SetAllDataFormat(&binary);
    std::string text = t->CommaText();
    db::Variant data = t->AllData();
    // AllData packs the whole table into one byte-array variant.
    ASSERT_EQ(data.Type(), db::varBytes);

    auto copy = Clienti();
    copy->SetCommaTextFormat(&csv);
    copy->SetAllDataFormat(&binary);
    // A row added before each load shows that the load replaces the rows rather than adding to
    // them: afterwards the names are exactly N1,N2,N3, with no "da togliere".
    AppendCliente(*copy, {9, "da togliere"});
    copy->SetCommaText(text);
    EXPECT_EQ(Column(*copy, "Nome"), "N1,N2,N3");
    AppendCliente(*copy, {9, "da togliere"});
    copy->SetAllData(data);
    EXPECT_EQ(Column(*copy, "Nome"), "N1,N2,N3");
    copy->Close();
    // A closed table gives an empty variant for AllData.
    EXPECT_TRUE(copy->AllData().IsEmpty());
}

TEST(TnuvMemTableStreaming, PersistentCopyWithBackup)
{
    testsupport::TempDir dir;
    const std::string file = dir.file("Persistente.DAT");
    TnuvBinaryStreamFormat binary;
    {
        // With persistence on and no backup asked for, closing writes the file and leaves no
        // Persistente.$$$ beside it.
        auto t = Numbered(2);
        t->SetPersistentFormat(&binary);
        t->SetPersistentFile(file);
        t->SetPersistent(true);
        t->Close();
    }
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Persistente.$$$")));
    TnuvMemTable t;
    DefineClienti(t);
    t.SetPersistentFormat(&binary);
    t.SetPersistentFile(file);
    t.SetPersistent(true);
    t.SetPersistentBackup(true);
    t.SetPersistentBackupExt(".bak");
    // With persistence on, opening loads the two rows saved by the first table.
    t.Open();
    EXPECT_EQ(Column(t, "Nome"), "N1,N2");
    AppendCliente(t, {3, "N3"});
    // With backup on and the .bak extension, this close writes Persistente.bak beside the file.
    t.Close();
    EXPECT_TRUE(std::filesystem::exists(dir.file("Persistente.bak")));
    // Reopening reads the three rows that this close saved.
    t.Open();
    EXPECT_EQ(t.RecordCount(), 3);
}

TEST(TnuvMemTableStreaming, FailedSaveLeavesTheFileAsItWas)
{
    testsupport::TempDir dir;
    // The file starts with known text, so a failed save can be checked to leave it unchanged.
    const std::string file = dir.write("Clienti.DAT", "contenuto di prima");
    auto t = Numbered(2);
    TnuvBinaryStreamFormat binary;
    // OnSave is given the storage type; throwing from it makes the save fail partway, and the
    // lambda also checks that the save was to a file.
    t->OnSave = [](TnuvCustomMemTable&, TnuvMemTableStorageType type, rtl::TStream*) {
        EXPECT_EQ(type, TnuvMemTableStorageType::mtstFile);
        throw rtl::EWriteError("Stream write error");
    };
    EXPECT_THROW(t->SaveToFileViaFormat(file, &binary), rtl::EWriteError);
    EXPECT_EQ(testsupport::TempDir::read(file), "contenuto di prima");
    // Only the original file may remain in the directory, so no temporary file is left from the
    // failed write.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST(TnuvMemTableStreaming, FailedPersistentWriteIsReportedAndTheTableStillGoes)
{
    // A format whose SaveTable always throws, so the persistent save on close fails; its load
    // steps do nothing.
    struct FailingFormat : TnuvStreamFormatSteps {
        bool SaveAppends() const override { return false; }
        void SaveTable(TnuvCustomMemTable&, rtl::TStream&) override { throw rtl::EWriteError("Stream write error"); }
        void LoadTable(TnuvCustomMemTable&, rtl::TStream&) override {}
        void LoadTableFile(TnuvCustomMemTable&, const std::string&) override {}
    } failing;
    testsupport::TempDir dir;
    const std::string file = dir.write("Persistente.DAT", "copia buona");
    int reported = 0;
    // The handler counts the exceptions reported to the application; it is reset to nullptr once
    // the table is gone.
    db::TDataSet::SetApplicationExceptionHandler([&](std::exception_ptr) { ++reported; });
    {
        auto t = Numbered(2);
        t->SetPersistentFormat(&failing);
        t->SetPersistentFile(file);
        t->SetPersistent(true);
        // Close rethrows the write error and leaves the table active with its rows.
        EXPECT_THROW(t->Close(), rtl::EWriteError);
        EXPECT_TRUE(t->Active()) << "a close that could not save keeps the rows";
    }
    db::TDataSet::SetApplicationExceptionHandler(nullptr);
    // Across the throwing Close and the destruction of the still-active table at the end of the
    // scope, the handler must be called exactly once.
    EXPECT_EQ(reported, 1);
    // The good copy on disk is untouched by the failed saves.
    EXPECT_EQ(testsupport::TempDir::read(file), "copia buona");
}
