// The grid printer: page by page on a PDF printer read back by poppler (page
// numbers, titles on every page, every row, the row numbers and the lines
// above and below), a text too wide for its cell cut at its end, hidden
// columns left out, and the preview with its log.
#include "printing/PrintGrid.h"

#include "tests/helpers/Command.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"
#include "tests/platform/db/VectorDataSet.h"

#include <QPdfWriter>

#include <algorithm>

#include <gtest/gtest.h>

using namespace printing;
using testsupport::RunCommand;
using testsupport::ShellQuoted;
using testsupport::TempDir;
using testsupport::VectorDataSet;

namespace {

void Prepara(VectorDataSet& ds, int righe, const std::string& lunga = "")
{
    ds.FieldDefs().Add("Codice", db::ftString, 20);
    ds.FieldDefs().Add("Descrizione", db::ftString, 250);
    ds.Open();
    for (int i = 1; i <= righe; ++i) {
        ds.Append();
        ds.FieldByName("Codice")->SetAsString("C" + std::to_string(i));
        ds.FieldByName("Descrizione")->SetAsString(lunga.empty() ? "Voce " + std::to_string(i) : lunga);
        ds.Post();
    }
}

int Pagine(const std::string& pdf)
{
    const std::string info = RunCommand("pdfinfo " + ShellQuoted(pdf)).output;
    const auto p = info.find("Pages:");
    return p == std::string::npos ? 0 : std::stoi(info.substr(p + 6));
}

std::string Pagina(const std::string& pdf, int n)
{
    return RunCommand("pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " " + ShellQuoted(pdf) + " -",
                      false)
        .output;
}

class PrintGridTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureWidgetApp(); }
    TempDir dir;
};

} // namespace

// Prints 300 rows on a 300 dpi PDF so the grid needs more than two pages, then reads every page
// back to check the page number, the column titles, the first and last lines and that each row
// appears.
TEST_F(PrintGridTest, StampaPaginaPerPagina)
{
    VectorDataSet ds;
    Prepara(ds, 300);
    TPrintGrid g;
    g.SetDBGrid(GrigliaDelDataSet(ds));
    g.LineeSopra.Add(0, "Elenco voci", 14, true, false, db::taCenter);
    g.LineeSopra.Add(1, "a sinistra", 8, false, false, db::taLeftJustify);
    g.LineeSopra.Add(1, "a destra", 8, false, true, db::taRightJustify);
    g.LineeSotto.Add(0, "Fine elenco", 8, false, false, db::taLeftJustify);
    std::vector<int> pagineNuove;
    g.OnNextPageEvent = [&](TPrintGrid&, int n) { pagineNuove.push_back(n); };
    const std::string pdf = dir.file("g.pdf");
    {
        // The writer lives in its own block so that it is destroyed, and the file finished, before
        // pdfinfo and pdftotext read it.
        QPdfWriter stampante(QString::fromStdString(pdf));
        stampante.setResolution(300);
        g.Print(stampante);
    }
    const int pagine = Pagine(pdf);
    ASSERT_GT(pagine, 2);
    EXPECT_EQ(pagineNuove.size(), static_cast<std::size_t>(pagine - 1));
    std::string tutto;
    for (int n = 1; n <= pagine; ++n) {
        const std::string testo = Pagina(pdf, n);
        EXPECT_NE(testo.find("Page " + std::to_string(n)), std::string::npos) << n;
        EXPECT_NE(testo.find("Descrizione"), std::string::npos) << n;
        tutto += testo;
    }
    // The trailing newline keeps "Voce 1" from matching inside "Voce 10" or "Voce 100"; it works
    // because with -layout the description is the last column, so each line ends right after it.
    for (int i = 1; i <= 300; ++i) EXPECT_NE(tutto.find("Voce " + std::to_string(i) + "\n"), std::string::npos) << i;
    EXPECT_NE(Pagina(pdf, 1).find("Elenco voci"), std::string::npos);
    EXPECT_NE(Pagina(pdf, 1).find("a destra"), std::string::npos);
    EXPECT_NE(Pagina(pdf, pagine).find("Fine elenco"), std::string::npos);
    EXPECT_EQ(g.Log().front(), "Formatting document");
    EXPECT_EQ(g.Log().back(), "Formatting complete and job sent to printer");
}

// A text wider than its cell is cut at its end, on one line; hidden fields
// have no column; the printer chooser's cancel gives false.
TEST_F(PrintGridTest, TestoTagliatoEColonneNascoste)
{
    VectorDataSet ds;
    // One row whose description holds "INIZIO", 200 'x' characters and "FINE", far wider than the
    // 100-wide cell, so only its start can survive the cut.
    Prepara(ds, 1, "INIZIO " + std::string(200, 'x') + " FINE");
    // Codice is hidden when SetDBGrid runs, so ColonneVisibili counts 1 even though the grid lists
    // two columns.
    ds.FieldByName("Codice")->SetVisible(false);
    TGrigliaStampa griglia = GrigliaDelDataSet(ds);
    griglia.Colonne.insert(griglia.Colonne.begin(), {"Codice", "Codice", db::taLeftJustify, 100});
    griglia.Colonne[1].Larghezza = 100;
    TPrintGrid g;
    g.SetDBGrid(griglia);
    EXPECT_EQ(g.ColonneVisibili(), 1);
    ds.FieldByName("Codice")->SetVisible(true);
    const std::string pdf = dir.file("t.pdf");
    {
        QPdfWriter stampante(QString::fromStdString(pdf));
        g.Print(stampante);
    }
    ds.FieldByName("Codice")->SetVisible(false);
    const std::string testo = Pagina(pdf, 1);
    EXPECT_NE(testo.find("INIZIO"), std::string::npos);
    EXPECT_EQ(testo.find("FINE"), std::string::npos);
    EXPECT_NE(testo.find("Codice"), std::string::npos) << "visible again when printed";

    g.PrintDialog = true;
    // With the dialog on, a chooser that returns nullptr stands for a cancelled choice, and Print
    // must then return false.
    EXPECT_FALSE(g.Print(SceltaStampante([](const std::string&) { return nullptr; })));
}

TEST_F(PrintGridTest, AnteprimaSenzaInterruzioni)
{
    VectorDataSet ds;
    Prepara(ds, 5);
    TPrintGrid g;
    g.SetDBGrid(GrigliaDelDataSet(ds));
    // Preview gives false while no PreviewImage is set.
    EXPECT_FALSE(g.Preview());
    QImage immagine(600, 400, QImage::Format_RGB32);
    g.PreviewImage = &immagine;
    std::vector<std::string> visti;
    // Each log change must already end with the new message when the callback is called.
    g.OnLogChangeEvent = [&](const std::vector<std::string>& log, const std::string& m) {
        EXPECT_EQ(log.back(), m);
        visti.push_back(m);
    };
    EXPECT_TRUE(g.Preview());
    EXPECT_EQ(visti.back(), "Preview generation completed");
    // Five rows give exactly five "Formatting row output" messages.
    EXPECT_EQ(std::count(visti.begin(), visti.end(), "Formatting row output"), 5);
    // Something was drawn: the title row's shading.
    EXPECT_NE(immagine.pixelColor(30, 40), QColor(Qt::white));
    // The preview changes the margins while it draws; LeftMargin must be back to 240 afterwards.
    EXPECT_EQ(g.LeftMargin, 240) << "the margins come back after the preview";
}
