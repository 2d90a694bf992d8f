// The list engine: fixed-width alignment, the wrapped text lines, the grid in
// the text, CSV, HTML and RTF files read back by independent readers (python's
// csv, xmllint, unrtf), and the printer output into a PDF that poppler reads:
// every row of a long list, a header on every page, strips of columns.
#include "printing/PrintEngine.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "platform/rtl/Exceptions.h"
#include "printing/Justify.h"
#include "printing/PrintDBGrid.h"
#include "printing/PrintItems.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"
#include "tests/platform/db/VectorDataSet.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <filesystem>

using namespace printing;
using testsupport::RunCommand;
using testsupport::ShellQuoted;
using testsupport::TempDir;
using testsupport::VectorDataSet;

namespace {

struct Riga {
    std::string codice;
    std::string descrizione;
    long double prezzo;
};

void Prepara(VectorDataSet& ds, const std::vector<Riga>& righe)
{
    ds.FieldDefs().Add("Codice", db::ftString, 20);
    ds.FieldDefs().Add("Descrizione", db::ftString, 80);
    ds.FieldDefs().Add("Prezzo", db::ftFloat);
    ds.Open();
    ds.FieldByName("Prezzo")->SetAlignment(db::taRightJustify);
    for (const Riga& r : righe) {
        ds.Append();
        ds.FieldByName("Codice")->SetAsString(r.codice);
        if (!r.descrizione.empty()) ds.FieldByName("Descrizione")->SetAsString(r.descrizione);
        ds.FieldByName("Prezzo")->SetAsFloat(static_cast<double>(r.prezzo));
        ds.Post();
    }
}

// The file's lines without their CR LF ends.
std::vector<std::string> Righe(const std::string& testo)
{
    std::vector<std::string> righe;
    std::size_t inizio = 0;
    while (inizio < testo.size()) {
        const std::size_t fine = testo.find("\r\n", inizio);
        EXPECT_NE(fine, std::string::npos) << "every line ends with CR LF";
        if (fine == std::string::npos) break;
        righe.push_back(testo.substr(inizio, fine - inizio));
        inizio = fine + 2;
    }
    return righe;
}

const std::vector<Riga> kListino = {
    {"A1", "Carta, formato A4", 4.5L},
    {"B22", "Busta \"commerciale\" <bianca> & gialla", 0.25L},
    {"C3", "", 12L},
};

class PrintEngineTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureWidgetApp(); }
    TempDir dir;
};

} // namespace

TEST(Justify, AllineaSuCaratteriNonSuByte)
{
    const struct {
        std::string testo;
        int larghezza;
        db::TAlignment allineamento;
        std::string atteso;
    } casi[] = {
        {"ab", 5, db::taLeftJustify, "ab   "},
        {"ab", 5, db::taRightJustify, "   ab"},
        {"ab", 5, db::taCenter, " ab  "},
        {"città", 6, db::taRightJustify, " città"},
        {"abcdef", 3, db::taLeftJustify, "abc"},
        {"", 2, db::taLeftJustify, "  "},
    };
    for (const auto& c : casi) EXPECT_EQ(Justify::Align(c.testo, c.larghezza, c.allineamento), c.atteso) << c.testo;
    // Beyond the width, up to 100 characters go and what follows them stays.
    EXPECT_EQ(Justify::Align("ab" + std::string(100, 'x') + "yz", 2, db::taLeftJustify), "abyz");
}

TEST(PrintWrappedText, RigheDiOttantaCaratteri)
{
    // A blank among the 62nd to the 81st characters ends the line there.
    const std::string parola70(70, 'a');
    auto righe = TPrintWrappedText::RigheTesto(parola70 + " " + std::string(20, 'b'));
    ASSERT_EQ(righe.size(), 2u);
    EXPECT_EQ(righe[0], parola70);
    EXPECT_EQ(righe[1], std::string(20, 'b'));
    // Without such a blank: 60 characters.
    righe = TPrintWrappedText::RigheTesto(std::string(150, 'c'));
    ASSERT_EQ(righe.size(), 3u);
    EXPECT_EQ(righe[0].size(), 60u);
    EXPECT_EQ(righe[1].size(), 60u);
    EXPECT_EQ(righe[2].size(), 30u);
    EXPECT_EQ(TPrintWrappedText::RigheTesto(std::string(80, 'd')).size(), 1u);
}

// The text list: title line with date, the grid padded column by column (a
// short column to its title), right alignment kept, a line per row.
TEST_F(PrintEngineTest, ElencoDiTesto)
{
    VectorDataSet ds;
    Prepara(ds, kListino);
    ds.First();
    ds.Next(); // the data set returns to this row
    TPrintEngine e;
    e.PrintHeader("Listino");
    e.PrintDBGrid(GrigliaDelDataSet(ds), "Listino");
    e.SetFileName(dir.file("l.txt"));
    e.OutputToText();
    EXPECT_EQ(ds.FieldByName("Codice")->AsString(), "B22");

    const auto righe = Righe(TempDir::read(dir.file("l.txt")));
    ASSERT_EQ(righe.size(), 9u);
    EXPECT_EQ(righe[0].rfind("Listino - ", 0), 0u) << righe[0];
    EXPECT_EQ(righe[1], "");
    EXPECT_EQ(righe[2], "Listino");
    EXPECT_EQ(righe[3], "");
    EXPECT_EQ(righe[4], "Codice Descrizione                           Prezzo ");
    EXPECT_EQ(righe[5], "");
    EXPECT_EQ(righe[6], "A1     Carta, formato A4                        4,5 ");
    EXPECT_EQ(righe[7], "B22    Busta \"commerciale\" <bianca> & gialla   0,25 ");
    EXPECT_EQ(righe[8], "C3                                               12 ");
}

TEST_F(PrintEngineTest, SenzaIntestazioneIlTitoloEDataEOra)
{
    TPrintEngine e;
    e.PrintText("riga");
    e.SetFileName(dir.file("t.txt"));
    e.OutputToText();
    EXPECT_EQ(TempDir::read(dir.file("t.txt")).rfind(" - ", 0), 0u);
}

// CSV: what python's csv reader gets back equals the table, commas, quotes and
// line breaks included.
TEST_F(PrintEngineTest, ElencoCsvRilettoDaPython)
{
    VectorDataSet ds;
    Prepara(ds, {{"A1", "Carta, formato A4", 4.5L}, {"B\"2", "due\nrighe", 1L}, {"C3", "", 0L}});
    TPrintEngine e;
    e.PrintHeader("Listino, 2025");
    e.PrintDBGrid(GrigliaDelDataSet(ds), "Listino");
    e.SetFileName(dir.file("l.csv"));
    e.OutputToCsv();
    const auto r = RunCommand("/usr/bin/python3 " + testsupport::CartellaSorgenti() + "tests/printing/leggi_csv.py " +
                              ShellQuoted(dir.file("l.csv")), false);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const QJsonArray righe = QJsonDocument::fromJson(QByteArray::fromStdString(r.output)).array();
    ASSERT_EQ(righe.size(), 9);
    EXPECT_TRUE(righe[0].toArray()[0].toString().startsWith("Listino, 2025 - "));
    EXPECT_EQ(righe[2].toArray()[0].toString(), "Listino");
    EXPECT_EQ(righe[4].toArray(), QJsonArray({"Codice", "Descrizione", "Prezzo"}));
    EXPECT_EQ(righe[6].toArray(), QJsonArray({"A1", "Carta, formato A4", "4,5"}));
    EXPECT_EQ(righe[7].toArray(), QJsonArray({"B\"2", "due\nrighe", "1"}));
    EXPECT_EQ(righe[8].toArray(), QJsonArray({"C3", "", "0"}));
}

// HTML: xmllint's HTML parser reads it without a complaint and gives back the
// values, markup characters included; an empty cell is a blank.
TEST_F(PrintEngineTest, ElencoHtmlLettoDaXmllint)
{
    VectorDataSet ds;
    Prepara(ds, kListino);
    TPrintEngine e;
    e.PrintHeader("Listino <2025>");
    e.PrintDBGrid(GrigliaDelDataSet(ds), "Listino");
    e.SetFileName(dir.file("l.html"));
    e.OutputToHtml();
    const std::string f = ShellQuoted(dir.file("l.html"));
    const auto lint = RunCommand("xmllint --html --noout " + f);
    EXPECT_EQ(lint.exitCode, 0) << lint.output;
    EXPECT_EQ(lint.output, "");
    // The value without the line ends around it (the file's and xmllint's own).
    const auto valore = [&](const std::string& xpath) {
        std::string v = RunCommand("xmllint --html --xpath 'string(" + xpath + ")' " + f, false).output;
        while (!v.empty() && (v.back() == '\n' || v.back() == '\r')) v.pop_back();
        while (!v.empty() && (v.front() == '\n' || v.front() == '\r')) v.erase(0, 1);
        return v;
    };
    EXPECT_EQ(valore("//table/caption"), "Listino");
    EXPECT_EQ(valore("//tr[1]/th[2]"), "Descrizione");
    EXPECT_EQ(valore("//tr[3]/td[2]/samp"), "Busta \"commerciale\" <bianca> & gialla");
    EXPECT_EQ(valore("//tr[3]/td[3]/@align"), "RIGHT");
    EXPECT_EQ(valore("//tr[4]/td[2]/samp"), std::string(" \xC2\xA0 "));
    EXPECT_NE(valore("//title").find("Listino <2025> - "), std::string::npos);
}

// RTF: unrtf reads the table back; braces and accents are escaped, an empty
// cell holds ".".
TEST_F(PrintEngineTest, ElencoRtfLettoDaUnrtf)
{
    VectorDataSet ds;
    Prepara(ds, {{"A{1}", "Città \\ più", 4.5L}, {"C3", "", 12L}});
    TPrintEngine e;
    e.PrintHeader("Listino");
    e.PrintDBGrid(GrigliaDelDataSet(ds), "Listino");
    e.SetFileName(dir.file("l.rtf"));
    e.OutputToRtf();
    const std::string rtf = TempDir::read(dir.file("l.rtf"));
    EXPECT_NE(rtf.find("{\\s10\\f10\\fs20 txDBGrid;}"), std::string::npos);
    EXPECT_NE(rtf.find("A\\{1\\}\\cell"), std::string::npos);
    EXPECT_NE(rtf.find("\r\n.\\cell"), std::string::npos) << "the empty cell";
    // unrtf writes the Windows-1252 characters as Latin-1 bytes.
    const auto r = RunCommand("unrtf --text " + ShellQuoted(dir.file("l.rtf")) + " | iconv -f latin1 -t utf-8");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    for (const char* atteso : {"Listino", "Codice", "Descrizione", "A{1}", "Città \\ più", "4,5", "C3", "12"})
        EXPECT_NE(r.output.find(atteso), std::string::npos) << atteso << "\n" << r.output;
}

TEST_F(PrintEngineTest, RtfFormatPerTipo)
{
    TPrintEngine e;
    e.Font(TPrintItemType::txHeading1).setBold(true);
    e.Font(TPrintItemType::txHeading1).setPointSize(14);
    EXPECT_EQ(e.RtfFormat(4), "s4\\f4\\fs28\\b");
    EXPECT_EQ(e.RtfFormat(10), "s10\\f10\\fs20");
    for (int sbagliato : {0, 11}) {
        try {
            e.RtfFormat(sbagliato);
            ADD_FAILURE() << sbagliato;
        } catch (const rtl::Exception& ex) {
            EXPECT_STREQ(ex.what(), "Missing print item type");
        }
    }
}

// A file that cannot be written is an error, and the file outputs need a name.
TEST_F(PrintEngineTest, FileNonScrivibileEUnErrore)
{
    TPrintEngine e;
    e.PrintText("x");
    EXPECT_THROW(e.OutputToText(), rtl::EFCreateError);
    e.SetFileName(dir.file("manca/l.txt"));
    EXPECT_ANY_THROW(e.OutputToHtml());
    EXPECT_FALSE(std::filesystem::exists(dir.file("manca/l.txt")));
}

// A 2,000-row list on the printer: every row is on some page, every page has the
// title line and its number, and the blank line every 5 rows is there.
TEST_F(PrintEngineTest, StampaDiDuemilaRigheSuPdf)
{
    std::vector<Riga> righe;
    for (int i = 1; i <= 2000; ++i) righe.push_back({"R" + std::to_string(i), "Articolo numero " + std::to_string(i), i * 1.5L});
    VectorDataSet ds;
    Prepara(ds, righe);
    const std::string pdf = dir.file("l.pdf");
    TGrigliaStampa griglia = GrigliaDelDataSet(ds);
    griglia.Colonne[1].Larghezza = 250; // as a grid shows it: the three columns fit the page
    {
        QPdfWriter stampante(QString::fromStdString(pdf));
        stampante.setPageSize(QPageSize(QPageSize::A4));
        TPrintEngine e;
        e.PrintHeader("Elenco Articoli");
        e.PrintDBGrid(griglia, "Elenco Articoli");
        e.OutputToPrinter(stampante);
    }
    const std::string info = RunCommand("pdfinfo " + ShellQuoted(pdf)).output;
    const auto p = info.find("Pages:");
    ASSERT_NE(p, std::string::npos) << info;
    const int pagine = std::stoi(info.substr(p + 6));
    EXPECT_GT(pagine, 20);
    std::string tutto;
    for (int n = 1; n <= pagine; ++n) {
        const std::string testo =
            RunCommand("pdftotext -layout -f " + std::to_string(n) + " -l " + std::to_string(n) + " " + ShellQuoted(pdf) + " -", false)
                .output;
        EXPECT_NE(testo.find("Elenco Articoli - "), std::string::npos) << "page " << n;
        EXPECT_NE(testo.find("Page " + std::to_string(n)), std::string::npos) << "page " << n;
        EXPECT_NE(testo.find("Codice"), std::string::npos) << "the column titles on page " << n;
        EXPECT_EQ(testo.find("Page " + std::to_string(n) + "B"), std::string::npos) << "no second strip";
        tutto += testo;
    }
    for (int i = 1; i <= 2000; ++i)
        EXPECT_NE(tutto.find("Articolo numero " + std::to_string(i) + " "), std::string::npos) << i;
    // A blank line before the 6th and the 11th row, none before the 7th.
    const auto prima = [&](const std::string& codice) { return tutto.substr(tutto.find("\n" + codice + " ") - 1, 2); };
    EXPECT_EQ(prima("R6"), "\n\n");
    EXPECT_EQ(prima("R11"), "\n\n");
    EXPECT_NE(prima("R7"), "\n\n");
}

// A block of a grid: the rows from the current one while the key keeps its
// text, without the key column; the rows with a blank key after it are passed.
TEST_F(PrintEngineTest, BloccoDiGrigliaPerChiave)
{
    VectorDataSet ds;
    Prepara(ds, {{"A", "uno", 1}, {"B", "due", 2}, {"B", "tre", 3}, {"", "vuota", 4}, {"C", "quattro", 5}});
    ds.First();
    ds.Next();
    TPrintEngine e;
    e.PrintDBGridBlock(GrigliaDelDataSet(ds), "", "Codice");
    EXPECT_EQ(ds.FieldByName("Codice")->AsString(), "C");
    e.SetFileName(dir.file("b.csv"));
    e.OutputToCsv();
    const auto righe = Righe(TempDir::read(dir.file("b.csv")));
    ASSERT_EQ(righe.size(), 6u);
    EXPECT_EQ(righe[2], "Descrizione,Prezzo");
    EXPECT_EQ(righe[4], "due,2");
    EXPECT_EQ(righe[5], "tre,3");
}

// A grid wider than the page: the first columns on pages "1", "2"..., the next
// ones in a second pass whose pages end in B; no column is left out.
TEST_F(PrintEngineTest, GrigliaLargaInStrisce)
{
    VectorDataSet ds;
    for (int c = 1; c <= 8; ++c) ds.FieldDefs().Add("Colonna" + std::to_string(c), db::ftString, 30);
    ds.Open();
    for (int r = 1; r <= 3; ++r) {
        ds.Append();
        for (int c = 1; c <= 8; ++c)
            ds.FieldByName("Colonna" + std::to_string(c))->SetAsString("v" + std::to_string(r) + "c" + std::to_string(c));
        ds.Post();
    }
    TGrigliaStampa griglia = GrigliaDelDataSet(ds);
    for (TColonnaGriglia& c : griglia.Colonne) c.Larghezza = 220; // about 2.3 inches each
    const std::string pdf = dir.file("s.pdf");
    {
        QPdfWriter stampante(QString::fromStdString(pdf));
        TPrintEngine e;
        e.PrintHeader("Larga");
        e.PrintDBGrid(griglia, "");
        e.OutputToPrinter(stampante);
    }
    const std::string testo = RunCommand("pdftotext -layout " + ShellQuoted(pdf) + " -", false).output;
    EXPECT_NE(testo.find("Page 1\n"), std::string::npos) << testo;
    EXPECT_NE(testo.find("Page 1B"), std::string::npos) << testo;
    for (int c = 1; c <= 8; ++c) EXPECT_NE(testo.find("v3c" + std::to_string(c)), std::string::npos) << c;
}
