// The report exports as LibreOffice reads them: both RTF forms converted to PDF
// show every amount of our own PDF as a word of its own, in the same order and
// on the same line; the spreadsheet's cells and the CSV's columns read back.
// Checked on the engine's test invoice, the shipped invoice layout and a long
// list whose number columns touch each other.
#include "printing/ReportXlsExport.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "platform/report/TrpReport.h"
#include "platform/report/export/TrpExportFilter.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/LibreOffice.h"
#include "tests/helpers/TempDir.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

using namespace report;
using namespace reporttest;
using testsupport::RunCommand;
using testsupport::ShellQuoted;
using testsupport::TempDir;

namespace {

using Lines = std::vector<std::vector<std::string>>; // per line, its amounts

// The lines of a PDF as pdftotext lays them out, each reduced to its amounts
// ("1.234,56", "-3,00"); lines without amounts are left out.
Lines AmountsByLine(const std::string& pdf)
{
    static const std::regex amount(R"(^-?\d{1,3}(\.\d{3})*,\d{2}$)");
    Lines out;
    std::istringstream text(RunCommand("pdftotext -layout " + ShellQuoted(pdf) + " -").output);
    for (std::string line; std::getline(text, line);) {
        std::istringstream words(line);
        std::vector<std::string> found;
        for (std::string w; words >> w;)
            if (std::regex_match(w, amount)) found.push_back(w);
        if (!found.empty()) out.push_back(found);
    }
    return out;
}

// A list of 200 rows whose code, quantity, amount and VAT columns touch.
struct LongList {
    VectorCursor rows;
    TrpDBDataSet ds{"Righe", &rows};
    TrpDataSetList list;

    void Bind(TrpReport& report)
    {
        list.Add(&ds);
        for (int i = 1; i <= 200; ++i)
            rows.rows.push_back({{"Codice", T("C" + std::to_string(i))}, {"Quantita", N(i % 7 + 1)},
                                 {"Importo", N(1000 + i * 12.25L)}, {"Iva", T(i % 2 ? "22" : "10")}});
        auto memo = [](double left, double width, const std::string& text, bool number) {
            TrpView v;
            v.Left = left;
            v.Width = width;
            v.Height = 18;
            v.SetText(text);
            if (number) {
                v.Alignment = 1; // right
                v.FormatCode = 17039916;
                v.FormatString = ",0.00";
            }
            return v;
        };
        auto& page = report.Layout().Pages[0];
        TrpBand data;
        data.Type = TrpBandType::btMasterData;
        data.Height = 18;
        data.DataSet = "Righe";
        data.Views = {memo(40, 80, "[Righe.\"Codice\"]", false), memo(120, 80, "[Righe.\"Quantita\"]", true),
                      memo(200, 100, "[Righe.\"Importo\"]", true), memo(300, 40, "[Righe.\"Iva\"]", false)};
        page.Bands.push_back(data);
        report.DataSetScopes = {&list};
    }
};

struct InLibreOffice : ::testing::TestWithParam<std::string> {
    TempDir dir;
    InvoiceData invoice{60};
    LongList list;
    TrpReport report;

    void SetUp() override
    {
        if (!testsupport::HaLibreOffice()) GTEST_SKIP() << "LibreOffice is not installed";
        EnsureGuiApp();
        InstallTestRounding();
        printing::RegisterReportXlsExport();
        if (GetParam() == "invoice" || GetParam() == "shipped") {
            report.LoadFromFile(GetParam() == "invoice" ? InvoiceTestLayout() : ShippedLayout("FT.Predefinito.frf"));
            invoice.Bind(report);
        } else {
            list.Bind(report);
        }
        report.PrepareReport(TrpRoundingMode::rmNormalRound);
    }

    // Converts the files with LibreOffice into the folder "lo", in its own profile.
    void Convert(const std::string& files, const std::string& to, const std::string& inFilter = "")
    {
        const auto r = testsupport::ConvertiConLibreOffice(
            dir.file("profilo"), (inFilter.empty() ? "" : "--infilter=" + ShellQuoted(inFilter) + " ") +
                                     "--convert-to " + ShellQuoted(to) + " --outdir " + ShellQuoted(dir.file("lo")) +
                                     " " + files);
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }
};

TEST_P(InLibreOffice, RtfShowsEveryAmountApartOnItsLine)
{
    report.ExportTo("TrpTNPDFExportFilter", dir.file("nostro.pdf"));
    report.ExportTo("TrpRTFExportFilter", dir.file("semplice.rtf"));
    report.ExportTo("TrpIRtfExport", dir.file("ricco.rtf"));
    Convert(ShellQuoted(dir.file("semplice.rtf")) + " " + ShellQuoted(dir.file("ricco.rtf")), "pdf");

    const Lines expected = AmountsByLine(dir.file("nostro.pdf"));
    ASSERT_GT(expected.size(), 50u);
    for (const char* name : {"semplice", "ricco"}) {
        SCOPED_TRACE(name);
        const std::string pdf = dir.file(std::string("lo/") + name + ".pdf");
        const Lines found = AmountsByLine(pdf);
        EXPECT_EQ(found.size(), expected.size());
        for (size_t i = 0; i < std::min(found.size(), expected.size()); ++i)
            if (found[i] != expected[i]) {
                ADD_FAILURE() << "line " << i << " with amounts: " << ::testing::PrintToString(found[i])
                              << " instead of " << ::testing::PrintToString(expected[i]);
                break;
            }
        const std::string info = RunCommand("pdfinfo " + ShellQuoted(pdf)).output;
        const size_t pages = info.find("Pages:");
        ASSERT_NE(pages, std::string::npos) << info;
        EXPECT_EQ(std::stoi(info.substr(pages + 6)), report.PageCount()) << info;
    }
}

TEST_P(InLibreOffice, SpreadsheetCellsAndCsvColumnsReadBack)
{
    report.ExportTo("TrpXLSExportFilter", dir.file("foglio.xls"));
    report.ExportTo("TrpCSVExportFilter", dir.file("righe.csv"));
    Convert(ShellQuoted(dir.file("foglio.xls")), "csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,false,false");
    Convert(ShellQuoted(dir.file("righe.csv")), "csv:Text - txt - csv (StarCalc):59,34,76,1,,0,false,false,false",
            "CSV:59,34,76,1,,0,false,false,false");

    // Both files as two readers see them, cell by cell: xlrd and LibreOffice for
    // the spreadsheet, Python's csv module and LibreOffice for the CSV.
    const auto r = RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/confronta_csv_xls.py " +
                              ShellQuoted(dir.file("foglio.xls")) + " " + ShellQuoted(dir.file("lo/foglio.csv")) + " " +
                              ShellQuoted(dir.file("righe.csv")) + " " + ShellQuoted(dir.file("lo/righe.csv")));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const QJsonObject result = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).object();
    EXPECT_EQ(result["xls"].toArray().size(), 0) << r.output;
    EXPECT_GT(result["righeXls"].toInt(), 60) << r.output;
    EXPECT_TRUE(result["csv"].toBool()) << r.output;
    EXPECT_GT(result["righeCsv"].toInt(), 60) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Reports, InLibreOffice, ::testing::Values("invoice", "shipped", "list"));

// LibreOffice's known failure at the first start in a new profile does not
// fail a conversion, whether the profile is missing or a folder not yet set
// up: a stand-in "soffice" that dies so at its first start in a profile.
TEST(ConvertiConLibreOffice, FirstStartFailureInANewProfile)
{
    TempDir dir;
    const std::string finto = dir.write("bin/soffice", R"(#!/bin/sh
profilo=$(echo "$1" | sed 's|^-env:UserInstallation=file://||')
echo "$*" >> ")" + dir.file("chiamate") + R"("
if [ ! -e "$profilo/user" ]; then
    mkdir -p "$profilo/user"
    echo "com.sun.star.lang.WrappedTargetRuntimeException: Unspecified Application Error" >&2
    exit 1
fi
)");
    std::filesystem::permissions(finto, std::filesystem::perms::owner_all);
    std::filesystem::create_directories(dir.file("vuoto"));
    const std::string percorso = std::getenv("PATH");
    setenv("PATH", (dir.file("bin") + ":" + percorso).c_str(), 1);
    for (const char* profilo : {"nuovo", "vuoto"}) {
        const auto r = testsupport::ConvertiConLibreOffice(dir.file(profilo), "--convert-to pdf a.rtf");
        EXPECT_EQ(r.exitCode, 0) << profilo << ": " << r.output;
    }
    setenv("PATH", percorso.c_str(), 1);
    EXPECT_NE(TempDir::read(dir.file("chiamate")).find("a.rtf"), std::string::npos);
}

} // namespace
