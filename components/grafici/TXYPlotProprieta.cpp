// The 2-D plot's property setters: each stores its value within its limits,
// lays the control out again where the value changes the room things take,
// and redraws what it changes when AutoRedraw is set.
#include "components/grafici/TXYPlot.h"

#include <algorithm>

namespace components {

void TXYPlot::SetAutoRedraw(bool v)
{
    // Turning it on brings everything up to date with one full redraw.
    FAutoRedraw = v;
    if (v)
        Redraw();
}

void TXYPlot::SetAxisStyle(TAxisStyle v)
{
    FAxisStyle = v;
    if (FAutoRedraw)
        DrawPlotsAndLabels();
}

void TXYPlot::SetYLabelFormat(TFloatFormat v)
{
    FYLabelFormat = v;
    // Reapplying the current show flag lays the pages out again for the new label text and redraws
    // when AutoRedraw is set.
    SetShowYLabel(FShowYLabel);
}

void TXYPlot::SetXLabelFormat(TFloatFormat v)
{
    FXLabelFormat = v;
    SetShowXLabel(FShowXLabel);
}

void TXYPlot::SetYLabelPrecision(int v)
{
    FYLabelPrecision = v;
    SetShowYLabel(FShowYLabel);
}

void TXYPlot::SetXLabelPrecision(int v)
{
    FXLabelPrecision = v;
    SetShowXLabel(FShowXLabel);
}

void TXYPlot::SetYLabelDigits(int v)
{
    FYLabelDigits = v;
    SetShowYLabel(FShowYLabel);
}

void TXYPlot::SetXLabelDigits(int v)
{
    FXLabelDigits = v;
    SetShowXLabel(FShowXLabel);
}

void TXYPlot::SetShowXLabel(bool v)
{
    FShowXLabel = v;
    // Showing or hiding a label changes the room the plot area gets, so the layout comes before
    // the redraw.
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::SetShowYLabel(bool v)
{
    FShowYLabel = v;
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::SetShowCoordinates(bool v)
{
    FShowCoordinates = v;
    // The old coordinates are cleared so none stay on screen.
    FCoordPage.ClearPaintPage(FColor);
    if (FAutoRedraw)
        DrawAllPlots();
}

void TXYPlot::SetYAutoScale(bool v)
{
    FYAutoScale = v;
    // Bounds are recomputed before the plot and labels are drawn.
    FindYMaxMin();
    if (FAutoRedraw)
        DrawPlotsAndLabels();
}

void TXYPlot::SetXAutoScale(bool v)
{
    FXAutoScale = v;
    FindXMaxMin();
    if (FAutoRedraw)
        DrawPlotsAndLabels();
}

void TXYPlot::SetYMax(double v)
{
    // Each single-bound setter keeps the other three and goes through SetXYMinMax, so every bounds
    // change takes one path.
    SetXYMinMax(FXMin, FXMax, FYMin, v);
}

void TXYPlot::SetYMin(double v)
{
    SetXYMinMax(FXMin, FXMax, v, FYMax);
}

void TXYPlot::SetXMax(double v)
{
    SetXYMinMax(FXMin, v, FYMin, FYMax);
}

void TXYPlot::SetXMin(double v)
{
    SetXYMinMax(v, FXMax, FYMin, FYMax);
}

void TXYPlot::SetPointSize(int v)
{
    // Point size stays within 1..10 pixels.
    FPointSize = std::clamp(v, 1, 10);
    if (FAutoRedraw)
        DrawAllPlots();
}

void TXYPlot::SetShowHorzGrid(bool v)
{
    FShowHorzGrid = v;
    if (FAutoRedraw)
        DrawAllPlots();
}

void TXYPlot::SetShowVertGrid(bool v)
{
    FShowVertGrid = v;
    if (FAutoRedraw)
        DrawAllPlots();
}

void TXYPlot::SetShowHorzTicks(bool v)
{
    FShowHorzTicks = v;
    if (FAutoRedraw)
        DrawAllPlots();
}

void TXYPlot::SetShowVertTicks(bool v)
{
    FShowVertTicks = v;
    if (FAutoRedraw)
        DrawAllPlots();
}

void TXYPlot::SetHorzTickLength(int v)
{
    // Tick lengths stay between zero and the control's width or height.
    FHorzTickLength = std::clamp(v, 0, FWidth);
    if (FAutoRedraw)
        DrawAllPlots();
}

void TXYPlot::SetVertTickLength(int v)
{
    FVertTickLength = std::clamp(v, 0, FHeight);
    if (FAutoRedraw)
        DrawAllPlots();
}

void TXYPlot::SetNumHorzGrid(int v)
{
    // Negative counts act as zero: no grid lines or their labels on a linear axis, and only the
    // decades on a logarithmic one.
    FNumHorzGrid = std::max(0, v);
    if (FAutoRedraw)
        DrawPlotsAndLabels();
}

void TXYPlot::SetNumVertGrid(int v)
{
    FNumVertGrid = std::max(0, v);
    if (FAutoRedraw)
        DrawPlotsAndLabels();
}

void TXYPlot::SetGridColor(rtl::TColor v)
{
    FGridColor = v;
    if (FAutoRedraw)
        DrawAllPlots();
}

void TXYPlot::SetShowXTitle(bool v)
{
    FShowXTitle = v;
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::SetShowYTitle(bool v)
{
    FShowYTitle = v;
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::SetShowPlotTitle(bool v)
{
    FShowPlotTitle = v;
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::SetXTitle(const std::string& v)
{
    FXTitle = v;
    if (FAutoRedraw)
        DrawTitles();
}

void TXYPlot::SetYTitle(const std::string& v)
{
    FYTitle = v;
    // Only the y title lays the pages out again, as its text can change the room the turned title
    // takes; the other titles just redraw.
    ResizePaintPage();
    if (FAutoRedraw)
        DrawTitles();
}

void TXYPlot::SetPlotTitle(const std::string& v)
{
    FPlotTitle = v;
    if (FAutoRedraw)
        DrawTitles();
}

void TXYPlot::SetPlotTitleFont(const QFont& v)
{
    FPlotTitleFont = v;
    // A new font changes text sizes, so the pages are laid out again before any redraw.
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::SetAxisTitleFont(const QFont& v)
{
    FAxisTitleFont = v;
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::SetAxisLabelFont(const QFont& v)
{
    FAxisLabelFont = v;
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::SetMouseCoordFont(const QFont& v)
{
    FMouseCoordFont = v;
    ResizePaintPage();
    if (FAutoRedraw)
        DrawPlotsAndLabels();
}

} // namespace components
