// The report engine's spreadsheet filter over the shipped invoice layout:
// cells read back by xlrd (numbers as numbers, texts in Windows-1252), and the
// records checked for the font and alignment options.
#include "printing/ReportXlsExport.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "platform/report/TrpReport.h"
#include "platform/report/export/TrpExportFilter.h"
#include "platform/rtl/TempFiles.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace report;
using testsupport::TempDir;

namespace {

// One cell record as read back: row and column, the font index taken from the top two bits of the
// record's second attribute byte (so 0 to 3), and the alignment from the low three bits of the
// third.
struct Cell {
    int row, column, font, alignment;
};

// The parts of the written records the font test checks, filled in file order by ReadRecords.
struct Records {
    std::vector<std::string> fonts; // names
    std::vector<int> fontStyles;
    std::vector<Cell> cells;
    std::map<int, int> widths; // column -> characters
};

// Walks the file as a chain of records, each a two-byte id and a two-byte length, both
// little-endian, followed by that many data bytes; only font, column-width and cell records are
// kept, all others are stepped over.
Records ReadRecords(const std::string& bytes)
{
    Records r;
    // Little-endian 16-bit read: the bytes 0x31 0x00 give 0x0031.
    auto word = [&](size_t at) { return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8; };
    // Stops once fewer than four bytes remain, since no full record header fits.
    for (size_t at = 0; at + 4 <= bytes.size();) {
        const int id = word(at), length = word(at + 2);
        const size_t data = at + 4;
        if (id == 0x31) {
            // The style word sits after the height word; bit 0 of it is tested as bold below.
            r.fontStyles.push_back(word(data + 2));
            // The name is length-prefixed by one byte at data+4, so a length byte of 11 takes the
            // 11 bytes after it.
            r.fonts.push_back(bytes.substr(data + 5, static_cast<unsigned char>(bytes[data + 4])));
        } else if (id == 0x24) {
            // One width record covers a range of columns, first and last inclusive; the width word
            // is in 1/256 of a character, so 2560 is stored as 10.
            for (int c = static_cast<unsigned char>(bytes[data]); c <= static_cast<unsigned char>(bytes[data + 1]); ++c)
                r.widths[c] = word(data + 2) / 256;
        } else if (id == 0x02 || id == 0x03 || id == 0x04) {
            r.cells.push_back({word(data), word(data + 2), static_cast<unsigned char>(bytes[data + 5]) / 64,
                               static_cast<unsigned char>(bytes[data + 6]) & 7});
        }
        // The next record starts right after this one's data, whether or not its id was kept.
        at = data + static_cast<size_t>(length);
    }
    return r;
}

struct XlsExport : ::testing::Test {
    reporttest::InvoiceData data{60};
    TrpReport report;
    TempDir dir;

    // The export filter must be registered, and the report loaded, bound and prepared, before any
    // test calls ExportTo.
    void SetUp() override
    {
        reporttest::EnsureGuiApp();
        reporttest::InstallTestRounding();
        printing::RegisterReportXlsExport();
        report.LoadFromFile(reporttest::InvoiceTestLayout());
        data.Bind(report);
        report.PrepareReport(TrpRoundingMode::rmNormalRound);
    }
};

TEST_F(XlsExport, WritesNumbersAsNumbersAndTextsAsTexts)
{
    const std::string path = dir.file("Fattura.xls");
    report.ExportTo("TrpXLSExportFilter", path);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(path))); // the name as chosen, not ".XLS"
    // The export leaves no file behind in the user temporary folder.
    EXPECT_TRUE(QDir(QString::fromStdString(rtl::UserTempFolder())).entryList(QDir::Files).isEmpty());

    // The script prints JSON whose "celle" entries are [row, column, kind, value], with "testo" or
    // "numero" as the kind.
    const auto r = testsupport::RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_xls.py " +
                                        testsupport::ShellQuoted(path));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const QJsonObject read = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
    EXPECT_EQ(read["codifica"].toString(), "cp1252");
    std::map<QString, QString> kindOf; // text or value -> kind
    double lineTotal = 0;
    int lastRow = 0;
    for (const auto& v : read["celle"].toArray()) {
        const QJsonArray c = v.toArray();
        lastRow = std::max(lastRow, c[0].toInt());
        // Numbers become keys with two decimals and a point, so 39.5 is "39.50" and the integer 3
        // is "3.00"; a later cell with the same key overwrites the kind.
        const QString value = c[3].isString() ? c[3].toString() : QString::number(c[3].toDouble(), 'f', 2);
        kindOf[value] = c[2].toString();
    }
    for (const auto& row : data.lines.rows) lineTotal += static_cast<double>(row.at("ImportoTotale").number);
    EXPECT_EQ(kindOf["Q.tà"], "testo");                    // decoded from Windows-1252
    EXPECT_EQ(kindOf["Rossi & Figli S.r.l."], "testo");
    EXPECT_EQ(kindOf["ART60"], "testo");
    EXPECT_EQ(kindOf["39.50"], "numero");                  // price of line 59, shown "39,50"
    EXPECT_EQ(kindOf["118.50"], "numero");                 // its amount
    EXPECT_EQ(kindOf["3.00"], "numero");                   // a quantity, as integer cell
    EXPECT_EQ(kindOf["1.506,09"], "testo");                // answered as text by the program
    EXPECT_EQ(kindOf["Pagina 2 di 2"], "testo");
    EXPECT_GT(lastRow, 60); // pages follow one another down the sheet
    EXPECT_GT(lineTotal, 1000);
}

TEST_F(XlsExport, FontOptions)
{
    TrpXLSExportOptions options;
    options.ApplyFormats = true;
    report.ExportToWithOptions("TrpXLSExportFilter", dir.file("a.xls"), &options);
    Records formatted = ReadRecords(TempDir::read(dir.file("a.xls")));
    // A cell holds only two bits for its font, so at most four fonts can be told apart.
    ASSERT_GE(formatted.fonts.size(), 2u);
    ASSERT_LE(formatted.fonts.size(), 4u);
    bool bold = false, rightAligned = false, severalFonts = false;
    for (int s : formatted.fontStyles) bold |= (s & 1) != 0;
    for (const auto& c : formatted.cells) {
        // Alignment value 3 is right-aligned.
        rightAligned |= c.alignment == 3;
        severalFonts |= c.font > 0;
    }
    EXPECT_TRUE(bold);
    EXPECT_TRUE(rightAligned);
    EXPECT_TRUE(severalFonts);

    options.ApplyFormats = false;
    options.SameFont = true;
    options.Font.Name = "Courier New";
    options.Font.Size = 12;
    report.ExportToWithOptions("TrpXLSExportFilter", dir.file("b.xls"), &options);
    Records same = ReadRecords(TempDir::read(dir.file("b.xls")));
    // With SameFont the file holds exactly one font, the one given in the options.
    EXPECT_EQ(same.fonts, std::vector<std::string>{"Courier New"});
    for (const auto& c : same.cells) {
        EXPECT_EQ(c.font, 0);
        EXPECT_EQ(c.alignment, 0); // general
    }
    // The options change formatting only, not which cells are written.
    EXPECT_EQ(same.cells.size(), formatted.cells.size());
    // Every column in use has a width.
    for (const auto& c : same.cells) EXPECT_GT(same.widths[c.column], 1) << c.column;
}

} // namespace
