// The 3-D plot: bounds, angle reduction and limits, the projection with and
// without perspective, surface cells painted far to near, and its picture:
// coloured axes and labels, filled surfaces against wire meshes, an empty
// box when an axis has no extent, and degenerate data that must still draw.
#include "components/grafici/TXYZPlot.h"

#include "components/grafici/TPaintPage.h"
#include "tests/helpers/QtApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using namespace components;

namespace {

// Series and fill colours, matched exactly against ColoreGrafico in the pixel counts.
constexpr rtl::TColor Nero = 0x000000, Viola = 0x800080, Arancio = 0x0080FF;

struct XYZPlot : ::testing::Test {
    // The widget application must exist before any plot is built.
    void SetUp() override { testsupport::EnsureWidgetApp(); }

    static int ContaColore(const QImage& i, rtl::TColor c)
    {
        int n = 0;
        for (int y = 0; y < i.height(); ++y)
            for (int x = 0; x < i.width(); ++x)
                n += i.pixelColor(x, y) == ColoreGrafico(c);
        return n;
    }
};

TEST_F(XYZPlot, BoundsFromTheData)
{
    TXYZPlot plot;
    // With autoscale and no data, every axis defaults to 0..1.
    plot.SetAutoScale(true);
    EXPECT_EQ(plot.XMin(), 0);
    EXPECT_EQ(plot.ZMax(), 1);

    const double z[] = {5, 5, 5, 5, 5, 5};
    // Three columns by two rows with identifier 1: x spans 0..2 and y spans 0..1.
    plot.XYZPlot(z, 3, 2, 1, T3DPlotStyle::p3Mesh, Nero, Arancio);
    EXPECT_EQ(plot.ZMin(), 4); // all equal: widened by 1 each way
    EXPECT_EQ(plot.ZMax(), 6);
    EXPECT_EQ(plot.XMin(), 0);
    EXPECT_EQ(plot.XMax(), 2);
    EXPECT_EQ(plot.YMax(), 1);
    // The centre is the midpoint of the bounds: x is (0 + 2) / 2 = 1 and z is (4 + 6) / 2 = 5.
    EXPECT_DOUBLE_EQ(plot.Centre().x, 1);
    EXPECT_DOUBLE_EQ(plot.Centre().z, 5);

    const double z2[] = {1, 2, 3, 4};
    // This overload gives x 10..20 and y -1..1. It returns true because identifier 1 is replaced,
    // leaving one plot.
    EXPECT_TRUE(plot.XYZPlot(z2, 2, 2, 10, 20, -1, 1, 1, T3DPlotStyle::p3Surface, Nero, Arancio));
    ASSERT_EQ(plot.Plots().size(), 1u);
    EXPECT_EQ(plot.XMin(), 10);
    EXPECT_EQ(plot.XMax(), 20);
    EXPECT_EQ(plot.YMin(), -1);
    EXPECT_TRUE(plot.RemovePlot(1));
    EXPECT_FALSE(plot.RemovePlot(1));
    EXPECT_EQ(plot.XMin(), 10); // removing does not scale again
}

TEST_F(XYZPlot, AnglesAndLimits)
{
    TXYZPlot plot;
    struct Case { double dato, atteso; };
    // Whole turns are added or removed: 8 loses one turn (≈1.717), 6.5 is kept as it is, and -7.5
    // gains two turns (≈5.066).
    const Case angoli[] = {{8, 8 - 2 * std::numbers::pi}, {6.5, 6.5}, {-7.5, -7.5 + 4 * std::numbers::pi}};
    for (const Case& c : angoli) {
        plot.SetPhi(c.dato);
        EXPECT_NEAR(plot.Phi(), c.atteso, 1e-12) << c.dato;
    }
    // A vanishing point of zero or below falls back to 100.
    plot.SetVanishingPoint(0);
    EXPECT_EQ(plot.VanishingPoint(), 100);
    plot.SetVanishingPoint(-3);
    EXPECT_EQ(plot.VanishingPoint(), 100);
    plot.SetPointSize(12);
    EXPECT_EQ(plot.PointSize(), 10);
    plot.SetXLabelPrecision(-2);
    EXPECT_EQ(plot.XLabelPrecision(), 0);
    // One switch hides all three axis labels.
    plot.SetShowLabels(false);
    EXPECT_FALSE(plot.ShowXLabel() || plot.ShowYLabel() || plot.ShowZLabel());
}

TEST_F(XYZPlot, Projection)
{
    TXYZPlot plot;
    plot.SetAngles(0, 0, 0);
    plot.SetPerspectiveOn(false);
    // The default bounds 0..1 put the centre at 0.5 on each axis, so the offset is (1, 0, 2). The
    // flat view negates x, shows z as screen y and drops the depth y, giving (-1, 2).
    const TXYPoint piatto = plot.ConvertTo2D({1.5, 0.5, 2.5}); // centre (0.5, 0.5, 0.5)
    EXPECT_DOUBLE_EQ(piatto.x, -1);
    EXPECT_DOUBLE_EQ(piatto.y, 2);
    plot.SetPerspectiveOn(true);
    // With depth offset 50 and a vanishing point at 100, the flat result doubles to (-2, 4).
    const TXYPoint prospettiva = plot.ConvertTo2D({1.5, 50.5, 2.5}); // depth 50 of 100: twice the size
    EXPECT_DOUBLE_EQ(prospettiva.x, -2);
    EXPECT_DOUBLE_EQ(prospettiva.y, 4);
    const TXYPoint oltre = plot.ConvertTo2D({1.5, 200, 2.5}); // past the eye: the projected origin
    EXPECT_EQ(oltre.x, 0);
    EXPECT_EQ(oltre.y, 0);

    TXYZPoint p{1, 0, 0};
    // A quarter turn about z takes (1, 0, 0) to (0, -1, 0) under this sign convention.
    p.RotateZ(std::numbers::pi / 2);
    EXPECT_NEAR(p.x, 0, 1e-12);
    EXPECT_NEAR(p.y, -1, 1e-12);
}

TEST_F(XYZPlot, SurfaceCellsRunFarToNear)
{
    using Celle = std::vector<std::pair<int, int>>;
    // A 3 by 2 point grid has 2 by 1 cells, returned as (column, row) pairs.
    EXPECT_EQ(TXYZPlot::SurfaceCellOrder(3, 2, 0, 1), (Celle{{0, 0}, {1, 0}})); // 3 x 2: two cells
    // Swapping the last two arguments reverses the order.
    EXPECT_EQ(TXYZPlot::SurfaceCellOrder(3, 2, 1, 0), (Celle{{1, 0}, {0, 0}}));
    // Rows outer for {0, 1} and {2, 3}, columns outer otherwise.
    EXPECT_EQ(TXYZPlot::SurfaceCellOrder(3, 3, 0, 1), (Celle{{0, 0}, {1, 0}, {0, 1}, {1, 1}}));
    EXPECT_EQ(TXYZPlot::SurfaceCellOrder(3, 3, 0, 2), (Celle{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    // Arguments {3, 2} produce the exact reverse of {0, 1}, starting from the far corner (1, 1).
    EXPECT_EQ(TXYZPlot::SurfaceCellOrder(3, 3, 3, 2), (Celle{{1, 1}, {0, 1}, {1, 0}, {0, 0}}));
    // A single column of points forms no cells.
    EXPECT_TRUE(TXYZPlot::SurfaceCellOrder(1, 5, 0, 1).empty());
}

TEST_F(XYZPlot, AxesLabelsSurfaceAndMesh)
{
    TXYZPlot plot;
    plot.SetColor(rtl::clWhite);
    plot.SetBounds(300, 220);
    const double z[] = {0, 1, 0, 1, 2, 1, 0, 1, 0};
    // A 3 by 3 surface with its peak of 2 in the middle and zeros at the corners.
    plot.XYZPlot(z, 3, 3, 1, T3DPlotStyle::p3Surface, Viola, Arancio);
    QImage immagine = plot.PaintToImage();
    EXPECT_GT(ContaColore(immagine, Arancio), 200); // the cells are filled
    EXPECT_GT(ContaColore(immagine, Viola), 20);    // and outlined
    EXPECT_GT(ContaColore(immagine, plot.XAxisColor()), 10);
    EXPECT_GT(ContaColore(immagine, plot.YAxisColor()), 10);
    EXPECT_GT(ContaColore(immagine, plot.ZAxisColor()), 10);
    // With the z format and precision, the value 2 is written as "2".
    EXPECT_EQ(plot.LabelText(2, plot.ZLabelFormat(), plot.ZLabelPrecision()), "2");
    int scuri = 0;
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x)
            scuri += qGray(immagine.pixel(x, y)) < 60 && immagine.pixelColor(x, y) != ColoreGrafico(Viola);
    EXPECT_GT(scuri, 40); // box and label text

    // Changing the style repaints the canvas without another PaintToImage.
    plot.SetPlotStyle(T3DPlotStyle::p3Mesh, 1);
    immagine = plot.Canvas();
    EXPECT_EQ(ContaColore(immagine, Arancio), 0); // a mesh fills nothing
    EXPECT_GT(ContaColore(immagine, Viola), 20);

    plot.SetAxisStyle(T3DAxisStyle::asBoxAndPlane);
    // The box-and-plane style fills a plane in PlaneColor.
    EXPECT_GT(ContaColore(plot.Canvas(), plot.PlaneColor()), 200);
}

TEST_F(XYZPlot, AnAxisWithoutExtentLeavesOnlyTheBackground)
{
    TXYZPlot plot;
    plot.SetColor(rtl::clWhite);
    const double z[] = {0, 1, 2, 3};
    plot.XYZPlot(z, 2, 2, 1, T3DPlotStyle::p3Surface, Viola, Arancio);
    plot.SetXMin(3);
    // Equal x bounds leave the axis without extent, so not even the box is drawn: every pixel
    // stays white.
    plot.SetXMax(3);
    const QImage immagine = plot.PaintToImage();
    EXPECT_EQ(ContaColore(immagine, rtl::clWhite), immagine.width() * immagine.height());
}

TEST_F(XYZPlot, MouseRotatesDragsAndStretches)
{
    TXYZPlot plot;
    plot.PaintToImage();
    const double phi = plot.Phi(), psi = plot.Psi();
    plot.MouseDown(TMouseButton::mbLeft, ssLeft, 50, 50);
    plot.MouseMove(ssLeft, 70, 60);
    plot.MouseUp(TMouseButton::mbLeft, 0, 70, 60);
    // Rotation: a left drag of (20, 10) pixels changes Phi by -0.2·20/Width and Psi by
    // +0.2·10/Height.
    EXPECT_NEAR(plot.Phi(), phi - 0.2 * 20.0 / plot.Width(), 1e-12);
    EXPECT_NEAR(plot.Psi(), psi + 0.2 * 10.0 / plot.Height(), 1e-12);

    plot.SetMouseFunction(TMouseFunction::mfDrag);
    plot.MouseDown(TMouseButton::mbLeft, ssAlt | ssLeft, 0, 0); // Alt: across x-y
    plot.MouseMove(ssAlt | ssLeft, 20, 15);
    plot.MouseUp(TMouseButton::mbLeft, ssAlt, 20, 15);
    // The drag moves the data, whose range is 1 on each axis, by the pixel shift over the control
    // size. XMin goes from 0 to 20/Width and YMax from 1 to 1 + 15/Height, while z is left alone.
    EXPECT_NEAR(plot.XMin(), 20.0 / plot.Width(), 1e-12);
    EXPECT_NEAR(plot.YMax(), 1 + 15.0 / plot.Height(), 1e-12);
    EXPECT_EQ(plot.ZMin(), 0);
    // The centre moves with the x bounds.
    EXPECT_NEAR(plot.Centre().x, 0.5 + 20.0 / plot.Width(), 1e-12);

    plot.MouseMove(0, 80, 80); // no mode after the release: nothing moves
    EXPECT_NEAR(plot.XMin(), 20.0 / plot.Width(), 1e-12);

    plot.SetMouseFunction(TMouseFunction::mfZoom);
    plot.MouseDown(TMouseButton::mbRight, ssRight, 0, 0); // without Alt: across x-z
    plot.MouseMove(ssRight, 0, 10);
    // Zoom widens z both ways by 10/Height for 10 pixels of downward travel. This is checked
    // before the release.
    EXPECT_NEAR(plot.ZMax(), 1 + 10.0 / plot.Height(), 1e-12);
    EXPECT_NEAR(plot.ZMin(), -10.0 / plot.Height(), 1e-12);
    plot.MouseUp(TMouseButton::mbRight, 0, 0, 10);

    plot.DblClick(); // scaled to the (empty) data again
    EXPECT_EQ(plot.ZMin(), 0);
    EXPECT_EQ(plot.ZMax(), 1);
}

TEST_F(XYZPlot, DegenerateDataDrawsWithoutError)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { const char* nome; std::vector<double> z; int nx, ny; };
    const Case cases[] = {
        {"empty", {}, 0, 0},
        {"one point", {3}, 1, 1},
        {"negative", {-5, -1, -20, -3}, 2, 2},
        {"all equal", {2, 2, 2, 2}, 2, 2},
        {"huge range", {-1e300, 1e-300, 1e300, 0}, 2, 2},
        {"not a number", {1, nan, 2, 3}, 2, 2},
    };
    for (const Case& c : cases) {
        for (T3DPlotStyle stile : {T3DPlotStyle::p3Points, T3DPlotStyle::p3LinesAndPoints, T3DPlotStyle::p3Mesh,
                                   T3DPlotStyle::p3Surface}) {
            TXYZPlot plot;
            plot.XYZPlot(c.z.data(), c.nx, c.ny, 1, stile, Viola, Arancio);
            const QImage immagine = plot.PaintToImage();
            // A default plot paints at 200 by 150.
            EXPECT_EQ(immagine.size(), QSize(200, 150)) << c.nome;
            // The z range is strictly positive even for empty, single or constant data.
            EXPECT_LT(plot.ZMin(), plot.ZMax()) << c.nome;
        }
    }
    const TXYZPoint punti[] = {{0, 0, 0}, {1, 2, 3}};
    TXYZPlot linee;
    // A list of two points under identifier 7 is stored as two columns.
    linee.XYZPlot(punti, 2, 7, T3DPlotStyle::p3Lines, Viola, Arancio);
    EXPECT_EQ(linee.FindPlot(7)->Columns, 2);
    EXPECT_GT(ContaColore(linee.PaintToImage(), Viola), 5);

    // A copy keeps the plot and its bounds.
    TXYZPlot copia(linee);
    EXPECT_EQ(copia.Plots().size(), 1u);
    EXPECT_EQ(copia.XMax(), 1);
}

} // namespace
