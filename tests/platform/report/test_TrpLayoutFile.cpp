// Layout files: every property survives a save after a load, the shipped
// layouts round-trip, and a bad file is refused with the layout left as it was.
#include "platform/report/TrpReport.h"
#include "platform/report/layout/TrpLayoutFile.h"
#include "platform/rtl/Exceptions.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/helpers/TempDir.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace report;

namespace {

// Builds a layout with a non-default value for every saved property, plus a second page left at
// its defaults.
TrpLayout EveryProperty()
{
    TrpLayout layout;
    TrpLayoutPage page;
    page.Width = 1123;
    page.Height = 794;
    page.Orientation = TrpOrientation::Landscape;
    page.MarginLeft = 10.5;
    page.MarginTop = 11;
    page.MarginRight = 12;
    page.MarginBottom = 13;
    TrpBand band;
    band.Type = TrpBandType::btGroupHeader;
    band.Name = "Gruppo";
    band.Height = 33.25;
    band.DataSet = "ReportClienti";
    band.GroupCondition = "ReportClienti.\"Citta\"";
    band.ReprintOnNewPage = true;
    band.NewPageAfter = true;
    TrpView memo;
    memo.Name = "MemoIntestazione";
    memo.Left = 1.5;
    memo.Top = 2.25;
    memo.Width = 300;
    memo.Height = 40;
    // Accented letters, the euro sign and double quotes check that the file format escapes and
    // encodes text without loss.
    memo.Memo = {"Riga [Importo1]", "àèì € \"virgolette\""};
    memo.Font = {"Times New Roman", 12.5, true, true, true, true, 0x0000FF};
    memo.Alignment = 26;
    memo.Frame = {15, 255, 0.75, 2};
    memo.FillColor = 0xE0E0E0;
    memo.FormatCode = 17039916;
    memo.FormatString = ",0.00";
    memo.WordWrap = false;
    memo.Stretched = true;
    TrpView picture;
    picture.Kind = TrpViewKind::Picture;
    picture.Name = "ImgLogo";
    // The explicit length of 12 keeps the embedded NUL byte, which would otherwise end the
    // literal.
    picture.Picture = std::string("BM\0\x01\xff binary", 12);
    picture.KeepAspect = false;
    TrpView shape;
    shape.Kind = TrpViewKind::Shape;
    shape.Shape = TrpShapeKind::Ellipse;
    band.Views = {memo, picture, shape};
    // Views of the remaining kinds are added with defaults so every view kind passes through the
    // file.
    for (auto kind : {TrpViewKind::Line, TrpViewKind::CheckBox, TrpViewKind::RichText}) {
        TrpView v;
        v.Kind = kind;
        band.Views.push_back(v);
    }
    page.Bands.push_back(band);
    layout.Pages = {page, TrpLayoutPage{}};
    return layout;
}

} // namespace

TEST(TrpLayoutFile, EveryPropertySurvivesSaveAndLoad)
{
    testsupport::TempDir dir;
    const TrpLayout original = EveryProperty();
    SaveLayoutToFile(original, dir.file("a.frf"));
    TrpLayout loaded;
    LoadLayoutFromFile(loaded, dir.file("a.frf"));
    // A full equality check: any property the file drops or changes makes the layouts differ.
    EXPECT_EQ(loaded, original);
    // Saving the loaded layout must give the very bytes in the file, so the saved text depends
    // only on the layout.
    EXPECT_EQ(SaveLayoutToText(loaded), testsupport::TempDir::read(dir.file("a.frf")));
}

TEST(TrpLayoutFile, ShippedLayoutsRoundTrip)
{
    for (const char* name : {"Empty.frf", "FT.Predefinito.frf", "NA.Predefinito.frf", "AC.Predefinito.frf",
                             "DT.Predefinito.frf", "PV.Predefinito.frf"}) {
        SCOPED_TRACE(name);
        const std::string text = testsupport::TempDir::read(reporttest::ShippedLayout(name));
        TrpLayout layout;
        LoadLayoutFromText(layout, text);
        // The JSON is compared as documents, so key order and whitespace do not matter.
        const auto before = QJsonDocument::fromJson(QByteArray::fromStdString(text));
        const auto after = QJsonDocument::fromJson(QByteArray::fromStdString(SaveLayoutToText(layout)));
        // Two null documents would compare equal, so the shipped text must first parse as valid
        // JSON.
        EXPECT_FALSE(before.isNull());
        EXPECT_EQ(before, after);
    }
}

TEST(TrpLayoutFile, InvoiceLayoutHoldsTheEditableElements)
{
    TrpReport report;
    report.LoadFromFile(reporttest::InvoiceTestLayout());
    for (const char* name : {"MemoIntestazione", "MemoFondoPagina", "MemoCommenti", "MemoDicituraFattura",
                             "MemoCompetenze", "ImgLogo", "MemoModalitaPagamento"})
        EXPECT_NE(report.FindObject(name), nullptr) << name;
    // The lookup ignores case: "imglogo" finds "ImgLogo".
    EXPECT_EQ(report.FindObject("imglogo")->Kind, TrpViewKind::Picture); // names without case
    EXPECT_EQ(report.FindObject("Inesistente"), nullptr);
    int formatted = 0;
    for (auto* v : report.Layout().FirstPageObjects())
        if (v->FormatCode == 17039916) ++formatted;
    EXPECT_EQ(formatted, 4);
}

TEST(TrpLayoutFile, BadFilesAreRefusedAndTheLoadedLayoutStays)
{
    testsupport::TempDir dir;
    TrpReport report;
    report.LoadFromFile(reporttest::ShippedLayout("Empty.frf"));
    // A copy of the layout and file name, compared after each failed load to show nothing was
    // changed.
    const TrpLayout before = report.Layout();
    const std::string fileName = report.FileName();

    const std::string valid = testsupport::TempDir::read(reporttest::ShippedLayout("FT.Predefinito.frf"));
    const struct { const char* what; std::string bytes; } cases[] = {
        {"empty file", ""},
        {"not JSON", "garbage{"},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"other JSON", R"({"pages": []})"},
        {"newer version", R"({"format": "Pennaverde.frf", "version": 99})"},
        {"wrong type", R"({"format": "Pennaverde.frf", "version": 1, "pages": [{"width": "wide"}]})"},
        {"unknown band", R"({"format": "Pennaverde.frf", "version": 1, "pages": [{"bands": [{"type": "Nope"}]}]})"},
        {"unknown class", R"({"format": "Pennaverde.frf", "version": 1, "pages": [{"bands": [{"type": "MasterData", "views": [{"class": "X"}]}]}]})"},
        {"bad picture", R"({"format": "Pennaverde.frf", "version": 1, "pages": [{"bands": [{"type": "MasterData", "views": [{"class": "TrpPictureView", "picture": "@@@"}]}]}]})"},
        {"zero page", R"({"format": "Pennaverde.frf", "version": 1, "pages": [{"width": 0}]})"},
        {"huge integer", R"({"format": "Pennaverde.frf", "version": 1, "pages": [{"bands": [{"type": "MasterData", "views": [{"class": "TrpMemoView", "frame": {"sides": 1e30}}]}]}]})"},
        {"huge position", R"({"format": "Pennaverde.frf", "version": 1, "pages": [{"bands": [{"type": "MasterData", "views": [{"class": "TrpMemoView", "top": 66666666668}]}]}]})"},
        {"huge margin", R"({"format": "Pennaverde.frf", "version": 1, "pages": [{"margins": [0, 0, 0, -1e300]}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.write(std::string(c.what) + ".frf", c.bytes);
        // Any EReadError is accepted; a different exception type escapes and fails the test.
        try {
            report.LoadFromFile(path);
            ADD_FAILURE() << "loaded";
        } catch (const rtl::EReadError& e) {
            // rfind with position 0 is a prefix test, so only the "huge" cases must report an
            // out-of-range value.
            if (std::string(c.what).rfind("huge", 0) == 0) {
                EXPECT_NE(e.Message().find("fuori dall'intervallo"), std::string::npos) << e.Message();
            }
        }
        EXPECT_EQ(report.Layout(), before);
        EXPECT_EQ(report.FileName(), fileName);
    }
    try {
        // A missing file raises EFOpenError, a different type from the read errors above, and its
        // message names the file.
        report.LoadFromFile(dir.file("missing.frf"));
        FAIL() << "a missing file loaded";
    } catch (const rtl::EFOpenError& e) {
        EXPECT_NE(e.Message().find("missing.frf"), std::string::npos);
    }
    EXPECT_EQ(report.Layout(), before);
}

TEST(TrpLayoutFile, FailedSaveKeepsTheOldFile)
{
    testsupport::TempDir dir;
    const std::string path = dir.write("keep.frf", "old");
    // Saving into a folder that does not exist must throw, and a file already in the folder keeps
    // its contents.
    EXPECT_THROW(SaveLayoutToFile(EveryProperty(), dir.file("no/such/folder/x.frf")), rtl::Exception);
    EXPECT_EQ(testsupport::TempDir::read(path), "old");
}
