// The table file format: the exact bytes of what we write, checked against files
// assembled by hand from the format's description; loading those files back;
// the flags that choose rows and fields; older file versions; and damaged files,
// which must fail with the filer's or the engine's message and leave the table
// and the file as they were.
#include "StreamFormatTestTable.h"
#include "TableFileBytes.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvTableFile.h"
#include "memtable/formats/TnuvTableFileRows.h"

#include "platform/db/BlobField.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <random>

using namespace memtable;
using namespace memtable::testing;

namespace {

// Saves through the given format into a memory stream and copies the written bytes out before the
// stream is destroyed; taking the format lets a test set its flags before the save.
std::string SaveBytes(FormatTestTable& table, TnuvBinaryStreamFormat& format)
{
    rtl::TMemoryStream stream;
    format.SaveTo(table, stream);
    return std::string(stream.Memory(), std::size_t(stream.Size()));
}

// Saves with a format left at its default flags.
std::string SaveBytes(FormatTestTable& table)
{
    TnuvBinaryStreamFormat format;
    return SaveBytes(table, format);
}

// Loads with a fresh default format, reading the bytes through a string stream, so each call
// starts with no flags left over from an earlier save or load.
void Load(FormatTestTable& table, const std::string& bytes)
{
    TnuvBinaryStreamFormat format;
    rtl::TStringStream stream(bytes);
    LoadTableFromStream(table, format, stream);
}

// Fixtures are looked up under the "memtable/" folder of the build's fixture directory; an
// unreadable fixture shows up as empty bytes, which the version test asserts against.
std::string ReadFixture(const std::string& name)
{
    return testsupport::TempDir::read(testsupport::CartellaFixture() + "memtable/" + name);
}

// The single-field table of the format's own example.
std::string NomeDef() { return FieldDef("Nome", "String", 64, 64); }

// One String field of size 64, so that an empty saved table matches NomeDef() byte for byte.
void MakeNomeTable(FormatTestTable& t)
{
    t.Define("Nome", db::ftString, 64);
    t.Open();
}

// One table with every field type the program's tables use.
void MakeEveryTypeTable(FormatTestTable& t)
{
    t.Define("Descrizione", db::ftString, 1024);
    t.Define("Ivato", db::ftBoolean);
    t.Define("Prezzo", db::ftFloat);
    t.Define("Numero", db::ftInteger);
    t.Define("Data", db::ftDate);
    t.Define("Ora", db::ftTime);
    t.Define("Creato", db::ftDateTime);
    t.Define("Note", db::ftMemo);
    // The unique index goes into the file's second list, and the reload checks that it comes back
    // with ixUnique.
    t.IndexDefs().Add("PerNumero", "Numero", {db::ixUnique});
    t.Open();
}

// Two rows: the first sets every field, and the second sets only three fields, so the others must
// be written and read back as null.
void FillEveryType(FormatTestTable& t)
{
    t.AddRow([](FormatTestTable& r) {
        r.FieldByName("Descrizione")->SetAsString("Caff\xC3\xA8 d'orzo"); // UTF-8 in, Windows-1252 stored
        r.FieldByName("Ivato")->SetAsBoolean(true);
        r.FieldByName("Prezzo")->SetAsFloat(12.3456);
        r.FieldByName("Numero")->SetAsInteger(70000);
        r.FieldByName("Data")->SetAsDateTime(40545); // 02/01/2011
        r.FieldByName("Ora")->SetAsDateTime(0.5);
        r.FieldByName("Creato")->SetAsDateTime(40545.75);
        // SetAsBytes is called on the blob field type, so the memo field is cast to TBlobField to
        // store the raw bytes of kMemo.
        static_cast<db::TBlobField&>(*r.FieldByName("Note")).SetAsBytes({kMemo.begin(), kMemo.end()});
    });
    t.AddRow([](FormatTestTable& r) {
        r.FieldByName("Numero")->SetAsInteger(-5);
        r.FieldByName("Ivato")->SetAsBoolean(false);
        r.FieldByName("Ora")->SetAsDateTime(0); // midnight: a value, not null
    });
}

} // namespace

TEST(BinaryStreamFormat, WritesTheDocumentedBytes)
{
    FormatTestTable t;
    MakeNomeTable(t);
    // By the expected bytes, a file is the header followed by three lists in this order: field
    // definitions, index definitions, rows; an empty table still writes the last two lists, each
    // opened and closed.
    const std::string empty = Header251() + ListBegin + NomeDef() + ListEnd + ListBegin + ListEnd + ListBegin + ListEnd;
    EXPECT_EQ(SaveBytes(t), empty);
    // Spelled out once: "TPF0", 03 FB 00, 01, 06 04 "Nome", 06 06 "String", 02 40, ...
    static const char spelled[] = "TPF0\x03\xFB\x00\x01\x06\x04Nome\x06\x06String\x02\x40\x06\x04Nome\x06\x00"
                                  "\x02\x40\x08\x08\x06\x04" "Data\x06\x00\x00\x01\x00\x01\x00";
    // The literal is split before "Data" because 'D' and 'a' are hex digits and would otherwise be
    // read into the \x04 escape; sizeof - 1 drops only the terminating NUL, and the length-taking
    // constructor keeps the embedded \x00 bytes that a C-string constructor would stop at.
    EXPECT_EQ(empty, std::string(spelled, sizeof spelled - 1));

    // The first row leaves Nome null; by the expected bytes a null field is just True after the
    // status, while a value is False followed by the value.
    t.AddRow([](FormatTestTable&) {});
    t.AddRow([](FormatTestTable& r) { r.FieldByName("Nome")->SetAsString("AB"); });
    const std::string rows = ListBegin + Status(0) + True + ListEnd + ListBegin + Status(0) + False + Str("AB") + ListEnd;
    EXPECT_EQ(SaveBytes(t), Header251() + ListBegin + NomeDef() + ListEnd + ListBegin + ListEnd + ListBegin + rows +
                                ListEnd);
}

TEST(BinaryStreamFormat, EveryProgramFieldTypeMatchesTheHandMadeFile)
{
    FormatTestTable t;
    MakeEveryTypeTable(t);
    FillEveryType(t);
    const std::string expected = EveryTypeFile();
    // ASSERT rather than EXPECT, because the load below must only run on bytes already known to
    // match the hand-made file.
    ASSERT_EQ(SaveBytes(t), expected);

    FormatTestTable loaded;
    Load(loaded, expected);
    // Asserted so that the At(1, ...) reads below cannot run past a short table.
    ASSERT_EQ(loaded.Rows(), 2);
    EXPECT_EQ(loaded.At(0, "Descrizione").AsString(), "Caff\xC3\xA8 d'orzo");
    EXPECT_TRUE(loaded.At(0, "Ivato").AsBoolean());
    // Exact equality: the float must come back without any loss of digits.
    EXPECT_EQ(loaded.At(0, "Prezzo").AsFloat(), 12.3456);
    EXPECT_EQ(loaded.At(0, "Numero").AsInteger(), 70000);
    EXPECT_EQ(loaded.At(0, "Data").AsDateTime(), 40545);
    EXPECT_EQ(loaded.At(0, "Creato").AsDateTime(), 40545.75);
    EXPECT_EQ(static_cast<db::TBlobField&>(loaded.At(0, "Note")).AsBytes(),
              std::vector<std::uint8_t>(kMemo.begin(), kMemo.end()));
    // Row 1 never set Descrizione, so it must load as null and not as an empty string.
    EXPECT_TRUE(loaded.At(1, "Descrizione").IsNull());
    // Ora was set to 0 on row 1: the zero time has to stay a value, unlike a zero Date.
    EXPECT_FALSE(loaded.At(1, "Ora").IsNull());
    EXPECT_EQ(loaded.At(1, "Ora").AsDateTime(), 0);
    ASSERT_EQ(loaded.IndexDefs().Count(), 1);
    EXPECT_TRUE(loaded.IndexDefs()[0].Options.Contains(db::ixUnique));
    // Saved again, the file is the same bytes.
    EXPECT_EQ(SaveBytes(loaded), expected);
}

TEST(BinaryStreamFormat, ValuesOfOtherTypes)
{
    // Currency keeps four decimals exactly; a primary unique index comes back unique only.
    FormatTestTable t;
    t.Define("Importo", db::ftCurrency);
    t.Define("Piccolo", db::ftSmallint);
    t.IndexDefs().Add("Chiave", "Piccolo", {db::ixPrimary, db::ixUnique});
    t.Open();
    t.AddRow([](FormatTestTable& r) {
        r.FieldByName("Importo")->SetAsCurrency(12.3456L);
        r.FieldByName("Piccolo")->SetAsInteger(-300);
    });
    const std::string bytes = SaveBytes(t);
    // The currency value is written as a long double Float; find() only checks that those bytes
    // occur somewhere in the file, not where they sit.
    EXPECT_NE(bytes.find(Float(static_cast<long double>(12.3456))), std::string::npos);
    EXPECT_NE(bytes.find(Int(-300)), std::string::npos);
    FormatTestTable loaded;
    Load(loaded, bytes);
    // Compared as double, since 12.3456 must survive the currency's four fixed decimals unchanged.
    EXPECT_EQ(double(loaded.At(0, "Importo").AsCurrency()), 12.3456);
    const db::TIndexOptions options = loaded.IndexDefs()[0].Options;
    EXPECT_TRUE(options.Contains(db::ixUnique));
    // ixPrimary was set on save but must not come back, while ixUnique does.
    EXPECT_FALSE(options.Contains(db::ixPrimary));
}

TEST(BinaryStreamFormat, RowSelectionByStatusAndFlags)
{
    FormatTestTable t;
    t.Define("N", db::ftInteger);
    t.Open();
    // Adds a row with N = n and puts it straight into the given update status.
    auto row = [&](int n, db::TUpdateStatus s) {
        t.AddRow([n](FormatTestTable& r) { r.FieldByName("N")->SetAsInteger(n); }, s);
    };
    row(1, db::usUnmodified);
    row(2, db::usModified);
    row(3, db::usDeleted); // no older version: written when the status filter shows it
    // A row inserted then deleted since the check point: never written unless asked.
    row(4, db::usDeleted);
    // References()[3] is the row with N = 4 in the current index; giving it an older version
    // marked usInserted makes it a row inserted and then deleted since the check point.
    TnuvRecord* deleted = t.CurrentIndex()->References()[3];
    deleted->OlderVersion = t.Common()._InternalAllocRecord();
    deleted->OlderVersion->UpdateStatus = db::usInserted;

    // Saves with f, loads into a fresh table and joins the N values, so "12" means that only the
    // rows with N = 1 and 2 were written.
    auto savedNumbers = [&](TnuvBinaryStreamFormat& f) {
        FormatTestTable loaded;
        Load(loaded, SaveBytes(t, f));
        std::string s;
        for (int i = 0; i < loaded.Rows(); ++i)
            s += std::to_string(loaded.At(i, "N").AsInteger());
        return s;
    };
    TnuvBinaryStreamFormat format;
    EXPECT_EQ(savedNumbers(format), "12"); // empty status filter: deleted rows stay out
    // With this status filter row 3, which is deleted and has no older version, is written; row 4
    // still stays out.
    t.statusFilter = "0123";
    EXPECT_EQ(savedNumbers(format), "123");
    // sfSaveDontFilterDeltas lets the inserted-then-deleted row 4 through as well.
    format.sfDontFilterDeltas = {sfSaveDontFilterDeltas};
    EXPECT_EQ(savedNumbers(format), "1234");
    format.sfData = {};
    // Only the source table's saveCount is checked here; the bytes are discarded.
    SaveBytes(t, format);
    EXPECT_EQ(t.saveCount, 3); // without sfSaveData only changed rows (and no data fields)
    // Data flags are restored so that the delta save below carries field values again.
    format.sfData = {sfSaveData, sfLoadData};

    // The older version of row 4 goes with it under sfSaveDeltas and comes back linked.
    format.sfDeltas = {sfSaveDeltas};
    FormatTestTable loaded;
    Load(loaded, SaveBytes(t, format));
    // Records() holds the records in the order they were loaded, so index 3 is the row with N = 4.
    TnuvRecord* r4 = loaded.Common().Records()[3];
    EXPECT_EQ(r4->UpdateStatus, db::usDeleted);
    ASSERT_NE(r4->OlderVersion, nullptr);
    EXPECT_EQ(r4->OlderVersion->UpdateStatus, db::usInserted);
    // Two deleted rows: row 3 and row 4, which both came back with usDeleted.
    EXPECT_EQ(loaded.Common().GetDeletedRecordsCount(), 2);
}

TEST(BinaryStreamFormat, LimitsAndRefusedRows)
{
    FormatTestTable t;
    t.Define("N", db::ftInteger);
    t.Open();
    for (int i = 0; i < 5; ++i)
        t.AddRow([i](FormatTestTable& r) { r.FieldByName("N")->SetAsInteger(i); });
    const std::string bytes = SaveBytes(t);

    FormatTestTable limited;
    // With loadLimit 2, only the first two of the five saved rows are loaded, and the table must
    // report that the load was incomplete.
    limited.loadLimit = 2;
    TnuvBinaryStreamFormat format;
    rtl::TStringStream stream(bytes);
    // LoadFrom is called on the format directly, so that the same format object is reused for both
    // loads.
    format.LoadFrom(limited, stream);
    EXPECT_EQ(limited.Rows(), 2);
    EXPECT_FALSE(limited.loadedCompletely);

    FormatTestTable refusing;
    int seen = 0;
    // The handler accepts every second row: seen takes the values 1 to 5, so only the rows with N
    // = 1 and N = 3 are kept, and At(1) reads 3.
    refusing.OnLoadRecord = [&](bool& accept) { accept = ++seen % 2 == 0; };
    rtl::TStringStream again(bytes);
    format.LoadFrom(refusing, again);
    EXPECT_EQ(refusing.Rows(), 2);
    EXPECT_EQ(refusing.Common().Records().size(), 2u); // refused rows left nothing behind
    EXPECT_EQ(refusing.At(1, "N").AsInteger(), 3);
    // Record IDs are given to accepted rows only: the second kept row gets 1, although it was the
    // fourth row read.
    EXPECT_EQ(refusing.CurrentIndex()->References()[1]->UniqueRecordID, 1);

    // The limit is set on the saving table, so only three rows are written and t, not the loading
    // table, reports the save as incomplete.
    t.saveLimit = 3;
    FormatTestTable partial;
    Load(partial, SaveBytes(t));
    EXPECT_EQ(partial.Rows(), 3);
    EXPECT_FALSE(t.savedCompletely);
}

TEST(BinaryStreamFormat, OlderFileVersionsLoad)
{
    // Fixtures written by hand: fields Nome (String 20), N (Integer), D (Date);
    // rows ("Rossi", 7, 02/01/2011) and ("", 0, no date).
    for (const char* name : {"v100.DAT", "v200.DAT", "v230.DAT", "v249.DAT", "v250.DAT"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadFixture(name);
        ASSERT_FALSE(bytes.empty());
        FormatTestTable t;
        Load(t, bytes);
        ASSERT_EQ(t.Rows(), 2);
        EXPECT_EQ(t.At(0, "Nome").AsString(), "Rossi");
        EXPECT_EQ(t.At(0, "N").AsInteger(), 7);
        EXPECT_EQ(t.At(0, "D").AsDateTime(), 40545);
        EXPECT_TRUE(t.At(1, "D").IsNull());
        // Rows read from any of these versions load as unmodified.
        EXPECT_EQ(t.CurrentIndex()->References()[0]->UpdateStatus, db::usUnmodified);
        // Saved again, an old file becomes a current one with the same content.
        FormatTestTable again;
        Load(again, SaveBytes(t));
        EXPECT_EQ(again.At(0, "Nome").AsString(), "Rossi");
        EXPECT_EQ(again.At(1, "N").AsInteger(), 0);
    }
}

// Field names, labels, edit masks and index definitions are Windows-1252 in
// the file and UTF-8 in memory; a text the code page cannot hold is refused
// before anything is written.
TEST(BinaryStreamFormat, DefinitionTextsAreWindows1252InTheFile)
{
    // The name, label, edit mask and index texts hold single bytes above 0x7F, as Windows-1252
    // stores them; the expectations below are UTF-8 literals.
    const std::string def = Str("Quantit\xE0") + Str("Float") + Int(0) + Str("Quantit\xE0 \x80") + Str("#,##0.\xB0") +
                            Int(10) + False + False + Str("Data") + Str("");
    const std::string file = Header251() + ListBegin + def + ListEnd + ListBegin + Str("PerQuantit\xE0") +
                             Str("Quantit\xE0") + Str("PerQuantit\xE0") + False + False + False + False + ListEnd +
                             ListBegin + ListEnd;
    FormatTestTable t;
    Load(t, file);
    ASSERT_EQ(t.Fields().Count(), 1);
    const db::TField& f = *t.Fields()[0];
    EXPECT_EQ(f.FieldName(), "Quantità");
    EXPECT_EQ(f.DisplayName(), "Quantità €");
    EXPECT_EQ(f.EditMask(), "#,##0.°");
    ASSERT_EQ(t.IndexDefs().Count(), 1);
    EXPECT_EQ(t.IndexDefs()[0].Name, "PerQuantità");
    EXPECT_EQ(t.IndexDefs()[0].Fields, "Quantità");
    // Saving again gives back the exact file, so these texts convert both ways without change.
    EXPECT_EQ(SaveBytes(t), file);

    // Ω has no Windows-1252 byte, so this label cannot be written.
    t.Fields()[0]->SetDisplayLabel("Quantità Ω");
    rtl::TMemoryStream stream;
    // The stream already holds "prima", and sfSaveAppend writes after it; after the refusal the
    // stream must still hold exactly "prima", so the text check comes before any byte is written.
    stream.WriteBuffer(std::string("prima"));
    TnuvBinaryStreamFormat format;
    format.sfAppend = {sfSaveAppend};
    EXPECT_THROW(format.SaveTo(t, stream), rtl::EMemTableError);
    EXPECT_EQ(std::string(stream.Memory(), std::size_t(stream.Size())), "prima");
}

// A Date or DateTime of 0 is empty in every version (the earlier program's
// empty due dates); a Time of 0 is midnight from version 249 on.
TEST(BinaryStreamFormat, ZeroDatesAreEmptyAndZeroTimeIsMidnight)
{
    // All three fields hold a Float of 0 with the False that marks a present value: the Date and
    // DateTime must load as null, and the Time must load as midnight.
    const std::string file = Header251() + ListBegin + FieldDef("Scadenza", "Date", 0, 10) +
                             FieldDef("Creato", "DateTime", 0, 18) + FieldDef("Ora", "Time", 0, 10) + ListEnd +
                             ListBegin + ListEnd + ListBegin + ListBegin + Status(0) + False + Float(0) + False +
                             Float(0) + False + Float(0) + ListEnd + ListEnd;
    FormatTestTable t;
    Load(t, file);
    ASSERT_EQ(t.Rows(), 1);
    EXPECT_TRUE(t.At(0, "Scadenza").IsNull());
    EXPECT_TRUE(t.At(0, "Creato").IsNull());
    EXPECT_FALSE(t.At(0, "Ora").IsNull());
    EXPECT_EQ(t.At(0, "Ora").AsDateTime(), 0);
}

TEST(BinaryStreamFormat, DamagedFilesFailCleanlyAndLeaveTheTable)
{
    // A valid file with one row, which the cut and signature cases start from.
    const std::string good = Header251() + ListBegin + NomeDef() + ListEnd + ListBegin + ListEnd + ListBegin +
                             ListBegin + Status(0) + False + Str("AB") + ListEnd + ListEnd;
    // One more field definition than the engine's limit named in the expected message.
    std::string tooMany = Header251() + ListBegin;
    for (int i = 0; i < 257; ++i)
        tooMany += FieldDef("F" + std::to_string(i), "Integer", 0, 10);
    tooMany += ListEnd + ListBegin + ListEnd + ListBegin + ListEnd;
    // A unique index on Nome and two rows that both hold "A", so the index check fails while the
    // rows load.
    const std::string duplicate = Header251() + ListBegin + NomeDef() + ListEnd + ListBegin + Str("U") + Str("Nome") +
                                  Str("U") + False + False + False + True + ListEnd + ListBegin + ListBegin +
                                  Status(0) + False + Str("A") + ListEnd + ListBegin + Status(0) + False + Str("A") +
                                  ListEnd + ListEnd;
    // 256 String fields each declared 65535 long, with 300 rows of nulls: the row width is refused
    // with the engine's own message, however few bytes the rows take in the file.
    std::string wide = Header251() + ListBegin;
    for (int i = 0; i < 256; ++i)
        wide += FieldDef("S" + std::to_string(i), "String", 65535, 10);
    wide += ListEnd + ListBegin + ListEnd + ListBegin;
    for (int row = 0; row < 300; ++row) {
        wide += ListBegin + Status(0);
        for (int i = 0; i < 256; ++i)
            wide += True;
        wide += ListEnd;
    }
    wide += ListEnd;
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"empty file", "", "Stream read error"},
        {"wrong signature", "TPF1" + good.substr(4), "Invalid stream format"},
        {"cut in the middle", good.substr(0, good.size() - 5), "Stream read error"},
        {"wrong tag for a field name", Header251() + ListBegin + Int(3), "Invalid property value"},
        {"string longer than the file", Header251() + ListBegin + Byte(0x0C) + "\xFF\xFF\xFF\x7F",
         "Stream read error"},
        {"lower-case type name", Header251() + ListBegin + FieldDef("Nome", "string", 64, 64) + ListEnd,
         "Unknown field type (string)"},
        {"the Cursor type", Header251() + ListBegin + FieldDef("C", "Cursor", 0, 10) + ListEnd,
         "Unknown field type (Cursor)"},
        {"257 field definitions", tooMany, "Too many fielddefs. Please raise NUV_MAX_FIELDS value."},
        {"rows breaking a unique index", duplicate, "Duplicate index value. Operation aborted."},
        {"rows of 16 MB", wide, "Le righe della tabella richiederebbero 16777481 byte ciascuna: il massimo è 1048576."},
    };
    testsupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case loads into a table that already has one field and one row, so that the checks
        // below can prove a failed load leaves them untouched.
        FormatTestTable t;
        t.Define("Cliente", db::ftString, 10);
        t.Open();
        t.AddRow([](FormatTestTable& r) { r.FieldByName("Cliente")->SetAsString("Bianchi"); });
        // The bytes go through a real file so that the file itself can be checked as unchanged
        // after the failure.
        const std::string file = dir.write("Clienti.DAT", c.bytes);
        TnuvBinaryStreamFormat format;
        // A load that keeps the file's bytes keeps none of a file it failed on.
        TnuvRowPlaces places;
        // With row places being noted, a failed load must still leave places.bytes empty.
        format.NoteRowPlaces(&places);
        try {
            LoadTableFromFile(t, format, file);
            // Reaching this line means that the damaged bytes loaded without an exception.
            ADD_FAILURE() << "loaded";
        } catch (const rtl::Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        EXPECT_TRUE(places.bytes.empty());
        EXPECT_EQ(testsupport::TempDir::read(file), c.bytes);
        // Both the data set state and the table's own state must be back in browse, not left in a
        // loading state.
        EXPECT_EQ(t.State(), db::dsBrowse);
        EXPECT_EQ(t.TableState(), TnuvState::mtstBrowse);
        ASSERT_EQ(t.Fields().Count(), 1);
        ASSERT_EQ(t.Rows(), 1);
        EXPECT_EQ(t.At(0, "Cliente").AsString(), "Bianchi");
    }
}

TEST(BinaryStreamFormat, NoFieldToLoadInto)
{
    FormatTestTable t;
    TnuvBinaryStreamFormat format;
    // The file's field list is empty and the table has no fields either, so the row count per
    // record cannot be worked out.
    rtl::TStringStream stream(Header251() + ListBegin + ListEnd + ListBegin + ListEnd + ListBegin + ListEnd);
    try {
        format.LoadFrom(t, stream);
        ADD_FAILURE() << "loaded";
    } catch (const rtl::EMemTableError& e) {
        EXPECT_EQ(e.Message(), "Couldnt determine field count for load.");
    }
    // Even after this refusal the table must return to browse.
    EXPECT_EQ(t.TableState(), TnuvState::mtstBrowse);
}

TEST(BinaryStreamFormat, FuzzedFilesNeverCrashOrHalfLoad)
{
    FormatTestTable source;
    MakeEveryTypeTable(source);
    FillEveryType(source);
    const std::string seeds[] = {SaveBytes(source), ReadFixture("v200.DAT"), ReadFixture("v249.DAT")};
    // A fixed seed makes every run try the same 3000 damaged files.
    std::mt19937 random(2026);
    for (int i = 0; i < 3000; ++i) {
        // The three seeds are used in turn.
        std::string bytes = seeds[std::size_t(i) % 3];
        // Between one and four edits are made to each file.
        const int edits = 1 + int(random() % 4);
        for (int e = 0; e < edits; ++e) {
            const std::size_t at = random() % bytes.size();
            switch (random() % 3) {
            // The three edits are: overwrite a byte with a random value, erase 1 to 8 bytes (the
            // erase stops at the end), or cut the file at the chosen point.
            case 0: bytes[at] = char(random()); break;
            case 1: bytes.erase(at, 1 + random() % 8); break;
            default: bytes.resize(at); break;
            }
            // An empty file stops the edits, since the next random() % bytes.size() would divide
            // by zero.
            if (bytes.empty())
                break;
        }
        FormatTestTable t;
        t.Define("Cliente", db::ftString, 10);
        t.Open();
        // A load may succeed on damaged bytes; only a failure is checked. Any exception that is
        // not an rtl::Exception escapes and fails the test.
        try {
            Load(t, bytes);
        } catch (const rtl::Exception&) {
            // The table had one field and no rows before the load, so a failed load must leave
            // exactly that.
            ASSERT_EQ(t.Fields().Count(), 1);
            ASSERT_EQ(t.Rows(), 0);
            ASSERT_EQ(t.TableState(), TnuvState::mtstBrowse);
        }
    }
}

TEST(BinaryStreamFormat, SaveToFileIsAtomic)
{
    testsupport::TempDir dir;
    const std::string file = dir.write("Articoli.DAT", "old contents");
    FormatTestTable t;
    MakeNomeTable(t);
    t.AddRow([](FormatTestTable& r) { r.FieldByName("Nome")->SetAsString("AB"); });
    TnuvBinaryStreamFormat format;
    // The handler throws after the format has written everything, so the save fails at its very
    // end; the file must still hold its old contents.
    format.OnAfterSave = [](TnuvCustomStreamFormat&) { throw rtl::EWriteError("disco pieno"); };
    EXPECT_THROW(SaveTableToFile(t, format, file), rtl::EWriteError);
    EXPECT_EQ(testsupport::TempDir::read(file), "old contents");
    EXPECT_EQ(t.TableState(), TnuvState::mtstBrowse);

    format.OnAfterSave = nullptr;
    SaveTableToFile(t, format, file);
    // Once the handler is removed, the file holds exactly what a save to a stream writes.
    EXPECT_EQ(testsupport::TempDir::read(file), SaveBytes(t));
}
