// The 2-D plot: its bounds, limits and series list, and its picture checked by
// pixels: marker heights proportional to the values, grid labels under their
// lines, titles, the layout that drops what does not fit, points far outside,
// the mouse zoom and drag, and degenerate data that must still draw.
#include "components/grafici/TXYPlot.h"

#include "tests/helpers/QtApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace components;

namespace {

// The two series colours. Pixels are matched exactly against ColoreGrafico of these values, so any
// background, grid or text pixel in the same colour would be counted as part of the series.
constexpr rtl::TColor Rosso = 0x0000FF, Blu = 0xFF0000;

struct XYPlot : ::testing::Test {
    // Every test builds widgets, so the application object has to exist before the first TXYPlot
    // is made.
    void SetUp() override { testsupport::EnsureWidgetApp(); }

    static bool Colore(const QImage& i, int x, int y, rtl::TColor c)
    {
        // The rectangle check runs first, so a probe past the image edge simply reports false.
        return i.rect().contains(x, y) && i.pixelColor(x, y) == ColoreGrafico(c);
    }
    // Pixels darker than the grid and background inside a rectangle of the image.
    static int Scuri(const QImage& i, const QRect& r)
    {
        int n = 0;
        // Clipping lets callers pass strips that reach past the image; a rectangle wholly outside
        // yields 0.
        const QRect d = r.intersected(i.rect());
        for (int y = d.top(); y <= d.bottom(); ++y)
            for (int x = d.left(); x <= d.right(); ++x)
                n += qGray(i.pixel(x, y)) < 100;
        return n;
    }
    // Counts exact matches only, so blended edge pixels in other shades of the series colour are
    // not counted.
    static int ContaColore(const QImage& i, const QRect& r, rtl::TColor c)
    {
        int n = 0;
        const QRect d = r.intersected(i.rect());
        for (int y = d.top(); y <= d.bottom(); ++y)
            for (int x = d.left(); x <= d.right(); ++x)
                n += i.pixelColor(x, y) == ColoreGrafico(c);
        return n;
    }
};

TEST_F(XYPlot, BoundsFollowTheData)
{
    TXYPlot plot;
    EXPECT_EQ(plot.XMin(), -1); // no series: -1 to 1
    EXPECT_EQ(plot.XMax(), 1);
    EXPECT_EQ(plot.YMin(), -1);
    EXPECT_EQ(plot.YMax(), 1);

    const double uguali[] = {5, 5, 5};
    plot.XYPlot(uguali, 3, 1, Rosso, TPlotStyle::xyLine); // all equal: value to value + 1
    EXPECT_EQ(plot.YMin(), 5);
    EXPECT_EQ(plot.YMax(), 6);
    // With no x array the points sit at their indices, so three points span 0 to 2.
    EXPECT_EQ(plot.XMin(), 0);
    EXPECT_EQ(plot.XMax(), 2);
    plot.SetYAxisFormat(TAxisFormat::xyLog); // on a logarithmic axis: ten times the minimum
    EXPECT_EQ(plot.YMin(), 5);
    EXPECT_EQ(plot.YMax(), 50);

    const double enormi[] = {1e20, 1e20};
    TXYPlot grande;
    grande.XYPlot(enormi, 2, 1, Rosso, TPlotStyle::xyLine); // + 1 is lost in 1e20: still a range
    EXPECT_GT(grande.YMax(), grande.YMin());

    // Once the only series is removed and the axis is linear again, the bounds fall back to the
    // empty default. This shows they are worked out from the list, not kept from before.
    plot.RemovePlot(1);
    plot.SetYAxisFormat(TAxisFormat::xyLinear);
    EXPECT_EQ(plot.YMin(), -1);
    EXPECT_EQ(plot.YMax(), 1);
}

TEST_F(XYPlot, SwitchingToLogarithmicWithFixedBounds)
{
    struct Case { double min, max, logMin, logMax; };
    // Worked rows: -5..0 has no positive part and becomes 1..10. In -5..50 the maximum 50 stays
    // and the minimum becomes a tenth of it, 5. An already positive 2..8 is kept.
    const Case cases[] = {{-5, 0, 1, 10}, {-5, 50, 5, 50}, {2, 8, 2, 8}};
    for (const Case& c : cases) {
        TXYPlot plot;
        plot.SetXAutoScale(false);
        plot.SetXYMinMax(c.min, c.max, -1, 1);
        plot.SetXAxisFormat(TAxisFormat::xyLog);
        EXPECT_DOUBLE_EQ(plot.XMin(), c.logMin) << c.min << " .. " << c.max;
        EXPECT_DOUBLE_EQ(plot.XMax(), c.logMax) << c.min << " .. " << c.max;
    }
}

TEST_F(XYPlot, PropertyLimits)
{
    TXYPlot plot;
    // Point size is held in 1..10, the grid count is never negative, and tick lengths stay between
    // 0 and the control's width.
    plot.SetPointSize(0);
    EXPECT_EQ(plot.PointSize(), 1);
    plot.SetPointSize(25);
    EXPECT_EQ(plot.PointSize(), 10);
    plot.SetNumHorzGrid(-2);
    EXPECT_EQ(plot.NumHorzGrid(), 0);
    plot.SetHorzTickLength(plot.Width() + 50);
    EXPECT_EQ(plot.HorzTickLength(), plot.Width());
    plot.SetVertTickLength(-3);
    EXPECT_EQ(plot.VertTickLength(), 0);
    EXPECT_EQ(plot.GridColor(), 14213278);
    EXPECT_EQ(plot.XTitle(), "X Axis");
    EXPECT_EQ(plot.PlotTitle(), "XY Plot");
}

TEST_F(XYPlot, SeriesListOrderReplacementAndCopy)
{
    TXYPlot plot;
    const double y[] = {1, 2, 3};
    // Adding a new identifier returns false; the call at 122 returns true because identifier 1
    // already exists and is replaced.
    EXPECT_FALSE(plot.XYPlot(y, 3, 1, Rosso, TPlotStyle::xyLine));
    EXPECT_FALSE(plot.XYPlot(y, 2, 2, Blu, TPlotStyle::xyOpenPoints));
    ASSERT_EQ(plot.Plots().Series().size(), 2u);
    EXPECT_EQ(plot.Plots().Series()[0].Identifier, 2); // the newest at the head

    const double nuovi[] = {7, 8, 9, 10};
    // This overload spaces four points evenly from 0 to 3, giving x = 0, 1, 2, 3 as checked at
    // 134.
    EXPECT_TRUE(plot.XYPlot(nuovi, 4, 0.0, 3.0, 1, Blu, TPlotStyle::xyFilledPoints));
    rtl::TColor colore = 0;
    TPlotStyle stile{};
    int punti = 0;
    EXPECT_TRUE(plot.GetPlotColor(colore, 1));
    EXPECT_TRUE(plot.GetPlotStyle(stile, 1));
    EXPECT_TRUE(plot.GetPlotNumPoints(punti, 1));
    EXPECT_EQ(colore, Rosso); // replaced points keep the colour and the style
    EXPECT_EQ(stile, TPlotStyle::xyLine);
    EXPECT_EQ(punti, 4);
    std::vector<double> x(4);
    EXPECT_TRUE(plot.GetPlotX(x.data(), 1));
    EXPECT_EQ(x, (std::vector<double>{0, 1, 2, 3}));
    // An unknown identifier makes the getter return false.
    EXPECT_FALSE(plot.GetPlotNumPoints(punti, 9));

    TXYPlot copia(plot); // the copy holds the series in reverse order
    ASSERT_EQ(copia.Plots().Series().size(), 2u);
    EXPECT_EQ(copia.Plots().Series()[0].Identifier, 1);
    EXPECT_TRUE(copia.RemovePlot(1));
    EXPECT_FALSE(copia.RemovePlot(1));
    // Removing from the copy leaves the original's list untouched.
    EXPECT_EQ(plot.Plots().Series().size(), 2u);
}

TEST_F(XYPlot, MarkerHeightsAreProportionalToTheValues)
{
    TXYPlot plot;
    plot.SetBounds(400, 300);
    plot.SetYAutoScale(false);
    plot.SetXAutoScale(false);
    // With y fixed at 0..8 and no grid, a value v should have its centre v/8 of the area's height
    // above the bottom: 1, 2 and 4 give h/8, h/4 and h/2. The x range -1..3 keeps points 0..2 off
    // the edges.
    plot.SetXYMinMax(-1, 3, 0, 8);
    plot.SetNumHorzGrid(0);
    plot.SetNumVertGrid(0);
    const double y[] = {1, 2, 4};
    plot.XYPlot(y, 3, 1, Rosso, TPlotStyle::xyFilledPoints);
    const QImage immagine = plot.PaintToImage();
    const QRect area = plot.PlotPage().PageRect;
    ASSERT_GT(area.height(), 100);
    const int h = area.height();
    // The marker's centre pixel, measured from the bottom of the plot area.
    std::vector<int> altezze;
    for (int i = 0; i < 3; ++i) {
        // PageX is relative to the plot area, hence the added left edge.
        const int x = area.left() + plot.PageX(i);
        int cima = -1;
        // Scanning down from the top, the first red pixel in the column is the marker's top edge.
        for (int py = area.top(); py <= area.bottom() && cima < 0; ++py)
            if (Colore(immagine, x, py, Rosso)) cima = py;
        ASSERT_GE(cima, 0) << "no marker at point " << i;
        altezze.push_back(area.top() + h - (cima + plot.PointSize())); // top edge + size = centre
    }
    // A pixel and a half covers rounding of both the marker edge and its centre.
    EXPECT_NEAR(altezze[0], h / 8.0, 1.5);
    EXPECT_NEAR(altezze[1], 2 * h / 8.0, 1.5);
    EXPECT_NEAR(altezze[2], 4 * h / 8.0, 1.5);
}

TEST_F(XYPlot, LabelsAndTitlesAreDrawnWhereTheyBelong)
{
    TXYPlot plot;
    // A white background leaves only text and lines below the darkness threshold.
    plot.SetColor(rtl::clWhite);
    plot.SetXAutoScale(false);
    plot.SetXYMinMax(0, 1, 0, 1);
    const QImage immagine = plot.PaintToImage();
    // Labels use a comma as the decimal separator.
    EXPECT_EQ(plot.XLabelText(0.25), "0,25");
    EXPECT_EQ(plot.XLabelText(0.5), "0,5");

    // Each inner x label is centred under its grid line.
    const QRect etichette = plot.XLabelPage().PageRect;
    ASSERT_FALSE(etichette.isEmpty());
    for (double v : {0.25, 0.5, 0.75}) {
        const int x = etichette.left() + plot.PageX(v);
        // A strip seven pixels wide, centred on the grid line's x, must hold some label ink.
        EXPECT_GT(Scuri(immagine, QRect(x - 3, etichette.top(), 7, etichette.height())), 0) << v;
    }
    // Nothing between the labels at 0.375.
    const int vuoto = etichette.left() + plot.PageX(0.375);
    // 0.375 is midway between the 0.25 and 0.5 labels, so a three-pixel strip there must be blank.
    EXPECT_EQ(Scuri(immagine, QRect(vuoto - 1, etichette.top(), 3, etichette.height())), 0);

    EXPECT_GT(Scuri(immagine, plot.YLabelPage().PageRect), 0);
    EXPECT_GT(Scuri(immagine, plot.XTitlePage().PageRect), 0);
    EXPECT_GT(Scuri(immagine, plot.PlotTitlePage().PageRect), 0);
    // The y title reads downward: its dark pixels run taller than wide.
    const QRect yTitolo = plot.YTitlePage().PageRect;
    // The extents start inverted so the first dark pixel sets all four. If no pixel is dark, top
    // stays below bottom and the assertion at 208 fails.
    int alto = yTitolo.bottom(), basso = yTitolo.top(), sinistra = yTitolo.right(), destra = yTitolo.left();
    for (int y = yTitolo.top(); y <= yTitolo.bottom(); ++y)
        for (int x = yTitolo.left(); x <= yTitolo.right(); ++x)
            if (qGray(immagine.pixel(x, y)) < 100) {
                alto = std::min(alto, y), basso = std::max(basso, y);
                sinistra = std::min(sinistra, x), destra = std::max(destra, x);
            }
    ASSERT_LT(alto, basso);
    // The text's height must exceed twice its width, which a horizontal title would not give.
    EXPECT_GT(basso - alto, 2 * (destra - sinistra));
}

TEST_F(XYPlot, LayoutDropsWhatDoesNotFit)
{
    // Only 30 pixels tall: after painting, the plot title, x labels and x title are switched off,
    // while the y labels remain.
    TXYPlot basso;
    basso.SetBounds(300, 30);
    basso.PaintToImage();
    EXPECT_FALSE(basso.ShowPlotTitle());
    EXPECT_FALSE(basso.ShowXLabel());
    EXPECT_FALSE(basso.ShowXTitle());
    EXPECT_TRUE(basso.ShowYLabel());

    TXYPlot stretto;
    // Only 30 pixels wide: the y labels and y title go, and the plot title stays.
    stretto.SetBounds(30, 250);
    stretto.PaintToImage();
    EXPECT_FALSE(stretto.ShowYLabel());
    EXPECT_FALSE(stretto.ShowYTitle());
    EXPECT_TRUE(stretto.ShowPlotTitle());
}

TEST_F(XYPlot, NoLineIsDrawnToAPointFarOutside)
{
    TXYPlot plot;
    // No coordinate box is drawn over the area being scanned.
    plot.SetShowCoordinates(false);
    plot.SetXAutoScale(false);
    plot.SetYAutoScale(false);
    plot.SetXYMinMax(0, 1, 0, 1);
    plot.SetNumHorzGrid(0);
    plot.SetNumVertGrid(0);
    const double x[] = {0, 0.5, 1}, y[] = {0.5, 3.5, 0.5}; // 3.5 lies 2.5 heights above the area
    plot.XYPlot(x, y, 3, 1, Rosso, TPlotStyle::xyLine);
    const QImage immagine = plot.PaintToImage();
    const QRect area = plot.PlotPage().PageRect;
    // The way up to the far point stays empty; the line back down from it shows.
    EXPECT_EQ(ContaColore(immagine, QRect(area.left(), area.top(), area.width() / 4, area.height()), Rosso), 0);
    EXPECT_GT(ContaColore(immagine, QRect(area.right() - 5, area.top(), 5, area.height()), Rosso), 0);
}

TEST_F(XYPlot, RubberBandZoomAndDrag)
{
    TXYPlot plot;
    plot.SetXAutoScale(false);
    plot.SetYAutoScale(false);
    plot.SetXYMinMax(0, 10, 0, 10);
    plot.PaintToImage();
    // The expected bounds come from the corner pixels before zooming. The band is dragged from
    // (100, 50) to (40, 120), so x runs from pixel 40 to 100, and y from pixel 120 (lower on
    // screen) up to 50.
    const double x0 = plot.PlotX(40), x1 = plot.PlotX(100), y0 = plot.PlotY(120), y1 = plot.PlotY(50);
    // Ctrl held with the left button starts the rubber band; a plain left press at 267 drags the
    // view instead.
    plot.MouseDown(TMouseButton::mbLeft, ssCtrl | ssLeft, 100, 50);
    plot.MouseMove(ssCtrl | ssLeft, 40, 120);
    plot.MouseUp(TMouseButton::mbLeft, ssCtrl, 40, 120);
    EXPECT_DOUBLE_EQ(plot.XMin(), x0);
    EXPECT_DOUBLE_EQ(plot.XMax(), x1);
    EXPECT_DOUBLE_EQ(plot.YMin(), y0);
    EXPECT_DOUBLE_EQ(plot.YMax(), y1);

    plot.SetXYMinMax(0, 10, 0, 10);
    const double w = plot.PlotPage().BitmapRect.width();
    // The drag is checked with automatic redraw off, and the bounds still move.
    plot.SetAutoRedraw(false);
    plot.MouseDown(TMouseButton::mbLeft, ssLeft, 100, 100);
    plot.MouseMove(ssLeft, 120, 100); // dragged 20 pixels to the right: the view moves left
    plot.MouseUp(TMouseButton::mbLeft, 0, 120, 100);
    // Ten units span w pixels, so 20 pixels shift both bounds by 200/w. For example, w = 200 gives
    // -1..9.
    EXPECT_NEAR(plot.XMin(), -20 * 10 / w, 1e-9);
    EXPECT_NEAR(plot.XMax(), 10 - 20 * 10 / w, 1e-9);
    // A purely horizontal drag leaves y alone.
    EXPECT_DOUBLE_EQ(plot.YMin(), 0);

    plot.DblClick(); // autoscale is off: the bounds stay
    EXPECT_NEAR(plot.XMin(), -20 * 10 / w, 1e-9);

    // Moving with no mode shows the data coordinates in their box.
    plot.SetColor(rtl::clWhite);
    plot.SetAutoRedraw(true);
    // No button and no modifier: the move only tracks the mouse position.
    plot.MouseMove(0, 150, 120);
    EXPECT_DOUBLE_EQ(plot.MouseX(), plot.PlotX(150));
    EXPECT_DOUBLE_EQ(plot.MouseY(), plot.PlotY(120));
    // More than 20 dark pixels in the box means the coordinates were drawn onto the canvas
    // straight away.
    EXPECT_GT(Scuri(plot.Canvas(), plot.CoordinatePage().PageRect), 20);
}

TEST_F(XYPlot, AssignedPropertiesScaleALogarithmicAxisByTheirOwnBounds)
{
    TXYPlot sorgente;
    sorgente.SetXAutoScale(false);
    sorgente.SetXYMinMax(1, 1000, -1, 1);
    sorgente.SetXAxisFormat(TAxisFormat::xyLog);
    sorgente.PaintToImage();
    TXYPlot copia;
    copia.AssignPlotProperties(sorgente);
    copia.PaintToImage();
    EXPECT_EQ(copia.XMax(), 1000);
    // The copy has no data, yet 10 maps to the same pixel as in the source. So the log scale comes
    // from the copied 1..1000 bounds. A position above 0 rules out 10 being placed at the left
    // edge.
    EXPECT_EQ(copia.PageX(10), sorgente.PageX(10));
    EXPECT_GT(copia.PageX(10), 0);

    const double y[] = {1, 2};
    sorgente.XYPlot(y, 2, 4, Blu, TPlotStyle::xyLine);
    copia.XYPlot(y, 2, 4, Rosso, TPlotStyle::xyLine);
    copia.XYPlot(y, 2, 5, Rosso, TPlotStyle::xyLine);
    copia.AppendPlotData(sorgente); // the same identifier is replaced, not added
    // Identifiers 4 and 5 remain: the source's 4 replaced the copy's.
    EXPECT_EQ(copia.Plots().Series().size(), 2u);
}

TEST_F(XYPlot, DegenerateDataDrawsWithoutError)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case { const char* nome; std::vector<double> y; };
    const Case cases[] = {
        {"empty", {}},
        {"one point", {3}},
        {"negative", {-5, -1, -20}},
        {"all equal", {2, 2, 2, 2}},
        {"huge range", {-1e300, 1e-300, 1e300}},
        {"extremes", {-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()}},
        {"not a number", {1, nan, inf, 2}},
    };
    for (const Case& c : cases) {
        // Each case is painted with both axes linear and then both logarithmic. The bounds must
        // come out finite and ordered, with a non-empty label at the top.
        for (TAxisFormat formato : {TAxisFormat::xyLinear, TAxisFormat::xyLog}) {
            TXYPlot plot;
            plot.XYPlot(c.y.data(), static_cast<int>(c.y.size()), 1, Rosso, TPlotStyle::xyLineFilledPoints);
            plot.SetYAxisFormat(formato);
            plot.SetXAxisFormat(formato);
            const QImage immagine = plot.PaintToImage();
            // A default control paints at 300 by 250.
            EXPECT_EQ(immagine.size(), QSize(300, 250)) << c.nome;
            EXPECT_TRUE(std::isfinite(plot.YMin()) && std::isfinite(plot.YMax())) << c.nome;
            EXPECT_LE(plot.YMin(), plot.YMax()) << c.nome;
            EXPECT_FALSE(plot.YLabelText(plot.YMax()).empty()) << c.nome;
        }
    }
    TXYPlot piccolo; // a control with no room at all
    piccolo.SetBounds(0, 0);
    // A zero-sized control gives a null image rather than an error.
    EXPECT_TRUE(piccolo.PaintToImage().isNull());
}

TEST_F(XYPlot, SetPlotColorRepaintsEvenWithoutAutoRedraw)
{
    TXYPlot plot;
    const double y[] = {0, 1};
    plot.XYPlot(y, 2, 1, Rosso, TPlotStyle::xyLine);
    QImage prima = plot.PaintToImage();
    EXPECT_GT(ContaColore(prima, prima.rect(), Rosso), 0);
    plot.SetAutoRedraw(false);
    int avvisi = 0;
    // Counts every canvas change notice while automatic redraw is off.
    plot.OnCanvasChanged = [&avvisi] { ++avvisi; };
    EXPECT_TRUE(plot.SetPlotColor(Blu, 1));
    EXPECT_GT(avvisi, 0);
    // The canvas already shows the new colour, with no further paint call.
    EXPECT_GT(ContaColore(plot.Canvas(), plot.Canvas().rect(), Blu), 0);
    // Identifier 5 does not exist, so nothing changes and false comes back.
    EXPECT_FALSE(plot.SetPlotColor(Blu, 5));
}

} // namespace
