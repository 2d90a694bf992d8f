// Pagination of prepared reports: headers repeat, footers keep their room,
// totals carry from page to page, groups restart their totals, page numbers
// know the page count, and preparing again gives the same pages.
#include "platform/report/TrpReport.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/ParolePdf.h"
#include "tests/helpers/TempDir.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace report;
using namespace reporttest;

namespace {

// Top stays 0, so the memo sits at the top of its band unless changed.
TrpView Memo(const std::string& name, double left, double width, const std::string& text, double height = 20)
{
    TrpView v;
    v.Name = name;
    v.Left = left;
    v.Width = width;
    v.Height = height;
    v.SetText(text);
    return v;
}

// A rectangle at the band's top.
TrpView Riquadro(double left, double width, double height)
{
    // Created as a Shape with the default shape, which is prepared as a Rect object.
    TrpView v;
    v.Kind = TrpViewKind::Shape;
    v.Name = "Riquadro";
    v.Left = left;
    v.Width = width;
    v.Height = height;
    return v;
}

TrpBand Band(TrpBandType type, double height, std::vector<TrpView> views)
{
    TrpBand b;
    b.Type = type;
    b.Height = height;
    b.Views = std::move(views);
    return b;
}

// A list over "Righe" (fields Gruppo, Importo) on a short page: 10 rows a page.
struct ListFixture {
    // rows is declared before ds because ds is built with its address.
    VectorCursor rows;
    TrpDBDataSet ds{"Righe", &rows};
    TrpDataSetList list;
    TrpReport report;

    ListFixture(int count, bool groups = false)
    {
        EnsureGuiApp();
        list.Add(&ds);
        for (int i = 1; i <= count; ++i)
            rows.rows.push_back({{"Gruppo", T(i <= count / 2 ? "A" : "B")}, {"Importo", N(i)}});
        auto& page = report.Layout().Pages[0];
        page.Height = 400;
        page.MarginTop = page.MarginBottom = 20;
        // Bands are stored in order: page header 0, master header 1, then the group bands when
        // asked, then data, summary and page footer; without groups the data band is index 2.
        page.Bands.push_back(Band(TrpBandType::btPageHeader, 40,
                                  {Memo("Testata", 0, 300, "Pagina [PAGE#] di [TOTALPAGES]"),
                                   Memo("Riporto", 300, 200, "Riporto [SUM(Righe.\"Importo\")]")}));
        TrpBand header = Band(TrpBandType::btMasterHeader, 20, {Memo("Titoli", 0, 200, "Importo")});
        // Without ReprintOnNewPage the column titles would appear on the first page only.
        header.ReprintOnNewPage = true;
        page.Bands.push_back(header);
        if (groups) {
            TrpBand gh = Band(TrpBandType::btGroupHeader, 20, {Memo("G", 0, 200, "Gruppo [Righe.\"Gruppo\"]")});
            gh.GroupCondition = "Righe.\"Gruppo\"";
            page.Bands.push_back(gh);
            page.Bands.push_back(Band(TrpBandType::btGroupFooter, 20, {Memo("GF", 0, 200, "Totale gruppo [SUM(Righe.\"Importo\")]")}));
        }
        TrpBand data = Band(TrpBandType::btMasterData, 20, {Memo("Riga", 0, 200, "[Righe.\"Importo\"]")});
        data.DataSet = "Righe";
        page.Bands.push_back(data);
        page.Bands.push_back(Band(TrpBandType::btReportSummary, 20, {Memo("Fine", 0, 200, "Totale [SUM(Righe.\"Importo\")]")}));
        page.Bands.push_back(Band(TrpBandType::btPageFooter, 40, {Memo("Piede", 0, 300, "A riportare [SUM(Righe.\"Importo\")]")}));
        report.DataSetScopes = {&list};
    }
};

std::vector<const TrpPreparedObject*> Texts(const TrpPreparedPage& page, TrpBandType band)
{
    std::vector<const TrpPreparedObject*> out;
    for (const auto& o : page.Objects)
        if (o.kind == TrpPreparedObject::Kind::Text && o.Band == band) out.push_back(&o);
    return out;
}

} // namespace

TEST(TrpPrepare, PagesRepeatHeadersAndCarryTotals)
{
    ListFixture f(45);
    f.report.PrepareReport();
    const auto& pages = f.report.PreparedPages();
    ASSERT_GE(pages.size(), 4u);
    long double carried = 0;
    int printed = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const auto header = Texts(pages[p], TrpBandType::btPageHeader);
        ASSERT_EQ(header.size(), 2u);
        EXPECT_EQ(header[0]->Text, "Pagina " + std::to_string(p + 1) + " di " + std::to_string(pages.size()));
        // The header shows the total carried in from earlier pages, read before this page's rows
        // are added.
        EXPECT_EQ(header[1]->Text, "Riporto " + std::to_string(static_cast<int>(carried)));
        EXPECT_EQ(Texts(pages[p], TrpBandType::btMasterHeader).size(), 1u); // column titles on every page

        const auto footer = Texts(pages[p], TrpBandType::btPageFooter);
        ASSERT_EQ(footer.size(), 1u);
        const double footerTop = footer[0]->Top;
        // Page height 400 minus the bottom margin of 20 minus the footer height of 40 puts the
        // footer at 340 on every page.
        EXPECT_DOUBLE_EQ(footerTop, 400 - 20 - 40);
        for (const auto* o : Texts(pages[p], TrpBandType::btMasterData)) {
            EXPECT_LE(o->Top + o->Height, footerTop); // data never reaches the footer
            carried += std::stoi(o->Text);
            ++printed;
            EXPECT_TRUE(o->IsNumber);
        }
        // The footer shows the running total including this page's rows.
        EXPECT_EQ(footer[0]->Text, "A riportare " + std::to_string(static_cast<int>(carried)));
    }
    EXPECT_EQ(printed, 45);
    // Rows 1 to 45 sum to 45*46/2 = 1035, the total printed in the summary.
    EXPECT_EQ(carried, 45 * 46 / 2);
    const auto summary = Texts(pages.back(), TrpBandType::btReportSummary);
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0]->Text, "Totale 1035");
}

TEST(TrpPrepare, GroupsRestartTheirTotals)
{
    ListFixture f(10, true);
    f.report.PrepareReport();
    std::vector<std::string> texts;
    for (const auto& page : f.report.PreparedPages())
        for (const auto& o : page.Objects)
            if (o.Band == TrpBandType::btGroupHeader || o.Band == TrpBandType::btGroupFooter) texts.push_back(o.Text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Gruppo A", "Totale gruppo 15", "Gruppo B", "Totale gruppo 40"}));
}

TEST(TrpPrepare, PreparingAgainGivesTheSamePages)
{
    ListFixture f(25);
    int asked = 0;
    f.report.OnGetValue = [&](const std::string&, TrpValue&) { ++asked; };
    f.report.PrepareReport();
    // A copy by value, since preparing again replaces the report's pages.
    const TrpPreparedPages first = f.report.PreparedPages();
    f.report.PrepareReport();
    const auto& second = f.report.PreparedPages();
    ASSERT_EQ(first.size(), second.size());
    for (size_t p = 0; p < first.size(); ++p) {
        ASSERT_EQ(first[p].Objects.size(), second[p].Objects.size());
        for (size_t i = 0; i < first[p].Objects.size(); ++i) {
            EXPECT_EQ(first[p].Objects[i].Text, second[p].Objects[i].Text);
            EXPECT_EQ(first[p].Objects[i].Top, second[p].Objects[i].Top);
        }
    }
    // Page numbers, SUM and dataset fields are resolved inside the report, so the callback is
    // never called.
    EXPECT_EQ(asked, 0); // built-ins and fields never reach OnGetValue
}

TEST(TrpPrepare, EmptyDataAndMissingDataSets)
{
    ListFixture empty(0);
    empty.report.PrepareReport();
    ASSERT_EQ(empty.report.PageCount(), 1);
    // With no rows, one page is still prepared and it holds no data rows.
    EXPECT_TRUE(Texts(empty.report.PreparedPages()[0], TrpBandType::btMasterData).empty());

    ListFixture broken(3);
    // Index 2 is the master data band; a dataset name missing from the scopes fails at prepare
    // time with EDatabaseError.
    broken.report.Layout().Pages[0].Bands[2].DataSet = "Sparito";
    EXPECT_THROW(broken.report.PrepareReport(), rtl::EDatabaseError);
}

TEST(TrpPrepare, StretchedMemosGrowTheirBandAndFramesFollow)
{
    ListFixture f(3);
    auto& data = f.report.Layout().Pages[0].Bands[2];
    data.Views[0].Stretched = true;
    data.Views[0].Frame.Sides = frAll;
    std::string words;
    for (int i = 0; i < 40; ++i) words += "parola ";
    // Forty words in the middle row give a text too long for one line of the 200-wide memo.
    f.rows.rows[1]["Importo"] = T(words); // wraps over several lines
    f.report.PrepareReport();
    const auto rows = Texts(f.report.PreparedPages()[0], TrpBandType::btMasterData);
    ASSERT_EQ(rows.size(), 3u);
    // More than 40 means the row took more than two 20-high lines.
    EXPECT_GT(rows[1]->Height, 40);
    EXPECT_DOUBLE_EQ(rows[2]->Top, rows[1]->Top + rows[1]->Height); // the next row comes after it
    double frameBottom = 0;
    // Frame lines starting between the middle row's top and the next row's top belong to the grown
    // memo; the 1-pixel slack allows for rounding.
    for (const auto& o : f.report.PreparedPages()[0].Objects)
        if (o.kind == TrpPreparedObject::Kind::Line && o.Top > rows[1]->Top - 1 && o.Top < rows[2]->Top - 1)
            frameBottom = std::max(frameBottom, o.Top + o.Height);
    // The lowest frame line ends exactly where the next row begins, so the frame grew with the
    // memo.
    EXPECT_DOUBLE_EQ(frameBottom, rows[2]->Top);
}

// A summary laid out as a grid: a VAT wording too long for its cell wraps, its
// whole row grows with it, the row under it and the line under both move
// down, the box drawn around the wordings grows, a column beside them stays
// where it was, and the band after the summary starts below all of it.
TEST(TrpPrepare, AGrownRowPushesDownWhatLiesUnderItOnly)
{
    EnsureGuiApp();
    TrpReport report;
    auto& page = report.Layout().Pages[0];
    auto cella = [](const std::string& nome, double left, double top, double width, const std::string& testo) {
        TrpView v = Memo(nome, left, width, testo);
        v.Top = top;
        v.Stretched = true;
        return v;
    };
    // The box spans x 40 to 224 and covers the two wording cells, which lie inside it at x 44 to
    // 220.
    const TrpView riquadro = Riquadro(40, 184, 40);
    TrpView linea;
    linea.Kind = TrpViewKind::Line;
    linea.Name = "Linea";
    linea.Top = 42;
    linea.Width = 400;
    // The Accanto memos start at x 430, beyond every grown cell, so nothing pushes them down.
    TrpView accanto1 = Memo("Accanto1", 430, 200, "Imponibile"), accanto2 = Memo("Accanto2", 430, 200, "Totale");
    accanto2.Top = 22;
    page.Bands.push_back(Band(TrpBandType::btReportTitle, 50,
                              {riquadro, cella("Cod1", 0, 0, 40, "E10"),
                               cella("Voce1", 44, 0, 176, "Operazione esente art. 10 n. 1 D.P.R. 633/72 e successive modificazioni"),
                               cella("Imp1", 224, 0, 88, "100,00"), cella("Cod2", 0, 20, 40, "22"),
                               cella("Voce2", 44, 20, 176, "Iva 22%"), cella("Imp2", 224, 20, 88, "50,00"), linea,
                               accanto1, accanto2}));
    page.Bands.push_back(Band(TrpBandType::btReportSummary, 20, {Memo("Dopo", 0, 200, "Fine")}));
    report.PrepareReport();
    const TrpPreparedPage& p = report.PreparedPages()[0];
    // The text of that wording, or with an empty one the kind's first object.
    auto oggetto = [&](const std::string& testo, TrpPreparedObject::Kind tipo = TrpPreparedObject::Kind::Text)
        -> const TrpPreparedObject& {
        for (const auto& o : p.Objects)
            if (o.kind == tipo && o.Text == testo)
                return o;
        // A missing object throws, so a returned reference is never left dangling.
        throw std::runtime_error("manca " + testo);
    };
    // The report title is the first band, so its objects start at the top margin.
    const double top = page.MarginTop;
    const TrpPreparedObject& voce1 = oggetto("Operazione esente art. 10 n. 1 D.P.R. 633/72 e successive modificazioni");
    // The growth is measured against the 20-high one-line cell; every expected position below is
    // moved by this amount.
    const double crescita = voce1.Height - 20;
    ASSERT_GT(crescita, 20) << "three lines at least";
    for (const char* cella1 : {"E10", "100,00"}) {
        EXPECT_DOUBLE_EQ(oggetto(cella1).Top, top) << cella1;
        EXPECT_DOUBLE_EQ(oggetto(cella1).Height, voce1.Height) << "the row grows as one: " << cella1;
    }
    for (const char* cella2 : {"22", "Iva 22%", "50,00"}) {
        // The second row starts where the grown first row ends, 20 + growth below the top, and
        // keeps its own height.
        EXPECT_DOUBLE_EQ(oggetto(cella2).Top, top + voce1.Height) << cella2;
        EXPECT_DOUBLE_EQ(oggetto(cella2).Height, 20) << cella2;
    }
    // The line at 42 lies under the grown cells, so it moves down by the growth.
    EXPECT_DOUBLE_EQ(oggetto("", TrpPreparedObject::Kind::Line).Top, top + 42 + crescita) << "the line under the rows";
    EXPECT_DOUBLE_EQ(oggetto("Imponibile").Top, top);
    EXPECT_DOUBLE_EQ(oggetto("Totale").Top, top + 22) << "beside the rows nothing moves";
    EXPECT_DOUBLE_EQ(oggetto("", TrpPreparedObject::Kind::Rect).Height, 40 + crescita) << "the box around the wordings";
    ASSERT_EQ(p.Bands.size(), 2u);
    // The band grows by the same amount, and the summary starts right after it.
    EXPECT_DOUBLE_EQ(p.Bands[0].Height, 50 + crescita);
    EXPECT_DOUBLE_EQ(oggetto("Fine").Top, top + 50 + crescita);
    EXPECT_DOUBLE_EQ(p.Bands[1].Top, oggetto("Fine").Top);
}

// A long name in the page header, as the recipient's name of a document: it
// wraps on every page, the address under it and the box around both move and
// grow with it, the rows start below the grown header, and the page footer
// keeps its place and height.
TEST(TrpPrepare, AStretchedNameInThePageHeaderGrowsItOnEveryPage)
{
    ListFixture f(25);
    std::string nome;
    for (int i = 0; i < 12; ++i) nome += "Cooperativa ";
    // The box fills the 40-high header band and surrounds the name and address at x 302 to 498.
    const TrpView riquadro = Riquadro(300, 200, 40);
    TrpView nomeDestinatario = Memo("Nome", 302, 196, nome);
    nomeDestinatario.Stretched = true;
    TrpView indirizzo = Memo("Indirizzo", 302, 196, "Via Roma 1");
    indirizzo.Top = 20;
    auto& testata = f.report.Layout().Pages[0].Bands[0];
    // Appended after the existing Testata and Riporto memos, so the fixture's other header texts
    // remain.
    testata.Views.insert(testata.Views.end(), {riquadro, nomeDestinatario, indirizzo});
    f.report.PrepareReport();
    const auto& pagine = f.report.PreparedPages();
    ASSERT_GE(pagine.size(), 2u);
    for (size_t p = 0; p < pagine.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const auto& pagina = pagine[p];
        const TrpPreparedObject *n = nullptr, *a = nullptr, *r = nullptr;
        for (const auto& o : pagina.Objects) {
            if (o.Text == nome) n = &o;
            if (o.Text == "Via Roma 1") a = &o;
            if (o.kind == TrpPreparedObject::Kind::Rect && o.Band == TrpBandType::btPageHeader) r = &o;
        }
        ASSERT_TRUE(n && a && r);
        // Growth beyond one 20-high line; the header band and box must grow by the same amount on
        // every page.
        const double crescita = n->Height - 20;
        EXPECT_GT(crescita, 20) << "three lines at least";
        EXPECT_DOUBLE_EQ(a->Top, n->Top + n->Height) << "the address under the name";
        EXPECT_DOUBLE_EQ(r->Height, 40 + crescita) << "the box around both";
        ASSERT_EQ(pagina.Bands[0].Type, TrpBandType::btPageHeader);
        EXPECT_DOUBLE_EQ(pagina.Bands[0].Height, 40 + crescita);
        const auto righe = Texts(pagina, TrpBandType::btMasterData);
        ASSERT_FALSE(righe.empty());
        EXPECT_GE(righe[0]->Top, a->Top + a->Height) << "the rows start below the header";
        const auto piede = Texts(pagina, TrpBandType::btPageFooter);
        ASSERT_EQ(piede.size(), 1u);
        // The footer stays at 400 - 20 - 40 = 340 however much the header grew, so fewer rows fit
        // on each page.
        EXPECT_DOUBLE_EQ(piede[0]->Top, 400 - 20 - 40);
        EXPECT_LE(righe.back()->Top + righe.back()->Height, piede[0]->Top);
    }
}

// A word wider than its cell, in a cell that wraps, breaks across lines like
// any wrapped text: every character is printed inside the cell (read back
// from the PDF by pdftotext) and the row grows, pushing down what follows. A
// cell without word-wrap keeps the word on its one line, clipped, and its row
// keeps its height.
TEST(TrpPrepare, AWordWiderThanAWrappingCellBreaksInsideIt)
{
    EnsureGuiApp();
    testsupport::TempDir dir;
    for (const bool aCapo : {true, false}) {
        SCOPED_TRACE(aCapo ? "word-wrap" : "no word-wrap");
        TrpReport report;
        auto& page = report.Layout().Pages[0];
        TrpView codice = Memo("Codice", 0, 50, "Rif.PREVENTIVO");
        codice.Stretched = true;
        // The same text is prepared twice, once with word-wrap and once without.
        codice.WordWrap = aCapo;
        TrpView descrizione = Memo("Descrizione", 54, 300, "Stampa biglietti");
        descrizione.Stretched = true;
        page.Bands.push_back(Band(TrpBandType::btReportTitle, 22, {codice, descrizione}));
        page.Bands.push_back(Band(TrpBandType::btReportSummary, 20, {Memo("Dopo", 0, 200, "Fine")}));
        report.PrepareReport();
        const TrpPreparedPage& p = report.PreparedPages()[0];
        ASSERT_EQ(p.Bands.size(), 2u);
        const TrpPreparedObject* cella = nullptr;
        for (const auto& o : p.Objects)
            if (o.Text == "Rif.PREVENTIVO")
                cella = &o;
        // The prepared object keeps the whole text; the breaking into lines shows only in the PDF.
        ASSERT_NE(cella, nullptr) << "the text stays whole for the exports";

        const std::string pdf = dir.file(aCapo ? "a_capo.pdf" : "una_riga.pdf");
        report.ExportTo("TrpTNPDFExportFilter", pdf);
        // Page pixels at 96 dpi, PDF points at 72.
        const double sinistra = cella->Left * 0.75, destra = (cella->Left + cella->Width) * 0.75;
        // The band's bottom, converted to points, bounds the search so text from the summary band
        // below is not read.
        const double fondo = (p.Bands[0].Top + p.Bands[0].Height) * 0.75;
        std::string letto;
        std::vector<double> righe;
        double oltre = 0;
        // Only words starting inside the cell's left and right edges, with 0.5 points of slack,
        // and above the band's bottom are collected.
        for (const auto& w : testsupport::ParolePdf(pdf))
            if (w.sinistra > sinistra - 0.5 && w.sinistra < destra && w.alto < fondo) {
                letto += w.testo;
                righe.push_back(w.alto);
                // How far the rightmost collected word runs past the cell's right edge; zero or
                // less means everything stayed inside.
                oltre = std::max(oltre, w.destra - destra);
            }
        EXPECT_EQ(letto, "Rif.PREVENTIVO");
        if (aCapo) {
            EXPECT_GE(righe.size(), 2u) << "on several lines";
            EXPECT_LE(oltre, 0.5) << "no character beyond the cell's edge";
            EXPECT_GT(p.Bands[0].Height, 22 + 10) << "the row grows by a line at least";
            // The cell and its band grow by the same amount beyond their designed heights of 20
            // and 22.
            EXPECT_DOUBLE_EQ(cella->Height - 20, p.Bands[0].Height - 22);
        } else {
            EXPECT_EQ(righe.size(), 1u);
            EXPECT_GT(oltre, 0) << "the word is longer than the cell: the cell clips it";
            EXPECT_DOUBLE_EQ(p.Bands[0].Height, 22);
        }
        EXPECT_DOUBLE_EQ(p.Bands[1].Top, p.Bands[0].Top + p.Bands[0].Height);
    }
}

TEST(TrpPrepare, DetailAndSubDetailRunUnderEachRow)
{
    ListFixture f(2);
    VectorCursor details, subDetails;
    details.rows = {{{"Nome", T("d1")}}, {{"Nome", T("d2")}}};
    subDetails.rows = {{{"Nome", T("s")}}};
    TrpDBDataSet dsDetails("Dettagli", &details), dsSub("Sotto", &subDetails);
    f.list.Add(&dsDetails);
    f.list.Add(&dsSub);
    auto& bands = f.report.Layout().Pages[0].Bands;
    // Removing band 0 drops the page header; the remaining indexes are not used after this.
    bands.erase(bands.begin()); // no page header: only the rows matter here
    auto data = [](TrpBandType type, const std::string& set, const std::string& text) {
        TrpBand b = Band(type, 20, {Memo("", 0, 200, text)});
        b.DataSet = set;
        return b;
    };
    bands.push_back(data(TrpBandType::btDetailHeader, "", "DH"));
    bands.push_back(data(TrpBandType::btDetailData, "Dettagli", "[Dettagli.\"Nome\"]"));
    bands.push_back(data(TrpBandType::btDetailFooter, "", "DF"));
    bands.push_back(data(TrpBandType::btSubDetailData, "Sotto", "[Sotto.\"Nome\"]"));
    f.report.PrepareReport();
    std::vector<std::string> texts;
    // The footer, column titles and summary are filtered out, leaving only master rows and the
    // detail bands.
    for (const auto& o : f.report.PreparedPages()[0].Objects)
        if (o.Band != TrpBandType::btPageFooter && o.Band != TrpBandType::btMasterHeader &&
            o.Band != TrpBandType::btReportSummary)
            texts.push_back(o.Text);
    // For each master row: detail header, each detail row followed by every sub-detail row, then
    // the detail footer.
    EXPECT_EQ(texts, (std::vector<std::string>{"1", "DH", "d1", "s", "d2", "s", "DF", //
                                               "2", "DH", "d1", "s", "d2", "s", "DF"}));
}
