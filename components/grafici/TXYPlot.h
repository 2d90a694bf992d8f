// TXYPlot, the 2-D plot component: any number of x-y series in a plot area
// with axes, grid lines, ticks, axis labels, axis titles and a plot title, on
// linear or decimal-logarithmic scales per axis. Each region is drawn into a
// page of its own and copied to the control's canvas, an image the widget
// shows and printing or export take as it is (PaintToImage). The mouse drags,
// stretches and zooms the view. Headless: the widget only forwards to it.
#pragma once

#include "components/grafici/TMouseState.h"
#include "components/grafici/TPaintPage.h"
#include "components/grafici/TPlotList.h"
#include "platform/rtl/NumberText.h"

#include <QFont>
#include <QImage>
#include <QRect>

#include <functional>
#include <string>

class QPainter;

namespace components {

enum class TAxisStyle { xyBox, xyCentered, xyCenteredBox, xyLB, xyNone };
enum class TAxisFormat { xyLinear, xyLog };
using rtl::TFloatFormat;

class TXYPlot {
public:
    TXYPlot();
    TXYPlot(const TXYPlot& other); // AssignPlot of the other
    TXYPlot& operator=(const TXYPlot&) = delete;
    virtual ~TXYPlot() = default;

    // The control: size (300 by 250 at creation), background colour, visibility.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetBounds(int width, int height); // the next paint lays out again
    rtl::TColor Color() const { return FColor; }
    void SetColor(rtl::TColor colour);
    bool Visible() const { return FVisible; }
    void SetVisible(bool visible);

    // The control's canvas: what Paint and the redraws copy the pages onto.
    const QImage& Canvas() const { return FCanvas; }
    // Paints the control (layout when the size changed, then Redraw) and
    // returns its canvas: the picture printing and export use.
    QImage PaintToImage();
    virtual void Paint();
    // Raised whenever pages were copied onto the canvas (the widget repaints).
    std::function<void()> OnCanvasChanged;
    std::function<void()> OnChange; // fired by Change, which the plot never calls
    virtual void Change();
    // Raised by Paint, after the plot has drawn itself (the paint box's OnPaint).
    std::function<void()> OnPaint;

    // Series. Each returns whether the identifier was already present (the
    // series then takes the new points and keeps its colour and style).
    bool XYPlot(const double* x, const double* y, int count, int identifier, rtl::TColor colour,
                TPlotStyle style);
    bool XYPlot(const double* y, int count, int identifier, rtl::TColor colour, TPlotStyle style);
    // x from first to last in count - 1 equal steps; a count of 1 puts its
    // point at first.
    bool XYPlot(const double* y, int count, double firstX, double lastX, int identifier,
                rtl::TColor colour, TPlotStyle style);
    bool RemovePlot(int identifier);
    bool SetPlotColor(rtl::TColor colour, int identifier);
    bool SetPlotStyle(TPlotStyle style, int identifier);
    bool GetPlotStyle(TPlotStyle& style, int identifier) const;
    bool GetPlotColor(rtl::TColor& colour, int identifier) const;
    bool GetPlotNumPoints(int& count, int identifier) const;
    bool GetPlotX(double* x, int identifier) const; // x must hold the count
    bool GetPlotY(double* y, int identifier) const;
    const TPlotList& Plots() const { return FPlots; }

    // Whole plot.
    void SetXYMinMax(double xMin, double xMax, double yMin, double yMax);
    void Redraw();
    void DrawPlotsAndLabels();
    void RedrawScreen();
    void ClearPlot();
    void AssignPlot(const TXYPlot& other);
    void AssignPlotData(const TXYPlot& other);
    void AppendPlotData(const TXYPlot& other);
    void AssignPlotProperties(const TXYPlot& other);

    // Data coordinates of a point of the control.
    double PlotX(int px) const;
    double PlotY(int py) const;

    // Mouse, as the control receives it.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DblClick();

    // Properties.
    bool AutoRedraw() const { return FAutoRedraw; }
    virtual void SetAutoRedraw(bool v);
    rtl::TColor AxisColor() const { return FAxisColor; }
    virtual void SetAxisColor(rtl::TColor v);
    TAxisStyle AxisStyle() const { return FAxisStyle; }
    virtual void SetAxisStyle(TAxisStyle v);
    TAxisFormat XAxisFormat() const { return FXAxisFormat; }
    TAxisFormat YAxisFormat() const { return FYAxisFormat; }
    virtual void SetYAxisFormat(TAxisFormat v);
    virtual void SetXAxisFormat(TAxisFormat v);
    TFloatFormat XLabelFormat() const { return FXLabelFormat; }
    TFloatFormat YLabelFormat() const { return FYLabelFormat; }
    virtual void SetYLabelFormat(TFloatFormat v);
    virtual void SetXLabelFormat(TFloatFormat v);
    int XLabelPrecision() const { return FXLabelPrecision; }
    int YLabelPrecision() const { return FYLabelPrecision; }
    virtual void SetYLabelPrecision(int v);
    virtual void SetXLabelPrecision(int v);
    int XLabelDigits() const { return FXLabelDigits; }
    int YLabelDigits() const { return FYLabelDigits; }
    virtual void SetYLabelDigits(int v);
    virtual void SetXLabelDigits(int v);
    bool ShowXLabel() const { return FShowXLabel; }
    bool ShowYLabel() const { return FShowYLabel; }
    virtual void SetShowXLabel(bool v);
    virtual void SetShowYLabel(bool v);
    bool ShowCoordinates() const { return FShowCoordinates; }
    virtual void SetShowCoordinates(bool v);
    bool XAutoScale() const { return FXAutoScale; }
    bool YAutoScale() const { return FYAutoScale; }
    virtual void SetYAutoScale(bool v);
    virtual void SetXAutoScale(bool v);
    double XMin() const { return FXMin; }
    double XMax() const { return FXMax; }
    double YMin() const { return FYMin; }
    double YMax() const { return FYMax; }
    virtual void SetYMax(double v);
    virtual void SetYMin(double v);
    virtual void SetXMax(double v);
    virtual void SetXMin(double v);
    int PointSize() const { return FPointSize; }
    virtual void SetPointSize(int v);
    bool MouseControl() const { return FMouseControl; }
    void SetMouseControl(bool v) { FMouseControl = v; }
    bool ShowHorzGrid() const { return FShowHorzGrid; }
    bool ShowVertGrid() const { return FShowVertGrid; }
    virtual void SetShowHorzGrid(bool v);
    virtual void SetShowVertGrid(bool v);
    bool ShowHorzTicks() const { return FShowHorzTicks; }
    bool ShowVertTicks() const { return FShowVertTicks; }
    virtual void SetShowHorzTicks(bool v);
    virtual void SetShowVertTicks(bool v);
    int HorzTickLength() const { return FHorzTickLength; }
    int VertTickLength() const { return FVertTickLength; }
    virtual void SetHorzTickLength(int v);
    virtual void SetVertTickLength(int v);
    int NumHorzGrid() const { return FNumHorzGrid; }
    int NumVertGrid() const { return FNumVertGrid; }
    virtual void SetNumHorzGrid(int v);
    virtual void SetNumVertGrid(int v);
    rtl::TColor GridColor() const { return FGridColor; }
    virtual void SetGridColor(rtl::TColor v);
    double MouseX() const { return FMouseX; }
    double MouseY() const { return FMouseY; }
    bool ShowXTitle() const { return FShowXTitle; }
    bool ShowYTitle() const { return FShowYTitle; }
    bool ShowPlotTitle() const { return FShowPlotTitle; }
    virtual void SetShowXTitle(bool v);
    virtual void SetShowYTitle(bool v);
    virtual void SetShowPlotTitle(bool v);
    const std::string& XTitle() const { return FXTitle; }
    const std::string& YTitle() const { return FYTitle; }
    const std::string& PlotTitle() const { return FPlotTitle; }
    virtual void SetXTitle(const std::string& v);
    virtual void SetYTitle(const std::string& v);
    virtual void SetPlotTitle(const std::string& v);
    const QFont& PlotTitleFont() const { return FPlotTitleFont; }
    const QFont& AxisTitleFont() const { return FAxisTitleFont; }
    const QFont& AxisLabelFont() const { return FAxisLabelFont; }
    const QFont& MouseCoordFont() const { return FMouseCoordFont; }
    virtual void SetPlotTitleFont(const QFont& v);
    virtual void SetAxisTitleFont(const QFont& v);
    virtual void SetAxisLabelFont(const QFont& v);
    virtual void SetMouseCoordFont(const QFont& v);

    // The pages as laid out (the plot area's page rectangle is where the data go).
    const TPaintPage& PlotPage() const { return FPlotPage; }
    const TPaintPage& XLabelPage() const { return FXLabelPage; }
    const TPaintPage& YLabelPage() const { return FYLabelPage; }
    const TPaintPage& XTitlePage() const { return FXTitlePage; }
    const TPaintPage& YTitlePage() const { return FYTitlePage; }
    const TPaintPage& PlotTitlePage() const { return FPlotTitlePage; }
    const TPaintPage& CoordinatePage() const { return FCoordPage; }

    // Data to plot-page pixels, truncated toward zero.
    int PageX(double x) const;
    int PageY(double y) const;
    // A label's text: FloatToStrF with the axis' format, precision and digits.
    std::string XLabelText(double value) const;
    std::string YLabelText(double value) const;

private:
    void FindXMaxMin();
    void FindYMaxMin();
    void CompareMaxMin();
    void CalculateLogMaxMin();
    void FindMaxMin();
    void ResizePaintPage();
    void DrawAllPlots();
    void DrawGrid(QPainter& p);
    void DrawTicks(QPainter& p);
    void DrawAxis(QPainter& p);
    void DrawOnePlot(QPainter& p, const TPlotListMember& serie);
    void DrawXLabels();
    void DrawYLabels();
    void DrawTitles();
    void DrawCoordinates();
    void CopyPage(const TPaintPage& page);
    void CanvasChanged();
    void RedrawIfAuto();
    std::vector<double> XGridValues() const;
    std::vector<double> YGridValues() const;
    void DrawRubberBand();
    void DrawText(TPaintPage& page, int x, int y, const std::string& text);

    int FWidth = 300, FHeight = 250;
    int FPaintedWidth = 0, FPaintedHeight = 0;
    rtl::TColor FColor;
    bool FVisible = true;
    QImage FCanvas;
    TPlotList FPlots;

    TPaintPage FPlotPage, FXLabelPage, FYLabelPage, FXTitlePage, FYTitlePage, FYTitleScratch,
        FPlotTitlePage, FCoordPage;

    bool FAutoRedraw = true;
    rtl::TColor FAxisColor = rtl::clBlack;
    TAxisStyle FAxisStyle = TAxisStyle::xyCenteredBox;
    TAxisFormat FXAxisFormat = TAxisFormat::xyLinear, FYAxisFormat = TAxisFormat::xyLinear;
    bool FShowXLabel = true, FShowYLabel = true, FShowCoordinates = true;
    bool FXAutoScale = true, FYAutoScale = true;
    double FXMin = -1, FXMax = 1, FYMin = -1, FYMax = 1;
    double FLogXMin = 0, FLogXMax = 0, FLogYMin = 0, FLogYMax = 0;
    TFloatFormat FXLabelFormat = TFloatFormat::ffGeneral, FYLabelFormat = TFloatFormat::ffGeneral;
    int FXLabelPrecision = 4, FYLabelPrecision = 4, FXLabelDigits = 4, FYLabelDigits = 4;
    int FPointSize = 2;
    bool FMouseControl = true;
    bool FShowHorzGrid = true, FShowVertGrid = true, FShowHorzTicks = true, FShowVertTicks = true;
    int FHorzTickLength = 6, FVertTickLength = 6;
    int FNumHorzGrid = 3, FNumVertGrid = 3;
    rtl::TColor FGridColor = 14213278;
    double FMouseX = 0, FMouseY = 0;
    bool FShowXTitle = true, FShowYTitle = true, FShowPlotTitle = true;
    std::string FXTitle = "X Axis", FYTitle = "Y Axis", FPlotTitle = "XY Plot";
    QFont FPlotTitleFont, FAxisTitleFont, FAxisLabelFont, FMouseCoordFont;
    int FYTitleWidth = 0, FYTitleHeight = 0;

    int FLastX = 0, FLastY = 0;
    bool FDragMode = false, FStretchMode = false, FRubberBandMode = false;
    int FAnchorX = 0, FAnchorY = 0;
    QRect FRubberBand;
};

} // namespace components
