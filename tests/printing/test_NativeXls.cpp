// The spreadsheet writer: its records byte for byte, the cursor rules, and the
// file read back cell by cell by xlrd.
#include "printing/NativeXls.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "platform/rtl/Exceptions.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/LibreOffice.h"
#include "tests/helpers/TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace printing;
using testsupport::TempDir;

namespace {

// Builds a byte string from a list of ints, each cut to a char, so record bytes can be written out
// as numbers in the expected values.
std::string Byte(std::initializer_list<int> b)
{
    std::string s;
    for (int v : b) s += static_cast<char>(v);
    return s;
}

// Shared by every version's expected start in InizioDelFilePerVersione, placed between the begin
// record and the dimensions record.
const std::string kCodepage = Byte({0x42, 0, 2, 0, 0xE4, 0x04});

// Saves the sheet under the name it already has and returns the bytes on disk, so each call sees
// what SaveFile wrote at that moment.
std::string Salvato(const TNativeXls& xls, const TempDir& dir)
{
    xls.SaveFile();
    return TempDir::read(xls.FileName());
}

// The records after the fixed start (begin of file, code page, dimensions).
std::string DopoIntestazione(const std::string& file) { return file.substr(10 + 6 + 14); }

// Runs leggi_xls.py on the file and parses its standard output as one JSON object; callers read
// its "codifica" encoding and its "celle" array of [row, column, type, value] with zero-based
// coordinates. A nonzero exit fails the test, but the output is still parsed, so later checks
// report on whatever came back.
QJsonObject LettoDaXlrd(const std::string& percorso)
{
    const auto r = testsupport::RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_xls.py " +
                                        testsupport::ShellQuoted(percorso));
    EXPECT_EQ(r.exitCode, 0) << r.output;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
}

} // namespace

TEST(NativeXls, InizioDelFilePerVersione)
{
    struct Caso {
        TXlsBIFFVersion versione;
        std::string atteso;
    };
    // Each expected file is the begin record, kCodepage and the dimensions record with nothing
    // after them: no cell, since the version change drops "via", and no end record, since EndFile
    // is never called.
    const Caso casi[] = {
        {TXlsBIFFVersion::bvBIFF2, Byte({0x09, 0, 4, 0, 0, 2, 0x10, 0}) + kCodepage +
                                       Byte({0, 0, 8, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 1})},
        {TXlsBIFFVersion::bvBIFF3, Byte({0x09, 2, 6, 0, 0, 2, 0x10, 0, 0, 0}) + kCodepage +
                                       Byte({0, 2, 10, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0})},
        {TXlsBIFFVersion::bvBIFF4, Byte({0x09, 4, 6, 0, 0, 2, 0x10, 0, 0, 0}) + kCodepage +
                                       Byte({0, 2, 10, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0})},
        {TXlsBIFFVersion::bvBIFF5, Byte({0x09, 8, 6, 0, 0, 2, 0x10, 0, 0, 0}) + kCodepage +
                                       Byte({0, 2, 10, 0, 0, 0, 0xFF, 0xFF, 0, 0, 0, 1, 0, 0})},
    };
    TempDir dir;
    for (const auto& c : casi) {
        TNativeXls xls;
        xls.SetFileName(dir.file("v.xls"));
        // The BIFF5 case calls neither method, so its expectation is also what a new writer saves
        // by default.
        if (c.versione != TXlsBIFFVersion::bvBIFF5) {
            xls.WriteStringAt(1, 1, "via"); // a change of version starts the file anew
            xls.SetBIFF(c.versione);
        }
        EXPECT_EQ(Salvato(xls, dir), c.atteso) << static_cast<int>(c.versione);
    }
    TNativeXls xls;
    EXPECT_EQ(xls.Version(), "1.24");
}

TEST(NativeXls, AttributiDelleCelle)
{
    struct Caso {
        bool locked, hidden, shading;
        int font;
        TXlsAlignment allineamento;
        TXlsBorderSet bordi;
        std::string attributi;
    };
    // Each case sets the cursor properties before its one write, so the three attribute bytes show
    // the state at the moment of writing.
    const Caso casi[] = {
        {true, false, false, 0, TXlsAlignment::eaGeneral, {}, Byte({0x40, 0, 0})},
        {false, true, false, 1, TXlsAlignment::eaRight, {TXlsBorders::ebTop}, Byte({0x80, 0x40, 0x23})},
        {true, true, true, 3, TXlsAlignment::eaCenter,
         {TXlsBorders::ebTop, TXlsBorders::ebBottom, TXlsBorders::ebLeft, TXlsBorders::ebRight},
         Byte({0xC0, 0xC0, 0xFA})},
        {false, false, false, 4, TXlsAlignment::eaMultiPlan, {TXlsBorders::ebLeft}, Byte({0, 0, 0x0F})},
    };
    TempDir dir;
    for (const auto& c : casi) {
        TNativeXls xls;
        xls.SetFileName(dir.file("a.xls"));
        // Four fonts make indexes up to 4 valid; without them SetActiveFont(3) or (4) would be
        // ignored and the bytes would show font 0.
        for (int k = 0; k < 4; ++k) xls.AddFont(TXlsFont{});
        xls.SetLocked(c.locked);
        xls.SetHidden(c.hidden);
        xls.SetShading(c.shading);
        xls.SetActiveFont(c.font);
        xls.SetAlignment(c.allineamento);
        xls.SetBorders(c.bordi);
        xls.WriteIntegerAt(3, 2, 0x1234);
        // Skips the fixed start and the four 14-byte font records the AddFont calls produced,
        // leaving only the cell record.
        const std::string record = Salvato(xls, dir).substr(10 + 6 + 14 + 4 * 14);
        // Row 3, column 2 are stored zero-based as 2 and 1, then the attributes, then 0x1234 low
        // byte first.
        EXPECT_EQ(record, Byte({2, 0, 9, 0, 2, 0, 1, 0}) + c.attributi + Byte({0x34, 0x12}))
            << c.attributi.size();
    }
}

TEST(NativeXls, RecordDiFontLarghezzeEFine)
{
    TempDir dir;
    TNativeXls xls;
    xls.SetFileName(dir.file("f.xls"));
    EXPECT_EQ(xls.ActiveFont(), 0);
    // An index above the number of fonts added is ignored, and the active font stays 0.
    xls.SetActiveFont(1); // no font added yet
    EXPECT_EQ(xls.ActiveFont(), 0);
    xls.AddFont({"Arial", 10, true, false, true, false});
    // Only four fonts are kept, the Arial one and three of these, as the expected records show.
    for (int k = 0; k < 4; ++k) xls.AddFont({"Times", 12}); // the fifth is ignored
    xls.SetActiveFont(5);
    EXPECT_EQ(xls.ActiveFont(), 0);
    xls.SetActiveFont(4);
    EXPECT_EQ(xls.ActiveFont(), 4);
    // Columns 2 to 256, the last column the cursor allows, get width 12 in one record, which comes
    // before the end record of EndFile.
    xls.SetColumnWidths(2, 256, 12);
    xls.EndFile();
    const std::string attesi = Byte({0x31, 0, 10, 0, 200, 0, 5, 0, 5}) + "Arial" +
                               Byte({0x31, 0, 10, 0, 240, 0, 0, 0, 5}) + "Times" +
                               Byte({0x31, 0, 10, 0, 240, 0, 0, 0, 5}) + "Times" +
                               Byte({0x31, 0, 10, 0, 240, 0, 0, 0, 5}) + "Times" +
                               Byte({0x24, 0, 4, 0, 1, 255, 0, 12}) + Byte({0x0A, 0, 0, 0});
    EXPECT_EQ(DopoIntestazione(Salvato(xls, dir)), attesi);
    // Column 0 in a range and a width of 256 are refused with ERangeError, even on a fresh writer.
    EXPECT_THROW(TNativeXls().SetColumnWidths(0, 3, 10), rtl::ERangeError);
    EXPECT_THROW(TNativeXls().SetColumnWidth(3, 256), rtl::ERangeError);
}

TEST(NativeXls, MovimentoDelCursore)
{
    struct Caso {
        TXlsMoveAfterEnter modo;
        int riga, colonna, rigaDopo, colonnaDopo;
    };
    // Rows run 1 to 65535 and columns 1 to 256. maRight past column 256 wraps to column 1 of the
    // next row, maDown past row 65535 to row 1 of the next column, and maLeft and maUp wrap back
    // the same way; at the last cell, or the first for the backward moves, the cursor stays.
    const Caso casi[] = {
        {TXlsMoveAfterEnter::maRight, 5, 7, 5, 8},
        {TXlsMoveAfterEnter::maRight, 5, 256, 6, 1},
        {TXlsMoveAfterEnter::maRight, 65535, 256, 65535, 256},
        {TXlsMoveAfterEnter::maDown, 5, 7, 6, 7},
        {TXlsMoveAfterEnter::maDown, 65535, 7, 1, 8},
        {TXlsMoveAfterEnter::maDown, 65535, 256, 65535, 256},
        {TXlsMoveAfterEnter::maLeft, 5, 1, 4, 256},
        {TXlsMoveAfterEnter::maLeft, 1, 1, 1, 1},
        {TXlsMoveAfterEnter::maUp, 1, 7, 65535, 6},
        {TXlsMoveAfterEnter::maUp, 1, 1, 1, 1},
        {TXlsMoveAfterEnter::maNone, 5, 7, 5, 7},
    };
    for (const auto& c : casi) {
        TNativeXls xls;
        xls.SetMoveAfterEnter(c.modo);
        xls.WriteNumberAt(c.riga, c.colonna, 1.5);
        EXPECT_EQ(xls.Row(), c.rigaDopo) << static_cast<int>(c.modo) << " " << c.riga << "," << c.colonna;
        EXPECT_EQ(xls.Column(), c.colonnaDopo) << static_cast<int>(c.modo) << " " << c.riga << "," << c.colonna;
    }
    // A row or column out of range keeps that coordinate of the cursor.
    TNativeXls xls;
    xls.SetMoveAfterEnter(TXlsMoveAfterEnter::maNone);
    xls.WriteIntegerAt(4, 9, 1);
    // Both coordinates are out of range here, so the cursor stays at 4,9.
    xls.WriteIntegerAt(0, 257, 2);
    EXPECT_EQ(xls.Row(), 4);
    EXPECT_EQ(xls.Column(), 9);
    // Row 70000 is beyond 65535: the row stays 4 while the column becomes 3.
    xls.WriteIntegerAt(70000, 3, 3);
    EXPECT_EQ(xls.Row(), 4);
    EXPECT_EQ(xls.Column(), 3);
}

TEST(NativeXls, NomeDelFile)
{
    // An extension other than .xls, in any case, becomes ".XLS"; a name without one gets ".XLS"
    // appended, and a dot in a directory name is not taken for an extension.
    const std::pair<const char*, const char*> casi[] = {
        {"report.txt", "report.XLS"}, {"report.xls", "report.xls"}, {"dati/Report.Xls", "dati/Report.Xls"},
        {"dati.v2/report", "dati.v2/report.XLS"}, {"a.b.csv", "a.b.XLS"},
    };
    TNativeXls xls;
    for (const auto& [dato, atteso] : casi) {
        xls.SetFileName(dato);
        EXPECT_EQ(xls.FileName(), atteso);
    }
}

// Every value comes back from xlrd with its type, in Windows-1252, including
// markup, quotes, line breaks, a cut long text and numbers out of 16-bit range.
TEST(NativeXls, LettoDaXlrd)
{
    TempDir dir;
    TNativeXls xls;
    // No extension is given, so the saved name becomes prova.XLS.
    xls.SetFileName(dir.file("prova"));
    xls.AddFont({"Arial", 10, true});
    xls.SetActiveFont(1);
    xls.WriteStringAt(1, 1, "Descrizione <b>\"caffè\" & tè</b>");
    xls.WriteStringAt(1, 2, "riga uno\r\nriga due €");
    // Longer than the 255 characters a cell holds, so it is cut.
    xls.WriteStringAt(1, 3, std::string(300, 'x'));
    xls.WriteStringAt(1, 4, "");
    xls.SetActiveFont(0);
    xls.WriteIntegerAt(2, 1, 65535);
    // 70000 does not fit in 16 bits, yet xlrd reads it back as the number 70000.
    xls.WriteIntegerAt(2, 2, 70000);
    xls.WriteIntegerAt(2, 3, -12);
    xls.WriteNumberAt(2, 4, 1.7976931348623157e308);
    xls.WriteNumberAt(2, 5, -0.1);
    xls.SetColumnWidth(1, 30);
    xls.EndFile();
    xls.SaveFile();
    EXPECT_EQ(xls.FileName(), dir.file("prova.XLS"));
    // The cut text: length byte 255.
    const std::string file = TempDir::read(xls.FileName());
    // The cut cell, row 1 column 3 stored zero-based, holds exactly 255 x's after its length byte.
    EXPECT_NE(file.find(Byte({4, 0, 7, 1, 0, 0, 2, 0, 0x40, 0x40, 0, 255}) + std::string(255, 'x')),
              std::string::npos);

    const QJsonObject letto = LettoDaXlrd(xls.FileName());
    // The euro sign and the accented letters survive because the file's code page is Windows-1252;
    // ValoriRifiutati shows that a character outside it is refused.
    EXPECT_EQ(letto["codifica"].toString(), "cp1252");
    const auto celle = letto["celle"].toArray();
    // xlrd counts from 0, so the cell written at 1,1 is [0, 0]; the empty string still comes back
    // as a text cell.
    const QJsonArray attese = QJsonDocument::fromJson(R"([
        [0, 0, "testo", "Descrizione <b>\"caffè\" & tè</b>"],
        [0, 1, "testo", "riga uno\r\nriga due €"],
        [0, 2, "testo", ")" + QByteArray(255, 'x') + R"("],
        [0, 3, "testo", ""],
        [1, 0, "numero", 65535.0],
        [1, 1, "numero", 70000.0],
        [1, 2, "numero", -12.0],
        [1, 3, "numero", 1.7976931348623157e308],
        [1, 4, "numero", -0.1]
    ])").array();
    ASSERT_EQ(celle.size(), attese.size()) << QJsonDocument(celle).toJson().toStdString();
    for (int k = 0; k < attese.size(); ++k)
        EXPECT_EQ(celle[k], attese[k]) << k << ": " << QJsonDocument(celle[k].toArray()).toJson().toStdString();
}

// A sheet of several megabytes: every record in order, none lost or doubled
// where the writer's memory blocks meet, and the last row read back by xlrd
// (which reads 16,384 rows of this format).
TEST(NativeXls, FoglioGrandeIntero)
{
    // A 16-bit value as two bytes, low byte first.
    const auto parola = [](int v) { return Byte({v & 0xFF, v >> 8}); };
    TempDir dir;
    TNativeXls xls;
    xls.SetFileName(dir.file("grande"));
    xls.SetMoveAfterEnter(TXlsMoveAfterEnter::maNone);
    std::string attesi;
    // Below the 16,384 rows xlrd reads, so the last row can still be checked.
    constexpr int kRighe = 16000;
    for (int r = 1; r <= kRighe; ++r) {
        // Lengths cycle from 200 to 255, so every text fits one length byte and the record sizes
        // vary, moving where the memory blocks meet; row 56, for example, gives 200 'e's.
        const std::string testo(static_cast<std::size_t>(200 + r % 56), static_cast<char>('a' + r % 26));
        xls.WriteStringAt(r, 1, testo);
        // The string record's declared length is 8 plus the text, at row r-1 and column 0.
        attesi += parola(4) + parola(8 + static_cast<int>(testo.size())) + parola(r - 1) + parola(0) +
                  Byte({0x40, 0, 0, static_cast<int>(testo.size())}) + testo;
        xls.WriteIntegerAt(r, 2, r);
        // The integer record follows at column 1, holding the row number as its value.
        attesi += parola(2) + parola(9) + parola(r - 1) + parola(1) + Byte({0x40, 0, 0}) + parola(r);
    }
    xls.EndFile();
    attesi += Byte({0x0A, 0, 0, 0});
    const std::string file = Salvato(xls, dir);
    // 16,000 rows of about 230 characters plus both records' fixed bytes come to well over 3 MiB.
    ASSERT_GT(file.size(), 3u << 20);
    EXPECT_TRUE(DopoIntestazione(file) == attesi) << "the records differ";

    const auto celle = LettoDaXlrd(xls.FileName())["celle"].toArray();
    // Two cells per row: the text and the integer.
    ASSERT_EQ(celle.size(), 2 * kRighe);
    EXPECT_EQ(celle.last(), QJsonDocument::fromJson("[15999, 1, \"numero\", 16000.0]").array());
}

// After EndFile nothing more is written: the records already there stay whole.
TEST(NativeXls, ScritturaDopoLaChiusura)
{
    TempDir dir;
    TNativeXls xls;
    xls.SetFileName(dir.file("c.xls"));
    xls.WriteIntegerAt(1, 1, 7);
    xls.EndFile();
    const std::string chiuso = Salvato(xls, dir);
    // Once the file is ended, every write, font and width change and a second EndFile throw
    // EInvalidOperation.
    EXPECT_THROW(xls.WriteIntegerAt(1, 2, 8), rtl::EInvalidOperation);
    EXPECT_THROW(xls.WriteNumberAt(1, 2, 8), rtl::EInvalidOperation);
    EXPECT_THROW(xls.WriteStringAt(1, 2, "x"), rtl::EInvalidOperation);
    EXPECT_THROW(xls.AddFont(TXlsFont{}), rtl::EInvalidOperation);
    EXPECT_THROW(xls.SetColumnWidth(1, 5), rtl::EInvalidOperation);
    EXPECT_THROW(xls.EndFile(), rtl::EInvalidOperation);
    // The refused calls left the saved bytes unchanged, and xlrd still finds the single cell.
    EXPECT_EQ(Salvato(xls, dir), chiuso);
    EXPECT_EQ(LettoDaXlrd(xls.FileName())["celle"].toArray().size(), 1);

    // BeginFile reopens the writer for a new file.
    xls.BeginFile(); // a new file is allowed
    xls.WriteIntegerAt(1, 1, 9);
    xls.EndFile();
    // The new file again holds one integer cell, 9 instead of 7, so its size matches.
    EXPECT_EQ(Salvato(xls, dir).size(), chiuso.size());
}

TEST(NativeXls, ValoriRifiutati)
{
    TempDir dir;
    TNativeXls xls;
    xls.SetFileName(dir.file("r.xls"));
    // The arrow has no Windows-1252 form, so the text is refused rather than written.
    EXPECT_THROW(xls.WriteStringAt(1, 1, "freccia \xE2\x86\x92"), rtl::EConvertError);
    EXPECT_THROW(xls.WriteNumberAt(1, 1, std::numeric_limits<double>::quiet_NaN()), rtl::EConvertError);
    EXPECT_THROW(xls.WriteNumberAt(1, 1, std::numeric_limits<double>::infinity()), rtl::EConvertError);
    // After the three refusals the cursor is still at column 1.
    EXPECT_EQ(xls.Column(), 1); // nothing written, the cursor stays
    xls.EndFile();
    // With nothing written, only the end record follows the fixed start.
    EXPECT_EQ(DopoIntestazione(Salvato(xls, dir)), Byte({0x0A, 0, 0, 0}));

    TNativeXls senzaNome;
    // Saving without a file name, or into a missing directory, throws EStreamError.
    EXPECT_THROW(senzaNome.SaveFile(), rtl::EStreamError);
    TNativeXls cartellaMancante;
    cartellaMancante.SetFileName(dir.file("manca/x.xls"));
    EXPECT_THROW(cartellaMancante.SaveFile(), rtl::EStreamError);
}

// Every begin-of-file version gives a file that xlrd and LibreOffice both open
// with the same cells (LibreOffice only where it is installed).
TEST(NativeXls, OgniVersioneSiApre)
{
    TempDir dir;
    const std::pair<TXlsBIFFVersion, const char*> versioni[] = {
        {TXlsBIFFVersion::bvBIFF2, "b2"}, {TXlsBIFFVersion::bvBIFF3, "b3"},
        {TXlsBIFFVersion::bvBIFF4, "b4"}, {TXlsBIFFVersion::bvBIFF5, "b5"}};
    // Shell-quoted names of all four files, so one LibreOffice run converts them together.
    std::string nomi;
    for (const auto& [versione, nome] : versioni) {
        TNativeXls xls;
        xls.SetBIFF(versione);
        xls.SetFileName(dir.file(nome));
        xls.AddFont({"Arial", 10, true});
        xls.SetActiveFont(1);
        xls.WriteStringAt(1, 1, "Caffè \"arabica\" & <tè>");
        xls.WriteStringAt(1, 2, "€ uno");
        xls.SetActiveFont(0);
        xls.WriteIntegerAt(2, 1, 65535);
        xls.WriteNumberAt(2, 2, -0.1);
        xls.WriteNumberAt(2, 3, 1.7976931348623157e308);
        xls.SetColumnWidth(1, 30);
        xls.EndFile();
        xls.SaveFile();
        nomi += " " + testsupport::ShellQuoted(xls.FileName());

        // In compact form the whole numbers print without a decimal part, unlike the array
        // comparison in LettoDaXlrd.
        const auto celle = LettoDaXlrd(xls.FileName())["celle"].toArray();
        EXPECT_EQ(QJsonDocument(celle).toJson(QJsonDocument::Compact).toStdString(),
                  R"([[0,0,"testo","Caffè \"arabica\" & <tè>"],[0,1,"testo","€ uno"],)"
                  R"([1,0,"numero",65535],[1,1,"numero",-0.1],[1,2,"numero",1.7976931348623157e+308]])")
            << nome;
    }

    // The skip comes after the xlrd loop, so the xlrd checks still run where LibreOffice is
    // missing.
    if (!testsupport::HaLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
    // A fresh profile inside the temporary directory; each converted file lands in csv/ under its
    // base name with .csv, so b2.XLS gives csv/b2.csv.
    const auto conversione = testsupport::ConvertiConLibreOffice(
        dir.file("profilo"), "--convert-to 'csv:Text - txt - csv (StarCalc):44,34,76' --outdir " +
                                 testsupport::ShellQuoted(dir.file("csv")) + nomi);
    ASSERT_EQ(conversione.exitCode, 0) << conversione.output;
    for (const auto& [versione, nome] : versioni)
        EXPECT_EQ(TempDir::read(dir.file("csv/") + nome + ".csv"),
                  "\"Caffè \"\"arabica\"\" & <tè>\",€ uno,\n65535,-0.1,1.7976931348623157E+308\n")
            << nome;
}
