// The shipped invoice layout over 60 lines: pagination with repeated headers,
// carried and final totals, and the same amounts found by independent readers
// in every export (pdftotext and qpdf, xmllint, unrtf, python's csv module).
#include "platform/report/TrpReport.h"
#include "platform/report/export/TrpExportFilter.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;
using testsupport::RunCommand;

namespace {

// Formats the way the invoice prints amounts, with Italian separators: 1234.5 gives "1.234,50".
std::string Euro(long double x) { return rtl::FormatFloat(",0.00", x, rtl::FormatSettings::Italian()); }

// Each test gets a fresh 60-line invoice, report and temporary folder, and the report is already
// prepared when the test body starts.
struct Invoice : ::testing::Test {
    InvoiceData data{60};
    TrpReport report;
    testsupport::TempDir dir;

    void SetUp() override
    {
        EnsureGuiApp();
        InstallTestRounding();
        report.LoadFromFile(InvoiceTestLayout());
        report.Title = "Fattura 12";
        data.Bind(report);
        // Later tests read the pages prepared here; any test that changes the layout must prepare
        // again.
        report.PrepareReport(TrpRoundingMode::rmNormalRound);
    }

    // Returns the text objects of one band on one page; at() throws if the page index is past the
    // last prepared page.
    std::vector<const TrpPreparedObject*> Objects(int page, TrpBandType band) const
    {
        std::vector<const TrpPreparedObject*> out;
        for (const auto& o : report.PreparedPages().at(static_cast<size_t>(page)).Objects)
            if (o.kind == TrpPreparedObject::Kind::Text && o.Band == band) out.push_back(&o);
        return out;
    }

    // Matches substrings, so a value counts as found inside a longer printed text.
    static bool Has(const std::vector<const TrpPreparedObject*>& objects, const std::string& text)
    {
        for (const auto* o : objects)
            if (o->Text.find(text) != std::string::npos) return true;
        return false;
    }

    // Texts every export must show: amounts of lines on both pages, the
    // carried total, the answered totals and VAT summary, the customer.
    std::vector<std::string> Expected() const
    {
        return {Euro(data.lines.rows[0].at("ImportoTotale").number),   // line 1: 21,00
                Euro(data.lines.rows[58].at("ImportoTotale").number),  // line 59: 118,50
                Euro(data.lines.rows[58].at("Prezzo").number),         // 39,50
                carried_, "1.506,09", "271,59", "Iva 22%", "Rossi & Figli S.r.l.", "Totale a Pagare"};
    }

    // The carried total as printed at the top of the second page; it is set by the test bodies,
    // not by SetUp.
    std::string carried_;
};

TEST_F(Invoice, PreparesPagesWithRepeatedHeadersAndTheRightTotals)
{
    const int pages = report.PageCount();
    ASSERT_GE(pages, 2);
    // The running sum of line amounts on the pages already checked, which is what the next page's
    // carried total must show.
    long double sum = 0;
    int lines = 0;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p + 1);
        const auto header = Objects(p, TrpBandType::btPageHeader);
        EXPECT_TRUE(Has(header, "Pennaverde Forniture"));
        EXPECT_TRUE(Has(header, "Fattura n. 12 del 01/01/2011"));
        EXPECT_TRUE(Has(header, "Rossi & Figli S.r.l."));
        EXPECT_TRUE(Has(header, "P.IVA 01234567890"));   // PIVACliente answered true
        EXPECT_FALSE(Has(header, "C.F."));               // CFDitta, CFCliente answered false
        EXPECT_TRUE(Has(Objects(p, TrpBandType::btMasterHeader), "Descrizione"));
        EXPECT_TRUE(Has(Objects(p, TrpBandType::btPageFooter),
                        "Pagina " + std::to_string(p + 1) + " di " + std::to_string(pages)));
        // The carried total shown on top is the sum of the lines of the pages before.
        EXPECT_EQ(Has(header, "Riporto: " + Euro(sum)), p > 0);
        if (p == 1) carried_ = Euro(sum);
        for (const auto* o : Objects(p, TrpBandType::btMasterData))
            if (o->IsNumber && o->Left > 600) { // the line amount column
                EXPECT_EQ(o->Text, Euro(o->Number));
                sum += o->Number;
                ++lines;
            }
    }
    EXPECT_EQ(lines, 60);
    // The totals are compared as formatted text, so tiny differences in the floating sums do not
    // fail the test.
    EXPECT_EQ(Euro(sum), Euro(data.netTotal));
    EXPECT_NE(carried_.find('.'), std::string::npos) << carried_; // thousands shown Italian style
    const auto summary = Objects(pages - 1, TrpBandType::btReportSummary);
    EXPECT_TRUE(Has(summary, "Totale a Pagare"));
    EXPECT_TRUE(Has(summary, "1.506,09"));
    EXPECT_TRUE(Has(summary, "Note: Consegna <urgente>"));
    // Unanswered variables (the second VAT row, Dicitura3) print nothing.
    for (const auto* o : summary) EXPECT_EQ(o->Text.find("CodiceIva"), std::string::npos);
    // On a multi-page invoice the summary prints only on the last page, so page 0 has none; with a
    // single page, page 0 is the last page.
    EXPECT_EQ(Objects(0, TrpBandType::btReportSummary).size(), pages > 1 ? 0u : summary.size());
}

TEST_F(Invoice, EveryExportHoldsTheSameValues)
{
    // Fills carried_ from the prepared pages.
    long double firstPage = 0;
    // Sums the amount column of page 0 the same way as the previous test, so carried_ matches the
    // total carried onto page 2.
    for (const auto& o : report.PreparedPages()[0].Objects)
        if (o.Band == TrpBandType::btMasterData && o.IsNumber && o.Left > 600) firstPage += o.Number;
    carried_ = Euro(firstPage);

    // reader is a printf pattern with one %s for the file path, quoted in single quotes for the
    // shell.
    struct Case { const char* filter; const char* file; std::string reader; };
    const std::vector<Case> cases = {
        {"TrpTNPDFExportFilter", "f.pdf", "pdftotext -layout '%s' -"},
        {"TrpTextExportFilter", "f.txt", "cat '%s'"},
        {"TrpCSVExportFilter", "f.csv", "cat '%s'"},
        {"TrpHTMExportFilter", "f.htm", "cat '%s'"},
        {"TrpIHTMExport", "f.html", "cat '%s'"},
        {"TrpRTFExportFilter", "f.rtf", "unrtf --text '%s'"},
        {"TrpIRtfExport", "g.rtf", "unrtf --text '%s'"},
    };
    auto html = [](std::string s) { // the HTML readers see entities
        // Each '&' becomes "&amp;" and the scan jumps 5 characters past it, so the inserted text
        // is not replaced again: "Rossi & Figli" becomes "Rossi &amp; Figli".
        for (size_t i = 0; (i = s.find('&', i)) != std::string::npos; i += 5) s.replace(i, 1, "&amp;");
        return s;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const std::string path = dir.file(c.file);
        report.ExportTo(c.filter, path);
        // snprintf cuts any command longer than 511 characters, so the temporary paths must stay
        // short.
        char command[512];
        std::snprintf(command, sizeof command, c.reader.c_str(), path.c_str());
        const std::string text = RunCommand(command).output;
        // Both ".htm" and ".html" files are looked up with escaped ampersands.
        const bool isHtml = std::string(c.file).find(".htm") != std::string::npos;
        for (const auto& value : Expected())
            EXPECT_NE(text.find(isHtml ? html(value) : value), std::string::npos) << value;
    }

    // qpdf's structural check must exit with status 0 on the PDF written above.
    const auto check = RunCommand("qpdf --check '" + dir.file("f.pdf") + "'");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const std::string info = RunCommand("pdfinfo '" + dir.file("f.pdf") + "'").output;
    const size_t pages = info.find("Pages:");
    ASSERT_NE(pages, std::string::npos) << info;
    // stoi skips the spaces after "Pages:" and reads the count, which must equal the prepared page
    // count.
    EXPECT_EQ(std::stoi(info.substr(pages + 6)), report.PageCount()) << info;
    EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info; // 794 x 1123 page pixels
    EXPECT_NE(RunCommand("pdffonts '" + dir.file("f.pdf") + "'").output.find("Liberation"), std::string::npos); // vector text
    for (const char* f : {"f.htm", "f.html"}) {
        const auto lint = RunCommand("xmllint --html --noout '" + dir.file(f) + "'");
        EXPECT_EQ(lint.exitCode, 0) << f << lint.output;
        // xmllint must not only pass but print no warnings at all.
        EXPECT_EQ(lint.output, "") << f;
    }
    // The CSV reader sees one record per row, all with the same number of fields.
    const std::string csv = RunCommand("/usr/bin/python3 -c \"import csv,sys; r=list(csv.reader(open(sys.argv[1], "
                                "encoding='utf-8'), delimiter=';')); print(len(r), len(set(map(len, r))))\" '" +
                                dir.file("f.csv") + "'")
                                .output;
    // The script prints the record count and the number of distinct field counts; the part after
    // the space must be "1", meaning every row has the same width.
    EXPECT_EQ(csv.substr(csv.find(' ') + 1), "1\n") << csv;
    // stoi reads the record count before the space; it is more than the 60 invoice lines.
    EXPECT_GT(std::stoi(csv), 60);
}

TEST_F(Invoice, OptionsChooseBandsAndDropEmptyRows)
{
    TrpExportOptions options;
    options.OnlyChosenBands = true;
    // Only the master header, data and footer bands are exported, so the page header and summary
    // texts must be absent.
    options.Bands = {TrpBandType::btMasterHeader, TrpBandType::btMasterData, TrpBandType::btMasterFooter};
    options.RemoveEmptyRows = true;
    const struct { const char* filter; const char* file; } cases[] = {
        {"TrpTextExportFilter", "o.txt"}, {"TrpTNPDFExportFilter", "o.pdf"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        const std::string path = dir.file(c.file);
        report.ExportToWithOptions(c.filter, path, &options);
        // A path ending in 't' is the .txt file, read directly; the PDF is read through pdftotext.
        const std::string text =
            path.back() == 't' ? testsupport::TempDir::read(path) : RunCommand("pdftotext '" + path + "' -").output;
        EXPECT_NE(text.find("Descrizione"), std::string::npos);
        EXPECT_NE(text.find(Euro(data.lines.rows[59].at("ImportoTotale").number)), std::string::npos);
        EXPECT_EQ(text.find("Pennaverde Forniture"), std::string::npos); // page header left out
        EXPECT_EQ(text.find("Totale a Pagare"), std::string::npos);      // summary left out
        if (path.back() == 't') {
            // With RemoveEmptyRows the text export has no blank line; the PDF is not checked for
            // this.
            EXPECT_EQ(text.find("\n\n"), std::string::npos);
        }
    }
}

TEST_F(Invoice, PicturesFollowTheOption)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    QByteArray bmp;
    QBuffer buffer(&bmp);
    buffer.open(QIODevice::WriteOnly);
    // The logo is stored as BMP bytes, yet the exports below are expected to embed it as PNG.
    ASSERT_TRUE(logo.save(&buffer, "BMP")); // the element editor loads logos from bitmaps
    report.FindObject("ImgLogo")->Picture = bmp.toStdString();
    // The report is prepared again so the pages carry the new picture.
    report.PrepareReport(TrpRoundingMode::rmNormalRound);

    TrpIHtmExportOptions options;
    // The same options object goes to the HTML, RTF and PDF filters, with fill-page following the
    // picture setting.
    for (bool pictures : {true, false}) {
        SCOPED_TRACE(pictures);
        options.ExportPictures = pictures;
        options.FillPage = pictures;
        report.ExportToWithOptions("TrpIHTMExport", dir.file("p.html"), &options);
        report.ExportToWithOptions("TrpIRtfExport", dir.file("p.rtf"), &options);
        report.ExportToWithOptions("TrpTNPDFExportFilter", dir.file("p.pdf"), &options);
        const std::string html = testsupport::TempDir::read(dir.file("p.html"));
        EXPECT_EQ(html.find("src=\"data:image/png;base64,") != std::string::npos, pictures);
        EXPECT_EQ(html.find("width:100%") != std::string::npos, pictures); // "fill page"
        EXPECT_EQ(testsupport::TempDir::read(dir.file("p.rtf")).find("\\pngblip") != std::string::npos, pictures);
        // One logo per page in the PDF, or none.
        const std::string images = RunCommand("pdfimages -list '" + dir.file("p.pdf") + "'").output;
        int count = 0;
        // Each " image " in pdfimages' listing is one image; ++at moves past the match so it is
        // not counted twice.
        for (size_t at = 0; (at = images.find(" image ", at)) != std::string::npos; ++at) ++count;
        EXPECT_EQ(count, pictures ? report.PageCount() : 0) << images;
    }
}

TEST(TrpExportFilters, EmptyLayoutGivesOneBlankPage)
{
    EnsureGuiApp();
    testsupport::TempDir dir;
    TrpReport report;
    report.LoadFromFile(ShippedLayout("Empty.frf"));
    report.PrepareReport(TrpRoundingMode::rmNormalRound);
    ASSERT_EQ(report.PageCount(), 1);
    report.ExportTo("TrpTNPDFExportFilter", dir.file("vuoto.pdf"));
    EXPECT_EQ(RunCommand("qpdf --check '" + dir.file("vuoto.pdf") + "'").exitCode, 0);
    // The spacing after "Pages:" matches pdfinfo's aligned output.
    EXPECT_NE(RunCommand("pdfinfo '" + dir.file("vuoto.pdf") + "'").output.find("Pages:           1"), std::string::npos);
    report.ExportTo("TrpCSVExportFilter", dir.file("vuoto.csv"));
    // An empty layout gives an empty CSV file, not a header row.
    EXPECT_EQ(testsupport::TempDir::read(dir.file("vuoto.csv")), "");
}

TEST(TrpExportFilters, UnknownFilterAndUnwritableTargetFailLoudly)
{
    EnsureGuiApp();
    TrpReport report;
    // An empty report prepared with the default rounding mode still has pages to export.
    report.PrepareReport();
    EXPECT_THROW(report.ExportTo("TrpNessunFiltro", "/tmp/x"), rtl::EInvalidOperation);
    // A folder that does not exist must raise some rtl::Exception from every filter, not a silent
    // failure.
    for (const char* filter : {"TrpTNPDFExportFilter", "TrpTextExportFilter", "TrpIHTMExport", "TrpIRtfExport"})
        EXPECT_THROW(report.ExportTo(filter, "/nonexistent-folder/x.out"), rtl::Exception) << filter;
}

} // namespace
