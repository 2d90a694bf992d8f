// The preview control offscreen: zoom modes, paging, text search with its mark
// and scroll, the page drawn alike in the preview and as an image, and
// printing through QPrinter to PDF read back by poppler.
#include "platform/report/TrpReport.h"
#include "platform/report/render/TrpRenderer.h"
#include "platform/report/ui/TrpPreview.h"
#include "platform/report/ui/TrpPrint.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QPrinter>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace report;
using namespace reporttest;
using testsupport::RunCommand;

namespace {

struct Preview : ::testing::Test {
    InvoiceData data{60};
    TrpReport report;
    TrpPreview preview;

    static void SetUpTestSuite() { testsupport::EnsureWidgetApp(); }

    Preview()
    {
        InstallTestRounding();
        report.LoadFromFile(InvoiceTestLayout());
        data.Bind(report);
        report.PrepareReport(TrpRoundingMode::rmNormalRound);
        preview.resize(900, 700);
        preview.show();
        preview.SetReport(&report);
    }

    // Returns the object that the search mark points to on the current page. CurrentPage is
    // 1-based, so it is lowered by one to index PreparedPages. Call it only after a FindString
    // that returned true.
    const TrpPreparedObject& Marked() const
    {
        return report.PreparedPages()[static_cast<size_t>(preview.CurrentPage() - 1)]
            .Objects[static_cast<size_t>(preview.Highlighted().at(0))];
    }
};

// Zoom is a percentage of the page width, which is 794 px at 100%.
TEST_F(Preview, ZoomStepsAndFittedModes)
{
    EXPECT_EQ(preview.Zoom(), 100);
    EXPECT_EQ(preview.widget()->width(), 794);
    // 810 is accepted as given, so the width is 794 * 81 / 10 = 6431 px in integer arithmetic.
    preview.SetZoom(810); // steps may leave 20-800
    EXPECT_EQ(preview.widget()->width(), 794 * 81 / 10);
    preview.SetZoom(10);
    EXPECT_EQ(preview.Zoom(), 10);

    // The fitted width stays within 60 px below the room the viewport offers. The fitted mode
    // keeps applying after later resizes.
    preview.ZoomToPageWidth();
    const int room = preview.maximumViewportSize().width();
    EXPECT_LT(preview.widget()->width(), room);
    EXPECT_GT(preview.widget()->width(), room - 60);
    EXPECT_GT(preview.widget()->height(), preview.viewport()->height()); // taller than the window
    // Widening the window from 900 to 1200 px raises the fitted zoom above 130%.
    preview.resize(1200, 700);
    EXPECT_GT(preview.Zoom(), 130); // follows the window

    preview.ZoomToWholePage();
    EXPECT_LE(preview.widget()->height(), preview.viewport()->height());
    EXPECT_LE(preview.widget()->width(), preview.viewport()->width());
    preview.SetZoomMode(TrpPreviewZoom::pzDefault);
    EXPECT_EQ(preview.Zoom(), 100);
}

TEST_F(Preview, PagesStepWithinTheReport)
{
    ASSERT_EQ(preview.PageCount(), 2);
    std::vector<int> shown;
    // PageChanged fires only when the page really changes. Prior on page 1 and Next on page 2 emit
    // nothing, so the four calls record only 2 and then 1.
    QObject::connect(&preview, &TrpPreview::PageChanged, [&](int p) { shown.push_back(p); });
    EXPECT_EQ(preview.CurrentPage(), 1);
    preview.Prior();
    preview.Next();
    preview.Next();
    EXPECT_EQ(preview.CurrentPage(), 2);
    preview.Prior();
    EXPECT_EQ(shown, (std::vector<int>{2, 1}));

    // Prepared again with fewer lines: the preview keeps to the pages there are.
    preview.Next();
    // With five rows the report fits on one page. Refresh then brings the current page from 2 back
    // to 1.
    data.lines.rows.resize(5);
    report.PrepareReport(TrpRoundingMode::rmNormalRound);
    preview.Refresh();
    EXPECT_EQ(preview.PageCount(), 1);
    EXPECT_EQ(preview.CurrentPage(), 1);

    // A preview with no report shows page 0, ignores Next and finds nothing.
    TrpPreview empty;
    EXPECT_EQ(empty.CurrentPage(), 0);
    empty.Next();
    EXPECT_FALSE(empty.FindString("x"));
}

TEST_F(Preview, FindMarksEachMatchInTurnAndScrollsToIt)
{
    // At 200% the summary on page 2 lies below the first screen, so the scroll check can fail if
    // the view does not scroll.
    preview.SetZoom(200);
    ASSERT_TRUE(preview.FindString("totale a pagare")); // without case
    EXPECT_EQ(preview.CurrentPage(), 2);
    EXPECT_EQ(Marked().Text, "Totale a Pagare");
    EXPECT_GT(preview.verticalScrollBar()->value(), 0); // the summary lies below the first screen

    // "ART5" is in ART5 and ART50-ART59 on the first page, then ART59 no more.
    std::vector<std::string> found;
    while (preview.FindString("ART5")) found.push_back(Marked().Text);
    // The 11 matches are ART5 plus ART50 through ART59.
    ASSERT_EQ(found.size(), 11u);
    EXPECT_EQ(found.front(), "ART5");
    EXPECT_EQ(found.back(), "ART59");
    // The failed search that ends the loop also clears the mark.
    EXPECT_TRUE(preview.Highlighted().empty());
    EXPECT_TRUE(preview.FindString("ART5")); // after the last one the search starts over
    EXPECT_EQ(Marked().Text, "ART5");
    EXPECT_FALSE(preview.FindString("inesistente"));
}

TEST_F(Preview, PageLooksTheSameInThePreviewAndAsImage)
{
    testsupport::TempDir dir;
    preview.SetCurrentPage(2);
    // Both images are written as PNG and read back, so the comparison is between the saved files'
    // pixels.
    const QImage shown = preview.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage exported = RenderPageImage(report.PreparedPages()[1]);
    ASSERT_TRUE(shown.save(QString::fromStdString(dir.file("preview.png"))));
    ASSERT_TRUE(exported.save(QString::fromStdString(dir.file("image.png"))));
    const QImage a(QString::fromStdString(dir.file("preview.png")));
    const QImage b(QString::fromStdString(dir.file("image.png")));
    // The size is the page at the default 100% zoom.
    ASSERT_EQ(a.size(), QSize(794, 1123));
    EXPECT_EQ(a, b);
    // Page 1 renders differently, so the equality above cannot come from two blank images.
    EXPECT_NE(a, RenderPageImage(report.PreparedPages()[0])); // and the page does matter

    // The search mark shows in the preview only.
    ASSERT_TRUE(preview.FindString("Totale a Pagare"));
    EXPECT_NE(preview.widget()->grab().toImage().convertToFormat(QImage::Format_RGB32), exported);
}

TEST_F(Preview, PrintsChosenPagesAndCopiesToPdf)
{
    testsupport::TempDir dir;
    // Each case lists the range, the copies and the expected PDF pages. 0-0 prints the whole
    // report (2 pages), and 2-2 prints page 2 only. Two copies of everything give 4 pages. 2-9
    // runs past the end and still gives only page 2.
    const struct { int from, to, copies, pages; } cases[] = {{0, 0, 1, 2}, {2, 2, 1, 1}, {0, 0, 2, 4}, {2, 9, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + "-" + std::to_string(c.to) + " x" + std::to_string(c.copies));
        // Every case writes to the same path, replacing the previous PDF.
        const std::string path = dir.file("stampa.pdf");
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(path));
        printer.setCopyCount(c.copies);
        PrintReport(report, printer, c.from, c.to);
        const std::string info = RunCommand("pdfinfo '" + path + "'").output;
        ASSERT_NE(info.find("Pages:"), std::string::npos) << info;
        // The count is read from the text after "Pages:"; stoi skips the spaces before the number.
        EXPECT_EQ(std::stoi(info.substr(info.find("Pages:") + 6)), c.pages);
        EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
        // pdftotext writes to stdout with "-", so finding the summary text proves it was printed
        // as text.
        EXPECT_NE(RunCommand("pdftotext '" + path + "' -").output.find("Totale a Pagare"), std::string::npos);
    }
}

} // namespace
