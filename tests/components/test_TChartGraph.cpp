// The statistics chart: line heights proportional to the values, the legend's
// swatches in the colours of their series (and no legend when it is hidden or
// has no width), title, labels and caption, the statistics' own calls over a
// year of days, and degenerate data and scales that must still draw.
#include "components/grafici/TChartGraph.h"

#include "components/grafici/TPaintPage.h"
#include "tests/helpers/QtApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace components;

namespace {

struct ChartGraph : ::testing::Test {
    void SetUp() override { testsupport::EnsureWidgetApp(); }

    // Pixels equal to the series colour, converted by ColoreGrafico, counted inside r after
    // clipping r to the image.
    static int ContaColore(const QImage& i, const QRect& r, rtl::TColor c)
    {
        int n = 0;
        const QRect d = r.intersected(i.rect());
        for (int y = d.top(); y <= d.bottom(); ++y)
            for (int x = d.left(); x <= d.right(); ++x)
                n += i.pixelColor(x, y) == ColoreGrafico(c);
        return n;
    }
    // Grey below 100 on a light background counts as text or axis ink.
    static int Scuri(const QImage& i, const QRect& r)
    {
        int n = 0;
        const QRect d = r.intersected(i.rect());
        for (int y = d.top(); y <= d.bottom(); ++y)
            for (int x = d.left(); x <= d.right(); ++x)
                n += qGray(i.pixel(x, y)) < 100;
        return n;
    }
    // The topmost pixel of the colour in a column of the plot area.
    static int Cima(const QImage& i, const QRect& area, int x, rtl::TColor c)
    {
        // The column is scanned from the top down, so the first match is the line's highest point;
        // -1 means the colour is absent.
        for (int y = area.top(); y <= area.bottom(); ++y)
            if (i.pixelColor(x, y) == ColoreGrafico(c)) return y;
        return -1;
    }
};

TEST_F(ChartGraph, LineHeightsAreProportionalToTheValues)
{
    TChartGraph grafico;
    grafico.SetBounds(500, 300);
    grafico.SetLegendVisible(false);
    // A step line: flat runs at 25, 50 and 100 of a scale from 0 to 100.
    const double valori[] = {25, 50, 100};
    for (int k = 0; k < 3; ++k) {
        // Each value is held flat over ten units, e.g. for k = 1 the points are (10, 50) and (19,
        // 50).
        grafico.AddPoint(1, 10 * k + 0.0, valori[k]);
        grafico.AddPoint(1, 10 * k + 9.0, valori[k]);
    }
    // Judging by the later calls, the arguments are first x, last x, y step, highest y and lowest
    // y; here the y scale runs from 0 to 100 in steps of 10.
    grafico.SetScale(0, 29, 10, 100, 0);
    const QImage immagine = grafico.PaintToImage();
    const QRect area = grafico.PlotRect();
    const rtl::TColor colore = grafico.Series()[0].Color;
    std::vector<double> altezze;
    for (int k = 0; k < 3; ++k) {
        // Each run is sampled at its middle, 10k + 4.5, to stay clear of the vertical jumps
        // between runs.
        const int x = static_cast<int>(std::lround(grafico.PixelX(10 * k + 4.5)));
        const int y = Cima(immagine, area, x, colore);
        ASSERT_GE(y, 0) << k;
        altezze.push_back(area.bottom() - y);
    }
    EXPECT_NEAR(altezze[1] / altezze[0], 2, 0.1);
    // Heights measured from the plot's bottom edge must keep the ratios 25 : 50 : 100, and the run
    // at 100 must reach within 2 pixels of the top.
    EXPECT_NEAR(altezze[2] / altezze[0], 4, 0.2);
    EXPECT_NEAR(altezze[2], area.height() - 1, 2);
}

TEST_F(ChartGraph, LegendShowsEachSeriesInItsColour)
{
    TChartGraph grafico;
    grafico.SetBounds(500, 300);
    grafico.AddPoint(1, 1, 10);
    grafico.AddPoint(1, 2, 20);
    grafico.AddPoint(2, 1, 5);
    grafico.AddPoint(2, 2, 1);
    grafico.SetSeriesName(1, "Importo");
    grafico.SetSeriesName(2, "Iva");
    // Only series 2 gets an explicit colour; series 1 keeps its own default, which is expected to
    // differ.
    grafico.SetSeriesColor(2, 0x008000);
    ASSERT_EQ(grafico.Series().size(), 2u);
    EXPECT_NE(grafico.Series()[0].Color, grafico.Series()[1].Color);
    QImage immagine = grafico.PaintToImage();
    const QRect legenda = grafico.LegendRect();
    ASSERT_FALSE(legenda.isEmpty());
    EXPECT_GE(legenda.left(), grafico.PlotRect().right());
    // One swatch per line, top to bottom in the order of the series.
    const QRect prima(legenda.left(), legenda.top(), legenda.width(), legenda.height() / 2);
    const QRect seconda(legenda.left(), legenda.top() + legenda.height() / 2, legenda.width(), legenda.height() / 2);
    EXPECT_GT(ContaColore(immagine, prima, grafico.Series()[0].Color), 50);
    EXPECT_EQ(ContaColore(immagine, prima, 0x008000), 0);
    EXPECT_GT(ContaColore(immagine, seconda, 0x008000), 50);
    // The 25-pixel inset on the left skips the swatches, so the dark pixels counted come from the
    // names.
    EXPECT_GT(Scuri(immagine, legenda.adjusted(25, 2, -2, -2)), 10); // the names

    // A width of 0 empties the legend rectangle once the chart is redrawn; after that the legend
    // is also hidden with width -1, and the plot widens past where the legend began.
    grafico.SetLegendWidth(0);
    grafico.Redraw();
    EXPECT_TRUE(grafico.LegendRect().isEmpty());
    grafico.SetLegendWidth(-1);
    grafico.SetLegendVisible(false);
    immagine = grafico.PaintToImage();
    EXPECT_TRUE(grafico.LegendRect().isEmpty());
    EXPECT_GT(grafico.PlotRect().right(), legenda.left()); // the plot takes the room
}

TEST_F(ChartGraph, TitleLabelsAndCaption)
{
    TChartGraph grafico;
    grafico.SetBounds(500, 300);
    grafico.SetTitle("Tutti i clienti");
    grafico.SetXAxisCaption("Giorni");
    grafico.AddPoint(1, 1, 1000);
    grafico.AddPoint(1, 31, 0);
    grafico.SetScale(1, 31, 150, 1000, 0);
    const QImage immagine = grafico.PaintToImage();
    const QRect area = grafico.PlotRect();
    EXPECT_GT(Scuri(immagine, QRect(0, 0, 500, area.top() - 2)), 30);                   // title
    EXPECT_GT(Scuri(immagine, QRect(0, area.top(), area.left() - 2, area.height())), 30); // y labels
    EXPECT_GT(Scuri(immagine, QRect(area.left(), area.bottom() + 2, area.width(), 300)), 30); // x labels, caption
    // YStep returns the step given to SetScale (150) unchanged.
    EXPECT_EQ(grafico.YStep(), 150);

    // Clear resets the series, title and caption, which the next test relies on before building
    // its chart.
    grafico.Clear();
    EXPECT_TRUE(grafico.Series().empty());
    EXPECT_TRUE(grafico.Title().empty());
    EXPECT_TRUE(grafico.XAxisCaption().empty());
}

TEST_F(ChartGraph, AYearOfDaysAsTheStatisticsDrawIt)
{
    TChartGraph grafico;
    grafico.Clear();
    grafico.SetTitle("Tutti i clienti");
    grafico.SetXAxisCaption("Giorni");
    grafico.SetLegendVisible(false);
    grafico.SetLegendWidth(0);
    for (int k = 1; k <= 366; ++k)
        grafico.AddPoint(1, k, k == 1 ? 150 : (k % 30 == 0 ? -40 : 0));
    grafico.SetSeriesName(1, "Importo");
    grafico.SetScale(1, 366, 28, 150, -40);
    const QImage immagine = grafico.PaintToImage();
    EXPECT_EQ(grafico.Series()[0].Points.size(), 366u);
    EXPECT_EQ(grafico.YLowest(), -40);
    // A whole year of points must leave more than 300 pixels of the series colour inside the plot.
    EXPECT_GT(ContaColore(immagine, grafico.PlotRect(), grafico.Series()[0].Color), 300);
}

TEST_F(ChartGraph, DegenerateDataAndScalesDrawWithoutError)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* nome; std::vector<double> y; bool scala; double passo, alto, basso; };
    const Case cases[] = {
        {"no points", {}, false, 0, 0, 0},
        {"one point", {3}, false, 0, 0, 0},
        {"negative", {-5, -1, -20}, false, 0, 0, 0},
        {"all equal", {2, 2, 2}, true, 1, 2, 2},
        {"huge range", {-1e300, 1e300}, false, 0, 0, 0},
        {"extremes", {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}, false, 0, 0, 0},
        {"not a number", {1, nan, inf, 2}, false, 0, 0, 0},
        {"step of nothing", {1, 2}, true, 0, 10, 0},
        {"tiny step", {1, 2}, true, 1e-9, 1e9, 0},
        {"upside down", {1, 2}, true, 1, 0, 10},
    };
    for (const Case& c : cases) {
        TChartGraph grafico;
        for (std::size_t k = 0; k < c.y.size(); ++k)
            grafico.AddPoint(1, static_cast<double>(k + 1), c.y[k]);
        if (c.scala)
            grafico.SetScale(1, static_cast<double>(std::max<std::size_t>(1, c.y.size())), c.passo, c.alto, c.basso);
        const QImage immagine = grafico.PaintToImage();
        // Without SetBounds the chart paints at 400x250.
        EXPECT_EQ(immagine.size(), QSize(400, 250)) << c.nome;
        EXPECT_LT(grafico.YLowest(), grafico.YHighest()) << c.nome;
        EXPECT_GT(grafico.YStep(), 0) << c.nome;
        // Whatever the input, the scale keeps low below high, a positive step and at most 100
        // steps; e.g. "tiny step" asks for a step of 1e-9 over a range of 1e9.
        EXPECT_LE((grafico.YHighest() - grafico.YLowest()) / grafico.YStep(), 100) << c.nome;
    }
    TChartGraph nulla;
    nulla.SetBounds(0, 0);
    // A chart with zero width and height gives a null image rather than painting.
    EXPECT_TRUE(nulla.PaintToImage().isNull());
}

} // namespace
