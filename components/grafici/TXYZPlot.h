// TXYZPlot, the 3-D plot component: scattered points, lines, wire meshes and
// filled surfaces over an x-y grid inside a bounding box turned by three
// angles and projected with optional perspective. The box's back faces, axes
// and labels are drawn behind the data and the front ones over them; surface
// cells are painted far to near. Everything is drawn into one bitmap, the
// control's canvas, which the widget shows and printing or export take as it
// is (PaintToImage). Headless: the widget only forwards to it.
#pragma once

#include "components/grafici/TMouseState.h"
#include "components/grafici/TXYZPoint.h"
#include "platform/rtl/Colour.h"
#include "platform/rtl/NumberText.h"

#include <QFont>
#include <QImage>

#include <array>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class QPainter;

namespace components {

enum class T3DPlotStyle { p3Points = 0, p3Lines = 1, p3LinesAndPoints = 2, p3Mesh = 3, p3Surface = 4 };
enum class T3DAxisStyle { asBox, asXYZ, asXYZPlane, asBoxAndPlane, asNone };
enum class TMouseFunction { mfDrag, mfZoom, mfRotate };

struct T3DPlotListMember {
    std::vector<TXYZPoint> Points; // row after row, the column index fastest
    rtl::TColor LineColor = rtl::clBlack;
    rtl::TColor FillColor = rtl::clWhite;
    int Columns = 0; // nx
    int Rows = 0;    // ny
    int Count = 0;   // nx * ny
    T3DPlotStyle Style = T3DPlotStyle::p3Points;
    int Identifier = 0;
};

class TXYZPlot {
public:
    TXYZPlot();
    TXYZPlot(const TXYZPlot& other); // AssignPlot of the other
    TXYZPlot& operator=(const TXYZPlot&) = delete;
    virtual ~TXYZPlot() = default;

    // The control: size (200 by 150 at creation), background colour, font of
    // the labels, visibility.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetBounds(int width, int height);
    rtl::TColor Color() const { return FColor; }
    void SetColor(rtl::TColor colour);
    const QFont& Font() const { return FFont; }
    void SetFont(const QFont& font);
    bool Visible() const { return FVisible; }
    virtual void SetVisible(bool visible);

    const QImage& Canvas() const { return FCanvas; }
    QImage PaintToImage(); // Paint, then the canvas
    virtual void Paint();
    std::function<void()> OnCanvasChanged; // the bitmap was copied to the canvas
    std::function<void()> OnPaint;

    // Data sets; each returns whether the identifier was already present (the
    // old set is then removed and the new one appended).
    bool XYZPlot(const double* z, int nx, int ny, int identifier, T3DPlotStyle style,
                 rtl::TColor lineColor, rtl::TColor fillColor);
    bool XYZPlot(const double* z, int nx, int ny, double firstX, double lastX, double firstY,
                 double lastY, int identifier, T3DPlotStyle style, rtl::TColor lineColor,
                 rtl::TColor fillColor);
    bool XYZPlot(const TXYZPoint* points, int n, int identifier, T3DPlotStyle style,
                 rtl::TColor lineColor, rtl::TColor fillColor);
    bool RemovePlot(int identifier);
    bool SetPlotLineColor(rtl::TColor colour, int identifier);
    bool SetPlotFillColor(rtl::TColor colour, int identifier);
    bool SetPlotStyle(T3DPlotStyle style, int identifier);
    const T3DPlotListMember* FindPlot(int identifier) const;
    const std::vector<T3DPlotListMember>& Plots() const { return FPlots; }

    // Whole plot.
    void SetXYZMinMax(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax);
    void SetAngles(double phi, double theta, double psi);
    void Redraw();
    void RedrawScreen();
    void ClearPlot();
    void AssignPlot(const TXYZPlot& other);
    void AssignPlotProperties(const TXYZPlot& other);
    void AssignPlotData(const TXYZPlot& other);
    void AppendPlotData(const TXYZPlot& other);

    // Projection of a data point to the control's pixels (truncated toward zero).
    TXYPoint LocalToScreen(const TXYZPoint& point) const;
    // The point turned about the centre of rotation and projected, before scaling.
    TXYPoint ConvertTo2D(const TXYZPoint& point) const;
    TXYZPoint LocalToGlobal(const TXYZPoint& point) const;
    const TXYZPoint& Centre() const { return FCentre; }
    // The projected window: smallest and largest projected x and y.
    double WindowXMin() const { return FWinXMin; }
    double WindowXMax() const { return FWinXMax; }
    double WindowYMin() const { return FWinYMin; }
    double WindowYMax() const { return FWinYMax; }

    // Mouse.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void DblClick();

    // Properties (every change redraws when AutoRedraw is set, except where said).
    rtl::TColor XAxisColor() const { return FXAxisColor; }
    rtl::TColor YAxisColor() const { return FYAxisColor; }
    rtl::TColor ZAxisColor() const { return FZAxisColor; }
    virtual void SetXAxisColor(rtl::TColor v);
    virtual void SetYAxisColor(rtl::TColor v);
    virtual void SetZAxisColor(rtl::TColor v);
    rtl::TColor BoxColor() const { return FBoxColor; }
    virtual void SetBoxColor(rtl::TColor v);
    rtl::TColor PlaneColor() const { return FPlaneColor; }
    virtual void SetPlaneColor(rtl::TColor v);
    double XMin() const { return FXMin; }
    double XMax() const { return FXMax; }
    double YMin() const { return FYMin; }
    double YMax() const { return FYMax; }
    double ZMin() const { return FZMin; }
    double ZMax() const { return FZMax; }
    virtual void SetXMax(double v);
    virtual void SetYMax(double v);
    virtual void SetZMax(double v);
    virtual void SetXMin(double v);
    virtual void SetYMin(double v);
    virtual void SetZMin(double v);
    double Phi() const { return FPhi; }
    double Theta() const { return FTheta; }
    double Psi() const { return FPsi; }
    virtual void SetPhi(double v);
    virtual void SetTheta(double v);
    virtual void SetPsi(double v);
    bool AutoScale() const { return FAutoScale; }
    virtual void SetAutoScale(bool v);
    bool FitToScreen() const { return FFitToScreen; }
    virtual void SetFitToScreen(bool v);
    bool MouseControl() const { return FMouseControl; }
    void SetMouseControl(bool v) { FMouseControl = v; }
    TMouseFunction MouseFunction() const { return FMouseFunction; }
    virtual void SetMouseFunction(TMouseFunction v) { FMouseFunction = v; }
    int PointSize() const { return FPointSize; }
    virtual void SetPointSize(int v);
    bool PerspectiveOn() const { return FPerspectiveOn; }
    virtual void SetPerspectiveOn(bool v);
    double VanishingPoint() const { return FVanishingPoint; }
    virtual void SetVanishingPoint(double v);
    int XLabelPrecision() const { return FXLabelPrecision; }
    int YLabelPrecision() const { return FYLabelPrecision; }
    int ZLabelPrecision() const { return FZLabelPrecision; }
    virtual void SetXLabelPrecision(int v);
    virtual void SetYLabelPrecision(int v);
    virtual void SetZLabelPrecision(int v);
    rtl::TFloatFormat XLabelFormat() const { return FXLabelFormat; }
    rtl::TFloatFormat YLabelFormat() const { return FYLabelFormat; }
    rtl::TFloatFormat ZLabelFormat() const { return FZLabelFormat; }
    virtual void SetXLabelFormat(rtl::TFloatFormat v);
    virtual void SetYLabelFormat(rtl::TFloatFormat v);
    virtual void SetZLabelFormat(rtl::TFloatFormat v);
    bool ShowXLabel() const { return FShowXLabel; }
    bool ShowYLabel() const { return FShowYLabel; }
    bool ShowZLabel() const { return FShowZLabel; }
    virtual void SetShowXLabel(bool v);
    virtual void SetShowYLabel(bool v);
    virtual void SetShowZLabel(bool v);
    // True when all three label flags are set.
    bool ShowLabels() const { return FShowXLabel && FShowYLabel && FShowZLabel; }
    virtual void SetShowLabels(bool v);
    bool ShowOrigin() const { return FShowOrigin; }
    virtual void SetShowOrigin(bool v);
    T3DAxisStyle AxisStyle() const { return FAxisStyle; }
    virtual void SetAxisStyle(T3DAxisStyle v);
    bool AutoRedraw() const { return FAutoRedraw; }
    virtual void SetAutoRedraw(bool v);

    // The order surface cells (column, row) are painted in, far to near, by
    // the farthest and the next farthest base corner (0 (XMin, YMin),
    // 1 (XMax, YMin), 2 (XMin, YMax), 3 (XMax, YMax)).
    static std::vector<std::pair<int, int>> SurfaceCellOrder(int nx, int ny, int farthest, int nextFarthest);
    int FarthestBaseCorner() const { return FFarthest; }
    int NextFarthestBaseCorner() const { return FNextFarthest; }

    // A label's text: FloatToStrF with the axis' format and its precision as
    // precision and digits.
    std::string LabelText(double value, rtl::TFloatFormat format, int precision) const;

private:
    void FindXYZMaxMin();
    void ScaleScreen();
    void CalculateAxisArray();
    void DrawAllPlots(QPainter& p);
    void DrawBackAxis(QPainter& p);
    void DrawFrontAxis(QPainter& p);
    void DrawFaces(QPainter& p, int corner, bool fill, bool planesOnly);
    void DrawAxesAndLabels(QPainter& p, int corner);
    void DrawOnePlot(QPainter& p, const T3DPlotListMember& set);
    void FindFarCorners();
    int ConvertFarPoint(int corner, int offset) const;
    void RedrawIfAuto();
    void SetCentreToMidpoint();
    void DrawLabel(QPainter& p, const TXYZPoint& at, double value, rtl::TFloatFormat format, int precision);
    void EnsureBitmap();
    bool AddSet(T3DPlotListMember set);
    static double ReduceAngle(double angle);
    QPoint Pixel(const TXYZPoint& point) const;

    int FWidth = 200, FHeight = 150;
    rtl::TColor FColor;
    QFont FFont;
    bool FVisible = true;
    QImage FBitmap;
    QImage FCanvas;
    std::vector<T3DPlotListMember> FPlots;

    rtl::TColor FXAxisColor = 255, FYAxisColor = 32768, FZAxisColor = 16711680;
    rtl::TColor FBoxColor = rtl::clBlack, FPlaneColor = 65535;
    double FXMin = 0, FXMax = 1, FYMin = 0, FYMax = 1, FZMin = 0, FZMax = 1;
    double FPhi = 5.3, FTheta = 0, FPsi = 0.2;
    bool FAutoScale = true, FFitToScreen = true, FMouseControl = true;
    TMouseFunction FMouseFunction = TMouseFunction::mfRotate;
    int FPointSize = 1;
    bool FPerspectiveOn = true;
    double FVanishingPoint = 100;
    int FXLabelPrecision = 4, FYLabelPrecision = 4, FZLabelPrecision = 4;
    rtl::TFloatFormat FXLabelFormat = rtl::TFloatFormat::ffGeneral,
                      FYLabelFormat = rtl::TFloatFormat::ffGeneral,
                      FZLabelFormat = rtl::TFloatFormat::ffGeneral;
    bool FShowXLabel = true, FShowYLabel = true, FShowZLabel = true, FShowOrigin = true;
    T3DAxisStyle FAxisStyle = T3DAxisStyle::asBox;
    bool FAutoRedraw = true;

    TXYZPoint FCentre{0.5, 0.5, 0.5};
    double FWinXMin = 0, FWinXMax = 1, FWinYMin = 0, FWinYMax = 1;
    std::array<TXYZPoint, 8> FCorners;  // the box corners, numbered as drawn
    std::array<TXYZPoint, 4> FBase;     // the base corners after rotation
    int FFarthest = 0, FNextFarthest = 1;
    int FBackCorner = 0; // the box corner the back pass drew at
    int FLastX = 0, FLastY = 0;
    bool FRotatePhiPsi = false, FRotatePhiTheta = false, FDragXY = false, FDragXZ = false,
         FStretchXY = false, FStretchXZ = false;
};

} // namespace components
