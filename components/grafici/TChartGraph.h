// TChartGraph, the chart of the statistics window: numbered series of (x, y)
// points drawn as lines over a scale the caller sets (first and last x, the
// y step, highest and lowest y), with a title, an X-axis caption and a legend
// of the series names in their colours that can be hidden. Drawn into the
// control's canvas, which the widget shows and printing or export take as it
// is (PaintToImage). Headless: the widget only forwards to it.
#pragma once

#include "platform/rtl/Colour.h"

#include <QFont>
#include <QImage>
#include <QRect>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace components {

struct TChartSeries {
    int Number = 1; // the caller's series number, from 1
    std::string Name;
    rtl::TColor Color = rtl::clBlack;
    std::vector<std::pair<double, double>> Points; // (x, y) in the order added
};

class TChartGraph {
public:
    TChartGraph();

    // The control: size (400 by 250 at creation), background colour and font.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetBounds(int width, int height);
    rtl::TColor Color() const { return FColor; }
    void SetColor(rtl::TColor colour);
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& font);

    // Removes every series and empties the title and the captions; the scale
    // goes back to following the data.
    void Clear();
    const std::string& Title() const { return FTitle; }
    void SetTitle(const std::string& title);
    const std::string& XAxisCaption() const { return FXAxisCaption; }
    void SetXAxisCaption(const std::string& caption);
    const std::string& YAxisCaption() const { return FYAxisCaption; }
    void SetYAxisCaption(const std::string& caption);
    // The legend at the right: one line per series, a swatch of its colour and
    // its name. Hidden, or with a width of 0, it takes no room; a negative
    // width (the default) is as wide as the longest name needs.
    bool LegendVisible() const { return FLegendVisible; }
    void SetLegendVisible(bool visible);
    int LegendWidth() const { return FLegendWidth; }
    void SetLegendWidth(int width);

    // Series are made by their first point; each has a colour of its own
    // (series 1 red, 2 blue, 3 green, ...) until one is set.
    void AddPoint(int series, double x, double y);
    void SetSeriesName(int series, const std::string& name);
    void SetSeriesColor(int series, rtl::TColor colour);
    const std::vector<TChartSeries>& Series() const { return FSeries; }

    // The scale: x from first to last, y from lowest to highest with a grid
    // line and a label every y step (a step of 0 or less, or one that would
    // give more than 100 lines, gives 10 intervals). Until it is set the scale
    // follows the data, and a range of nothing is widened by 1 each way.
    void SetScale(double firstX, double lastX, double yStep, double highest, double lowest);
    double XFirst() const { return FXFirst; }
    double XLast() const { return FXLast; }
    double YLowest() const { return FYLowest; }
    double YHighest() const { return FYHighest; }
    double YStep() const { return FYStep; }

    // Draws the chart into the canvas and tells the widget.
    void Redraw();
    const QImage& Canvas() const { return FCanvas; }
    QImage PaintToImage(); // Redraw, then the canvas
    std::function<void()> OnCanvasChanged;

    // Where the plot area lies on the canvas and where a value goes in it
    // (values outside the scale are clipped to the plot area when drawn).
    const QRect& PlotRect() const { return FPlotRect; }
    const QRect& LegendRect() const { return FLegendRect; }
    double PixelX(double x) const;
    double PixelY(double y) const;

private:
    TChartSeries& SeriesNumber(int series);
    void ScaleFromData();
    int LineeOrizzontali() const; // grid steps from the lowest value
    void Layout(QPainter& p);
    void DrawAxes(QPainter& p);
    void DrawSeries(QPainter& p);
    void DrawLegend(QPainter& p);

    int FWidth = 400, FHeight = 250;
    rtl::TColor FColor = rtl::clWhite;
    QFont FFont;
    QImage FCanvas;
    std::string FTitle, FXAxisCaption, FYAxisCaption;
    bool FLegendVisible = true;
    int FLegendWidth = -1;
    std::vector<TChartSeries> FSeries;
    bool FScaleSet = false;
    double FXFirst = 0, FXLast = 1, FYStep = 0, FYHighest = 1, FYLowest = 0;
    QRect FPlotRect, FLegendRect;
};

} // namespace components
