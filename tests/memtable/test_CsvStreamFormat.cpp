// The CSV table file through the memory table: exact bytes with the default and
// the program's settings, the value codings, nulls, booleans, dates under the
// fixed settings, headers that do not match the table, the definition block,
// and the refusal of deltas.
#include "memtable/TnuvMemTable.h"
#include "memtable/formats/TnuvCSVStreamFormat.h"
#include "memtable/formats/TnuvCsvCoding.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <gtest/gtest.h>

using namespace memtable;

namespace {

// The shared layout for most tests: a String(40) Nome and an Integer N.
void MakeTable(TnuvMemTable& t)
{
    t.FieldDefs().Add("Nome", db::ftString, 40);
    t.FieldDefs().Add("N", db::ftInteger);
    t.CreateTable();
    t.Open();
}

// A null pointer leaves that field null; N is set through SetAsString, so the field converts the
// text.
void AddRow(TnuvMemTable& t, const char* nome, const char* n)
{
    t.Append();
    if (nome)
        t.FieldByName("Nome")->SetAsString(nome);
    if (n)
        t.FieldByName("N")->SetAsString(n);
    t.Post();
}

// Saves through the table's own stream entry point and returns the written bytes.
std::string Save(TnuvMemTable& t, TnuvCSVStreamFormat& format)
{
    rtl::TMemoryStream stream;
    t.SaveToStreamViaFormat(stream, &format);
    return std::string(stream.Memory(), std::size_t(stream.Size()));
}

// Loads the text with the given format, into whatever fields the table already has unless the text
// carries a definition block.
void Load(TnuvMemTable& t, TnuvCSVStreamFormat& format, const std::string& text)
{
    rtl::TStringStream stream(text);
    t.LoadFromStreamViaFormat(stream, &format);
}

// The program's CSV format: ";" separators, no quotes, no definitions.
void SaveCsvFormat(TnuvCSVStreamFormat& f)
{
    // The quote character is '\0' and both delimiters are ';'; the definition and index flags are
    // cleared, so only a header and rows are written.
    f.CSVQuote = '\0';
    f.SetCSVFieldDelimiter(';');
    f.CSVRecordDelimiter = ';';
    f.sfDef = {};
    f.sfIndexDef = {};
}

// Walks the table from First to Eof, which moves the cursor, and joins each value (or "<null>")
// with a trailing "|".
std::string Column(TnuvMemTable& t, const char* field)
{
    std::string s;
    for (t.First(); !t.Eof(); t.Next())
        s += (t.FieldByName(field)->IsNull() ? std::string("<null>") : t.FieldByName(field)->AsString()) + "|";
    return s;
}

} // namespace

TEST(CsvCoding, PercentAndSixBitCodings)
{
    // By this pair, CR becomes %c, LF becomes %n, % becomes %% and NUL becomes %0.
    EXPECT_EQ(StringToCodedString(std::string("a\r\nb%\0c", 7)), "a%c%nb%%%0c");
    EXPECT_EQ(CodedStringToString("a%c%nb%%%0c"), std::string("a\r\nb%\0c", 7));
    // "%x" is not a code and a lone trailing "%" has nothing after it, so both are kept as
    // written.
    EXPECT_EQ(CodedStringToString("50%x%"), "50%x%"); // not a code: kept as written
    // Three bytes give four characters, each in the range 32 to 95.
    EXPECT_EQ(StringToBase64("\x01\x02\x03"), std::string({char(33), char(40), char(80), char(32)}));
    for (const std::string& bytes : {std::string(), std::string(1, '\xFF'), std::string("\x00\x01\xFE\xFF\x80", 5),
                                    std::string(1000, '\xA5')}) {
        const std::string coded = StringToBase64(bytes);
        // No padding is added: for example 1 byte gives (4+2)/3 = 2 characters, 5 bytes give 22/3
        // = 7, and 1000 bytes give 4002/3 = 1334.
        EXPECT_EQ(coded.size(), (4 * bytes.size() + 2) / 3);
        for (char c : coded)
            EXPECT_TRUE(c >= 32 && c < 96);
        EXPECT_EQ(Base64ToString(coded), bytes);
    }
}

TEST(CsvStreamFormat, ExactBytesWithDefaultAndProgramSettings)
{
    TnuvMemTable t;
    MakeTable(t);
    AddRow(t, "A\"B", "5");
    TnuvCSVStreamFormat quoted;
    quoted.sfDef = {};
    // With the default settings, every name and value is quoted, an embedded quote is doubled,
    // each value is followed by a comma and each line ends with CRLF.
    EXPECT_EQ(Save(t, quoted), "\"Nome\",\"N\",\r\n\"A\"\"B\",\"5\",\r\n");
    TnuvCSVStreamFormat program;
    SaveCsvFormat(program);
    // With the program's settings, names and the plain 5 stay bare, while A"B is still quoted
    // because it holds a quote.
    EXPECT_EQ(Save(t, program), "Nome;N;\r\n\"A\"\"B\";5;\r\n");
    AddRow(t, "Verdi", "6");
    EXPECT_EQ(Save(t, program), "Nome;N;\r\n\"A\"\"B\";5;\r\nVerdi;6;\r\n"); // plain values as they are
}

// The program's CSV has no quote character: a value holding its separator or
// a double quote is quoted all the same, and every value reads back whole.
TEST(CsvStreamFormat, ProgramCsvReadsBackValuesHoldingItsSeparator)
{
    TnuvMemTable t;
    MakeTable(t);
    AddRow(t, "Rossi; Bianchi", "1");
    AddRow(t, "\"Verdi\" & C.", "2");
    // This row holds a percent sign, the ';' separator and a line break, and leaves N null.
    AddRow(t, "50%;\r\nfine", nullptr);
    AddRow(t, "Neri", "3");
    TnuvCSVStreamFormat program;
    SaveCsvFormat(program);
    const std::string text = Save(t, program);
    // "Neri" starts a line of its own, so the line break inside row 3 was coded and did not split
    // that record.
    EXPECT_NE(text.find("\r\nNeri;3;\r\n"), std::string::npos);
    TnuvMemTable loaded;
    MakeTable(loaded);
    // The loading table has the same fields, since the program's format writes no definition
    // block.
    Load(loaded, program, text);
    EXPECT_EQ(Column(loaded, "Nome"), Column(t, "Nome"));
    EXPECT_EQ(Column(loaded, "N"), "1|2|<null>|3|");
}

// A load that would break a unique index with the table's own rows adds no
// row at all, and the table still saves and loads afterwards.
TEST(CsvStreamFormat, LoadBreakingAUniqueIndexWithTheTablesRowsAddsNothing)
{
    TnuvMemTable t;
    t.FieldDefs().Add("Codice", db::ftString, 10);
    t.FieldDefs().Add("N", db::ftInteger);
    t.IndexDefs().Add("PerCodice", "Codice", {db::ixUnique});
    t.CreateTable();
    t.Open();
    for (const char* codice : {"A1", "A2"}) {
        t.Append();
        t.FieldByName("Codice")->SetAsString(codice);
        t.Post();
    }
    TnuvCSVStreamFormat format;
    format.sfDef = {};
    // B1 is fine, but A2 clashes with the table's existing A2, so the whole load throws and B1 is
    // not kept either.
    EXPECT_THROW(Load(t, format, "\"Codice\",\"N\"\r\n\"B1\",\"1\"\r\n\"A2\",\"2\"\r\n"), rtl::Exception);
    EXPECT_EQ(Column(t, "Codice"), "A1|A2|");
    // The same load without the clashing row adds B1.
    Load(t, format, "\"Codice\",\"N\"\r\n\"B1\",\"1\"\r\n");
    EXPECT_EQ(Column(t, "Codice"), "A1|A2|B1|");

    // With the default format the definition block is written, and the load into an empty table
    // recreates the fields with all three rows.
    TnuvCSVStreamFormat whole;
    const std::string saved = Save(t, whole);
    TnuvMemTable again;
    Load(again, whole, saved);
    EXPECT_EQ(Column(again, "Codice"), "A1|A2|B1|");
}

// What the definition block writes, it reads back: labels that look like tags,
// repeat each other or hold line breaks, commas, quotes and flag words.
TEST(CsvStreamFormat, DefinitionBlockReadsBackWhatItWrites)
{
    TnuvMemTable t;
    t.FieldDefs().Add("Primo", db::ftString, 10);
    t.FieldDefs().Add("Secondo", db::ftString, 10);
    t.FieldDefs().Add("Terzo", db::ftInteger);
    t.FieldDefs().Add("Quarto", db::ftString, 10);
    t.CreateTable();
    t.Open();
    // This label is the same text as the file's version tag.
    t.FieldByName("Primo")->SetDisplayLabel("@@FILE VERSION@@");
    t.FieldByName("Secondo")->SetDisplayLabel("Uguale");
    t.FieldByName("Terzo")->SetDisplayLabel("Uguale");
    // This label holds CRLF, a comma, quotes and the words REQ and RO, which also appear as flag
    // words in definition lines.
    t.FieldByName("Quarto")->SetDisplayLabel("riga 1\r\nriga 2, \"citata\",REQ,RO");
    t.FieldByName("Quarto")->SetEditMask("#,##0;\"x\"\n");
    t.Append();
    t.FieldByName("Primo")->SetAsString("uno");
    t.FieldByName("Secondo")->SetAsString("due");
    t.FieldByName("Terzo")->SetAsInteger(3);
    t.FieldByName("Quarto")->SetAsString("quattro");
    t.Post();
    // Both settings keep the definition block; only the quoting and delimiters change between the
    // two passes.
    for (const bool program : {false, true}) {
        SCOPED_TRACE(program);
        TnuvCSVStreamFormat format;
        if (program) {
            format.CSVQuote = '\0';
            format.SetCSVFieldDelimiter(';');
            format.CSVRecordDelimiter = ';';
        }
        const std::string text = Save(t, format);
        TnuvMemTable loaded;
        Load(loaded, format, text);
        ASSERT_EQ(loaded.FieldCount(), 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(loaded.Fields()[i]->FieldName(), t.Fields()[i]->FieldName());
            EXPECT_EQ(loaded.Fields()[i]->DisplayLabel(), t.Fields()[i]->DisplayLabel());
            EXPECT_EQ(loaded.Fields()[i]->EditMask(), t.Fields()[i]->EditMask());
            // The REQ and RO inside the label must not turn into flags on any field.
            EXPECT_FALSE(loaded.Fields()[i]->Required());
            EXPECT_FALSE(loaded.Fields()[i]->ReadOnly());
        }
        EXPECT_EQ(Column(loaded, "Primo"), "uno|");
        EXPECT_EQ(Column(loaded, "Secondo"), "due|");
        EXPECT_EQ(Column(loaded, "Terzo"), "3|");
        EXPECT_EQ(Column(loaded, "Quarto"), "quattro|");
        // Saving the loaded table must give the same text again, byte for byte.
        EXPECT_EQ(Save(loaded, format), text);
    }

    // A field without a name could not be read back: the save refuses it.
    TnuvMemTable unnamed;
    // A field with an empty name: the save must throw EMemTableError.
    unnamed.FieldDefs().Add("", db::ftString, 10);
    unnamed.CreateTable();
    unnamed.Open();
    TnuvCSVStreamFormat format;
    rtl::TStringStream stream("prima");
    EXPECT_THROW(unnamed.SaveToStreamViaFormat(stream, &format), rtl::EMemTableError);
}

TEST(CsvStreamFormat, ValuesComeBackAsWritten)
{
    // Line breaks inside a text, an empty text, nulls, a percent sign.
    TnuvMemTable t;
    MakeTable(t);
    AddRow(t, "riga 1\r\nriga 2", "1");
    AddRow(t, "", nullptr);
    AddRow(t, nullptr, "-3");
    AddRow(t, "100%", "4");
    TnuvCSVStreamFormat format;
    format.sfDef = {};
    const std::string text = Save(t, format);
    // The line break inside the text is written with the percent coding.
    EXPECT_NE(text.find("riga 1%c%nriga 2"), std::string::npos);
    EXPECT_NE(text.find("\"-3\""), std::string::npos);
    // Row 3 has a null Nome, so its line starts with the delimiter alone, before the quoted -3.
    EXPECT_NE(text.find("\r\n,\"-3\","), std::string::npos); // a null is nothing between delimiters

    TnuvMemTable loaded;
    MakeTable(loaded);
    Load(loaded, format, text);
    // The empty text comes back as empty and not null, and "100%" is unchanged.
    EXPECT_EQ(Column(loaded, "Nome"), "riga 1\r\nriga 2||<null>|100%|");
    EXPECT_EQ(Column(loaded, "N"), "1|<null>|-3|4|");
}

TEST(CsvStreamFormat, BooleansDatesAndNumbersUseTheFormatsOwnTexts)
{
    TnuvMemTable t;
    t.FieldDefs().Add("Pagato", db::ftBoolean);
    t.FieldDefs().Add("Data", db::ftDate);
    t.FieldDefs().Add("Importo", db::ftFloat);
    t.CreateTable();
    t.Open();
    t.Append();
    t.FieldByName("Pagato")->SetAsBoolean(true);
    t.FieldByName("Data")->SetAsDateTime(40545); // 2 January 2011
    t.FieldByName("Importo")->SetAsFloat(1234.5);
    t.Post();
    TnuvCSVStreamFormat format;
    format.sfDef = {};
    // The format writes and reads its own true and false texts instead of the table's.
    format.CSVTrueString = "Ja";
    format.CSVFalseString = "Nein";
    // The table's own settings are the program's Italian ones; the file keeps the fixed ones.
    EXPECT_EQ(Save(t, format), "\"Pagato\",\"Data\",\"Importo\",\r\n\"Ja\",\"02/01/2011\",\"1234.5\",\r\n");

    TnuvMemTable loaded;
    loaded.FieldDefs().Assign(t.FieldDefs());
    loaded.CreateTable();
    loaded.Open();
    // Without quotes: "ja" is not "Ja" and loads as False, and the empty Data and Importo of rows
    // 2 and 3 are left null.
    Load(loaded, format, "Pagato,Data,Importo\r\nJa,02/01/2011,1234.5\r\nja,,\r\nNein,,\r\n");
    EXPECT_EQ(Column(loaded, "Pagato"), "True|False|False|");
    loaded.First();
    EXPECT_EQ(loaded.FieldByName("Data")->AsDateTime(), 40545);
    EXPECT_EQ(loaded.FieldByName("Importo")->AsFloat(), 1234.5);
}

TEST(CsvStreamFormat, ReadingToleratesEmptyLinesAndForeignHeaders)
{
    TnuvMemTable t;
    MakeTable(t);
    TnuvCSVStreamFormat format;
    format.sfDef = {};
    // "Citta" is not a field of the table; "N" is missing from the header.
    // A line that is no UTF-8 is read as Windows-1252 ("Citt\xE0").
    Load(t, format, "\"Citta\",\"nome\"\r\n\r\n\"Roma\",\"Rossi\"\n\n\r\n\"Milano\",\"\"\r\n\"X\",\"Citt\xE0\"\r\n");
    EXPECT_EQ(Column(t, "Nome"), "Rossi||Citt\xC3\xA0|");
    EXPECT_EQ(Column(t, "N"), "<null>|<null>|<null>|");
}

TEST(CsvStreamFormat, DefinitionBlockRecreatesTheTable)
{
    TnuvMemTable t;
    // The fourth argument marks Codice as required, which shows up as REQ in the block and comes
    // back through Required().
    t.FieldDefs().Add("Codice", db::ftString, 10, true);
    t.FieldDefs().Add("Quantita", db::ftFloat);
    t.IndexDefs().Add("PerCodice", "Codice", {db::ixUnique, db::ixCaseInsensitive});
    t.CreateTable();
    t.Open();
    t.FieldByName("Codice")->SetDisplayLabel("Codice \"articolo\"");
    t.Append();
    t.FieldByName("Codice")->SetAsString("A1");
    t.FieldByName("Quantita")->SetAsFloat(2.5);
    t.Post();
    TnuvCSVStreamFormat format;
    const std::string text = Save(t, format);
    const std::string end = "\"@@TABLEDEF END@@\"\r\n";
    // The block starts with the version line, then gives each field's name, type, size, label,
    // edit mask and flags, then the index lines, and ends with the end tag, all quoted with their
    // quotes doubled.
    EXPECT_EQ(text.substr(0, text.find(end) + end.size()),
              "\"@@FILE VERSION@@\",\"251\"\r\n\"@@TABLEDEF START@@\"\r\n"
              "\"Codice=String,10,\"\"Codice \"\"\"\"articolo\"\"\"\"\"\",\"\"\"\",10,REQ,Data\"\r\n"
              "\"Quantita=Float,0,\"\"Quantita\"\",\"\"\"\",10,Data\"\r\n"
              "\"@@INDEXDEF START@@\"\r\n\"PerCodice=\"\"Codice\"\",PerCodice,CASE,UNIQ\"\r\n"
              "\"@@INDEXDEF END@@\"\r\n\"@@TABLEDEF END@@\"\r\n");

    TnuvMemTable loaded;
    Load(loaded, format, text);
    ASSERT_EQ(loaded.FieldCount(), 2);
    db::TField* codice = loaded.FieldByName("Codice").Get();
    EXPECT_EQ(codice->DataType(), db::ftString);
    EXPECT_EQ(codice->Size(), 10);
    EXPECT_TRUE(codice->Required());
    EXPECT_EQ(codice->FieldKind(), db::fkData);
    EXPECT_EQ(codice->DisplayLabel(), "Codice \"articolo\"");
    ASSERT_EQ(loaded.IndexDefs().Count(), 1);
    EXPECT_EQ(loaded.IndexDefs()[0].Fields, "Codice");
    EXPECT_TRUE(loaded.IndexDefs()[0].Options.Contains(db::ixUnique));
    // The value reads as 2,5 with the table's own settings, while the file holds the fixed ones.
    EXPECT_EQ(Column(loaded, "Quantita"), "2,5|"); // shown with the table's own settings
    // A table rebuilt from the block saves to the same text.
    EXPECT_EQ(Save(loaded, format), text);
}

TEST(CsvStreamFormat, RefusalsLeaveStreamAndTable)
{
    TnuvMemTable t;
    MakeTable(t);
    AddRow(t, "Rossi", "1");
    TnuvCSVStreamFormat format;
    // Deltas are binary-only, so this save must refuse before it writes anything.
    format.sfDeltas = {sfSaveDeltas};
    rtl::TStringStream stream("kept");
    try {
        t.SaveToStreamViaFormat(stream, &format);
        ADD_FAILURE() << "saved";
    } catch (const rtl::EMemTableError& e) {
        EXPECT_EQ(e.Message(), "Saving deltas is supported only in binary format.");
    }
    // The stream still holds only its old "kept" contents.
    EXPECT_EQ(stream.DataString(), "kept");
    EXPECT_EQ(t.State(), db::dsBrowse);

    TnuvCSVStreamFormat reader;
    const struct {
        std::string text;
        const char* message;
    } cases[] = {
        {"\"@@TABLEDEF START@@\"\r\n\"X=Money,8,\"\"X\"\",\"\"\"\",8,Data\"\r\n", "Unknown field type (Money) in CSV file. (X=Money,8,\"X\",\"\",8,Data)"},
        {"\"Nome\",\"N\"\r\n\"Rossi\",\"uno\"\r\n", nullptr},
        {"\"@@TABLEDEF START@@\"\r\n\"X=String,1000000000,\"\"X\"\",\"\"\"\",8,Data\"\r\n\"@@TABLEDEF END@@\"\r\n",
         "Il campo 'X' dichiara una dimensione di 1000000000: il massimo è 65535."},
        // A field the save could not write is not read: one without a name, and
        // one whose label was cut by a line break into a line of its own.
        {"\"@@TABLEDEF START@@\"\r\n\"=String,8,\"\"X\"\",\"\"\"\",8,Data\"\r\n\"@@TABLEDEF END@@\"\r\n",
         "Il nome di campo \"\" non può essere salvato nel file CSV."},
        {"\"@@TABLEDEF START@@\"\r\n\"Nome=String,8,\"\"Riga 1\r\n=String,8,Riga 2\"\",\"\"\"\",8,Data\"\r\n"
         "\"@@TABLEDEF END@@\"\r\n\"Riga 1\"\r\n\"Rossi\"\r\n",
         "Il nome di campo \"\" non può essere salvato nel file CSV."},
    };
    // Every case must throw, and after each failure t must still be in browse with only its Rossi
    // row.
    for (const auto& c : cases) {
        try {
            Load(t, reader, c.text);
            ADD_FAILURE() << "loaded " << c.text;
        } catch (const rtl::Exception& e) {
            if (c.message) {
                EXPECT_EQ(e.Message(), c.message);
            }
        }
        EXPECT_EQ(t.State(), db::dsBrowse);
        EXPECT_EQ(Column(t, "Nome"), "Rossi|");
    }
}

TEST(CsvStreamFormat, NoHeaderAndPlaceholders)
{
    TnuvMemTable t;
    MakeTable(t);
    AddRow(t, "Rossi", "7");
    t.FieldByName("Nome")->SetVisible(false);
    TnuvCSVStreamFormat format;
    format.sfDef = {};
    format.sfNonVisible = {};
    format.sfPlaceHolders = {sfSavePlaceholders};
    format.sfNoHeader = {sfSaveNoHeader, sfLoadNoHeader};
    EXPECT_EQ(Save(t, format), ",\"7\",\r\n"); // the invisible field keeps its place

    format.sfPlaceHolders = {};
    format.sfNonVisible = {sfSaveNonVisible, sfLoadNonVisible};
    const std::string text = Save(t, format);
    EXPECT_EQ(text, "\"Rossi\",\"7\",\r\n");
    TnuvMemTable loaded;
    MakeTable(loaded);
    Load(loaded, format, text + text);
    EXPECT_EQ(Column(loaded, "Nome"), "Rossi|Rossi|");
    EXPECT_EQ(Column(loaded, "N"), "7|7|");
}
