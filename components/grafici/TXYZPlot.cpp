// The 3-D plot's data sets, properties, bounds, angles, projection and
// mouse. Drawing is in TXYZPlotDisegno.cpp.
#include "components/grafici/TXYZPlot.h"

#include "components/grafici/TPaintPage.h"
#include "Support/Colori.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace components {

TXYZPlot::TXYZPlot() : FColor(support::clBtnFace)
{
    // The screen window starts from the x and z ranges, the two axes the unrotated projection
    // shows across and up.
    FWinXMin = FXMin;
    FWinXMax = FXMax;
    FWinYMin = FZMin;
    FWinYMax = FZMax;
    CalculateAxisArray();
}

TXYZPlot::TXYZPlot(const TXYZPlot& other) : TXYZPlot()
{
    // Starts from the defaults, then copies settings and data from the other plot.
    AssignPlot(other);
}

void TXYZPlot::SetBounds(int width, int height)
{
    // Negative sizes become zero; nothing is redrawn here.
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
}

void TXYZPlot::SetColor(rtl::TColor colour)
{
    FColor = colour;
    RedrawIfAuto();
}

void TXYZPlot::SetFont(const QFont& font)
{
    FFont = font;
    RedrawIfAuto();
}

void TXYZPlot::SetVisible(bool visible)
{
    FVisible = visible;
    RedrawIfAuto();
}

void TXYZPlot::RedrawIfAuto()
{
    if (FAutoRedraw)
        Redraw();
}

// --- Data sets ------------------------------------------------------------

bool TXYZPlot::AddSet(T3DPlotListMember set)
{
    // A set with the same identifier is taken out first, so identifiers stay unique and the new
    // set goes to the end; the return tells whether one was replaced.
    const auto vecchio = std::find_if(FPlots.begin(), FPlots.end(),
                                      [&set](const T3DPlotListMember& s) { return s.Identifier == set.Identifier; });
    const bool presente = vecchio != FPlots.end();
    if (presente)
        FPlots.erase(vecchio);
    FPlots.push_back(std::move(set));
    // Order matters: bounds, then the corners built from them, then the window fitted to those
    // projected corners.
    FindXYZMaxMin();
    CalculateAxisArray();
    ScaleScreen();
    RedrawIfAuto();
    return presente;
}

bool TXYZPlot::XYZPlot(const double* z, int nx, int ny, double firstX, double lastX, double firstY,
                       double lastY, int identifier, T3DPlotStyle style, rtl::TColor lineColor,
                       rtl::TColor fillColor)
{
    T3DPlotListMember set;
    set.Identifier = identifier;
    set.Style = style;
    set.LineColor = lineColor;
    set.FillColor = fillColor;
    // A null array or empty size gives a set with no points, which still replaces one with the
    // same identifier.
    if (z && nx > 0 && ny > 0) {
        // Step between grid columns and rows; a single column or row takes step 1, only ever
        // multiplied by zero. E.g. nx = 5 over 0..2 gives x = 0, 0.5, 1, 1.5, 2.
        const double passoX = nx > 1 ? (lastX - firstX) / (nx - 1) : 1;
        const double passoY = ny > 1 ? (lastY - firstY) / (ny - 1) : 1;
        set.Columns = nx;
        set.Rows = ny;
        set.Count = nx * ny;
        set.Points.resize(static_cast<std::size_t>(set.Count));
        for (int i = 0; i < ny; ++i) {
            for (int j = 0; j < nx; ++j) {
                // z is read row by row: row i, column j is z[nx*i + j], so it must hold nx*ny
                // values.
                const std::size_t k = static_cast<std::size_t>(nx) * static_cast<std::size_t>(i) + static_cast<std::size_t>(j);
                set.Points[k].SetPoint(firstX + j * passoX, firstY + i * passoY, z[k]);
            }
        }
    }
    return AddSet(std::move(set));
}

bool TXYZPlot::XYZPlot(const double* z, int nx, int ny, int identifier, T3DPlotStyle style,
                       rtl::TColor lineColor, rtl::TColor fillColor)
{
    // Coordinates default to the indices: x from 0 to nx - 1, y from 0 to ny - 1.
    return XYZPlot(z, nx, ny, 0, nx - 1, 0, ny - 1, identifier, style, lineColor, fillColor);
}

bool TXYZPlot::XYZPlot(const TXYZPoint* points, int n, int identifier, T3DPlotStyle style,
                       rtl::TColor lineColor, rtl::TColor fillColor)
{
    T3DPlotListMember set;
    set.Identifier = identifier;
    set.Style = style;
    set.LineColor = lineColor;
    set.FillColor = fillColor;
    if (points && n > 0) {
        // Scattered points are kept as one row of n columns.
        set.Points.assign(points, points + n);
        set.Columns = n;
        set.Rows = 1;
        set.Count = n;
    }
    return AddSet(std::move(set));
}

bool TXYZPlot::RemovePlot(int identifier)
{
    const auto it = std::find_if(FPlots.begin(), FPlots.end(),
                                 [identifier](const T3DPlotListMember& s) { return s.Identifier == identifier; });
    // Bounds and window are left as they were; only a redraw follows.
    if (it == FPlots.end())
        return false;
    FPlots.erase(it);
    RedrawIfAuto();
    return true;
}

const T3DPlotListMember* TXYZPlot::FindPlot(int identifier) const
{
    for (const T3DPlotListMember& s : FPlots) {
        if (s.Identifier == identifier)
            return &s;
    }
    return nullptr;
}

bool TXYZPlot::SetPlotLineColor(rtl::TColor colour, int identifier)
{
    // FindPlot returns a pointer into the member list FPlots, so changing it through the cast
    // reaches the stored set; the redraw runs even when no set matches.
    auto* set = const_cast<T3DPlotListMember*>(FindPlot(identifier));
    if (set)
        set->LineColor = colour;
    RedrawIfAuto();
    return set != nullptr;
}

bool TXYZPlot::SetPlotFillColor(rtl::TColor colour, int identifier)
{
    auto* set = const_cast<T3DPlotListMember*>(FindPlot(identifier));
    if (set)
        set->FillColor = colour;
    RedrawIfAuto();
    return set != nullptr;
}

bool TXYZPlot::SetPlotStyle(T3DPlotStyle style, int identifier)
{
    auto* set = const_cast<T3DPlotListMember*>(FindPlot(identifier));
    if (set)
        set->Style = style;
    RedrawIfAuto();
    return set != nullptr;
}

// --- Whole plot -----------------------------------------------------------

void TXYZPlot::SetXYZMinMax(double xMin, double xMax, double yMin, double yMax, double zMin, double zMax)
{
    FXMin = xMin;
    FXMax = xMax;
    FYMin = yMin;
    FYMax = yMax;
    FZMin = zMin;
    FZMax = zMax;
    // Stored as given, with no recalculation of centre, corners or window.
    RedrawIfAuto();
}

void TXYZPlot::SetAngles(double phi, double theta, double psi)
{
    FPhi = ReduceAngle(phi);
    FTheta = ReduceAngle(theta);
    FPsi = ReduceAngle(psi);
    // Unlike the single-angle setters, this redraws whatever AutoRedraw says.
    Redraw();
}

void TXYZPlot::AssignPlot(const TXYZPlot& other)
{
    // Properties go first so the data pass below scales with the other plot's AutoScale and
    // FitToScreen.
    AssignPlotProperties(other);
    AssignPlotData(other);
}

void TXYZPlot::AssignPlotProperties(const TXYZPlot& other)
{
    // Size, font, colour, centre and corners are not copied; the data pass recomputes the corners.
    FPointSize = other.FPointSize;
    FXAxisColor = other.FXAxisColor;
    FYAxisColor = other.FYAxisColor;
    FZAxisColor = other.FZAxisColor;
    FBoxColor = other.FBoxColor;
    FPlaneColor = other.FPlaneColor;
    FAutoScale = other.FAutoScale;
    FFitToScreen = other.FFitToScreen;
    FXMin = other.FXMin;
    FXMax = other.FXMax;
    FYMin = other.FYMin;
    FYMax = other.FYMax;
    FZMin = other.FZMin;
    FZMax = other.FZMax;
    FPhi = other.FPhi;
    FTheta = other.FTheta;
    FPsi = other.FPsi;
    FMouseControl = other.FMouseControl;
    FMouseFunction = other.FMouseFunction;
    FVanishingPoint = other.FVanishingPoint;
    FPerspectiveOn = other.FPerspectiveOn;
    FXLabelPrecision = other.FXLabelPrecision;
    FYLabelPrecision = other.FYLabelPrecision;
    FZLabelPrecision = other.FZLabelPrecision;
    FXLabelFormat = other.FXLabelFormat;
    FYLabelFormat = other.FYLabelFormat;
    FZLabelFormat = other.FZLabelFormat;
    FShowXLabel = other.FShowXLabel;
    FShowYLabel = other.FShowYLabel;
    FShowZLabel = other.FShowZLabel;
    FShowOrigin = other.FShowOrigin;
    FAxisStyle = other.FAxisStyle;
    FAutoRedraw = other.FAutoRedraw;
    FVisible = other.FVisible;
    FWinXMin = other.FWinXMin;
    FWinXMax = other.FWinXMax;
    FWinYMin = other.FWinYMin;
    FWinYMax = other.FWinYMax;
    RedrawIfAuto();
}

void TXYZPlot::AssignPlotData(const TXYZPlot& other)
{
    FPlots = other.FPlots;
    FindXYZMaxMin();
    CalculateAxisArray();
    ScaleScreen();
    RedrawIfAuto();
}

void TXYZPlot::AppendPlotData(const TXYZPlot& other)
{
    // Sets are appended as they are, identifiers included, even when they repeat ones already
    // here.
    FPlots.insert(FPlots.end(), other.FPlots.begin(), other.FPlots.end());
    FindXYZMaxMin();
    CalculateAxisArray();
    ScaleScreen();
    RedrawIfAuto();
}

// --- Bounds, angles, projection -------------------------------------------

void TXYZPlot::SetCentreToMidpoint()
{
    FCentre.SetPoint((FXMin + FXMax) / 2, (FYMin + FYMax) / 2, (FZMin + FZMax) / 2);
}

void TXYZPlot::FindXYZMaxMin()
{
    // Does nothing unless AutoScale is on, leaving bounds and centre untouched.
    if (!FAutoScale)
        return;
    constexpr double inf = std::numeric_limits<double>::infinity();
    double minimi[3] = {inf, inf, inf}, massimi[3] = {-inf, -inf, -inf};
    for (const T3DPlotListMember& set : FPlots) {
        for (const TXYZPoint& punto : set.Points) {
            const double v[3] = {punto.x, punto.y, punto.z};
            for (int a = 0; a < 3; ++a) {
                // Non-finite coordinates are skipped axis by axis, so a NaN z does not drop that
                // point's x and y.
                if (!std::isfinite(v[a]))
                    continue;
                minimi[a] = std::min(minimi[a], v[a]);
                massimi[a] = std::max(massimi[a], v[a]);
            }
        }
    }
    for (int a = 0; a < 3; ++a) {
        // An axis with no finite value gets 0..1; a single value v gets v-1..v+1, so no range is
        // empty.
        if (minimi[a] > massimi[a]) {
            minimi[a] = 0;
            massimi[a] = 1;
        } else if (minimi[a] == massimi[a]) {
            minimi[a] -= 1;
            massimi[a] += 1;
        }
    }
    FXMin = minimi[0];
    FXMax = massimi[0];
    FYMin = minimi[1];
    FYMax = massimi[1];
    FZMin = minimi[2];
    FZMax = massimi[2];
    SetCentreToMidpoint();
}

double TXYZPlot::ReduceAngle(double angle)
{
    constexpr double giro = 2 * std::numbers::pi;
    if (!std::isfinite(angle))
        return 0;
    // Angles whose integer part exceeds one turn in size are brought into [0, 2π): 10 becomes
    // about 3.717 and -7 about 5.566; 6.5 has integer part 6, below 2π, and is kept as is.
    if (std::fabs(std::trunc(angle)) > giro)
        return angle - std::floor(angle / giro) * giro;
    return angle;
}

TXYZPoint TXYZPlot::LocalToGlobal(const TXYZPoint& point) const
{
    TXYZPoint g;
    // Coordinates are taken about the centre, then turned about z by phi, y by theta and x by psi,
    // in that order; rotations do not commute.
    g.SetPoint(point.x - FCentre.x, point.y - FCentre.y, point.z - FCentre.z);
    g.RotateZ(FPhi);
    g.RotateY(FTheta);
    g.RotateX(FPsi);
    return g;
}

TXYPoint TXYZPlot::ConvertTo2D(const TXYZPoint& point) const
{
    const TXYZPoint g = LocalToGlobal(point);
    // Without perspective, screen x is -g.x and screen y is g.z, g.y being depth.
    if (!FPerspectiveOn)
        return {-g.x, g.z};
    const double v = FVanishingPoint;
    // Points nearer than the vanishing point are scaled by v/(v - g.y), e.g. v = 100, g.y = 50
    // doubles them; points at or behind it collapse to (0, 0).
    if (g.y < v)
        return {-g.x * v / (v - g.y), g.z * v / (v - g.y)};
    return {0, 0};
}

TXYPoint TXYZPlot::LocalToScreen(const TXYZPoint& point) const
{
    const TXYPoint q = ConvertTo2D(point);
    // The window is mapped onto 0..FWidth-1 and 0..FHeight-1 with y flipped so up is up; width 101
    // gives 50 for the window's middle.
    const double w = FWidth - 1, h = FHeight - 1;
    return {static_cast<double>(PixelTroncato(w * (q.x - FWinXMin) / (FWinXMax - FWinXMin))),
            static_cast<double>(PixelTroncato(h - h * (q.y - FWinYMin) / (FWinYMax - FWinYMin)))};
}

QPoint TXYZPlot::Pixel(const TXYZPoint& point) const
{
    const TXYPoint s = LocalToScreen(point);
    return {static_cast<int>(s.x), static_cast<int>(s.y)};
}

void TXYZPlot::CalculateAxisArray()
{
    // Corners 0-3 go round the z min face and 4-7 round the z max face in the same order, so
    // corner i+4 lies above corner i.
    FCorners[0].SetPoint(FXMin, FYMin, FZMin);
    FCorners[1].SetPoint(FXMax, FYMin, FZMin);
    FCorners[2].SetPoint(FXMax, FYMax, FZMin);
    FCorners[3].SetPoint(FXMin, FYMax, FZMin);
    FCorners[4].SetPoint(FXMin, FYMin, FZMax);
    FCorners[5].SetPoint(FXMax, FYMin, FZMax);
    FCorners[6].SetPoint(FXMax, FYMax, FZMax);
    FCorners[7].SetPoint(FXMin, FYMax, FZMax);
}

void TXYZPlot::ScaleScreen()
{
    // Without FitToScreen the window stays as set; otherwise it becomes the bounding box of the
    // eight projected corners.
    if (!FFitToScreen)
        return;
    constexpr double inf = std::numeric_limits<double>::infinity();
    FWinXMin = FWinYMin = inf;
    FWinXMax = FWinYMax = -inf;
    for (const TXYZPoint& angolo : FCorners) {
        const TXYPoint q = ConvertTo2D(angolo);
        FWinXMin = std::min(FWinXMin, q.x);
        FWinXMax = std::max(FWinXMax, q.x);
        FWinYMin = std::min(FWinYMin, q.y);
        FWinYMax = std::max(FWinYMax, q.y);
    }
}

// --- Properties -----------------------------------------------------------

void TXYZPlot::SetXAxisColor(rtl::TColor v) { FXAxisColor = v; RedrawIfAuto(); }
void TXYZPlot::SetYAxisColor(rtl::TColor v) { FYAxisColor = v; RedrawIfAuto(); }
void TXYZPlot::SetZAxisColor(rtl::TColor v) { FZAxisColor = v; RedrawIfAuto(); }
void TXYZPlot::SetBoxColor(rtl::TColor v) { FBoxColor = v; RedrawIfAuto(); }
void TXYZPlot::SetPlaneColor(rtl::TColor v) { FPlaneColor = v; RedrawIfAuto(); }
void TXYZPlot::SetXMax(double v) { FXMax = v; RedrawIfAuto(); }
void TXYZPlot::SetYMax(double v) { FYMax = v; RedrawIfAuto(); }
void TXYZPlot::SetZMax(double v) { FZMax = v; RedrawIfAuto(); }
void TXYZPlot::SetXMin(double v) { FXMin = v; RedrawIfAuto(); }
void TXYZPlot::SetYMin(double v) { FYMin = v; RedrawIfAuto(); }
void TXYZPlot::SetZMin(double v) { FZMin = v; RedrawIfAuto(); }
void TXYZPlot::SetPhi(double v) { FPhi = ReduceAngle(v); RedrawIfAuto(); }
void TXYZPlot::SetTheta(double v) { FTheta = ReduceAngle(v); RedrawIfAuto(); }
void TXYZPlot::SetPsi(double v) { FPsi = ReduceAngle(v); RedrawIfAuto(); }
void TXYZPlot::SetPerspectiveOn(bool v) { FPerspectiveOn = v; RedrawIfAuto(); }
void TXYZPlot::SetXLabelFormat(rtl::TFloatFormat v) { FXLabelFormat = v; RedrawIfAuto(); }
void TXYZPlot::SetYLabelFormat(rtl::TFloatFormat v) { FYLabelFormat = v; RedrawIfAuto(); }
void TXYZPlot::SetZLabelFormat(rtl::TFloatFormat v) { FZLabelFormat = v; RedrawIfAuto(); }
void TXYZPlot::SetShowXLabel(bool v) { FShowXLabel = v; RedrawIfAuto(); }
void TXYZPlot::SetShowYLabel(bool v) { FShowYLabel = v; RedrawIfAuto(); }
void TXYZPlot::SetShowZLabel(bool v) { FShowZLabel = v; RedrawIfAuto(); }
void TXYZPlot::SetShowOrigin(bool v) { FShowOrigin = v; RedrawIfAuto(); }
void TXYZPlot::SetAxisStyle(T3DAxisStyle v) { FAxisStyle = v; RedrawIfAuto(); }

void TXYZPlot::SetAutoScale(bool v)
{
    FAutoScale = v;
    FindXYZMaxMin();
    RedrawIfAuto();
}

void TXYZPlot::SetFitToScreen(bool v)
{
    FFitToScreen = v;
    // The centre is reset to the middle of the bounds either way.
    SetCentreToMidpoint();
    RedrawIfAuto();
}

void TXYZPlot::SetPointSize(int v)
{
    FPointSize = std::clamp(v, 1, 10);
    RedrawIfAuto();
}

void TXYZPlot::SetVanishingPoint(double v)
{
    // Anything not above zero, NaN included, becomes 100.
    FVanishingPoint = v > 0 ? v : 100;
    RedrawIfAuto();
}

void TXYZPlot::SetXLabelPrecision(int v)
{
    // Negative precision is read as zero.
    FXLabelPrecision = std::max(0, v);
    RedrawIfAuto();
}

void TXYZPlot::SetYLabelPrecision(int v)
{
    FYLabelPrecision = std::max(0, v);
    RedrawIfAuto();
}

void TXYZPlot::SetZLabelPrecision(int v)
{
    FZLabelPrecision = std::max(0, v);
    RedrawIfAuto();
}

void TXYZPlot::SetShowLabels(bool v)
{
    FShowXLabel = FShowYLabel = FShowZLabel = v;
    RedrawIfAuto();
}

void TXYZPlot::SetAutoRedraw(bool v)
{
    FAutoRedraw = v;
    if (v)
        Redraw();
}

std::string TXYZPlot::LabelText(double value, rtl::TFloatFormat format, int precision) const
{
    // Italian format settings give a comma decimal separator; precision also serves as the digits
    // argument.
    return rtl::FloatToStrF(value, format, precision, precision, rtl::FormatSettings::Italian());
}

// --- Mouse ----------------------------------------------------------------

void TXYZPlot::MouseDown(TMouseButton, TShiftState shift, int x, int y)
{
    if (FMouseControl) {
        // Only Alt with the left button alone picks the XY variant; any other press picks XZ or
        // phi-psi. FMouseFunction decides drag, zoom or rotate.
        const bool alt = shift == (ssAlt | ssLeft);
        switch (FMouseFunction) {
        case TMouseFunction::mfDrag: (alt ? FDragXY : FDragXZ) = true; break;
        case TMouseFunction::mfZoom: (alt ? FStretchXY : FStretchXZ) = true; break;
        case TMouseFunction::mfRotate: (alt ? FRotatePhiTheta : FRotatePhiPsi) = true; break;
        }
    }
    FLastX = x;
    FLastY = y;
}

void TXYZPlot::MouseMove(TShiftState, int x, int y)
{
    const int dx = x - FLastX, dy = y - FLastY;
    FLastX = x;
    FLastY = y;
    if (FWidth <= 0 || FHeight <= 0)
        return;
    // Pixel motion in data units: ddx from the x range over the width, ddy from the y range over
    // the height in every mode, including those that move z.
    const double ddx = (FXMax - FXMin) * dx / FWidth;
    const double ddy = (FYMax - FYMin) * dy / FHeight;
    if (FRotatePhiPsi || FRotatePhiTheta) {
        // Rotation adds a fifth of those units as radians: rightward motion lowers phi, downward
        // motion raises psi or theta.
        FPhi = ReduceAngle(FPhi - 0.2 * ddx);
        double& secondo = FRotatePhiPsi ? FPsi : FTheta;
        secondo = ReduceAngle(secondo + 0.2 * ddy);
        Redraw();
        return;
    }
    if (FDragXY || FDragXZ) {
        // Dragging shifts x and one of y or z without changing their widths.
        FXMin += ddx;
        FXMax += ddx;
        (FDragXY ? FYMin : FZMin) += ddy;
        (FDragXY ? FYMax : FZMax) += ddy;
    } else if (FStretchXY || FStretchXZ) {
        // Stretching narrows x as the pointer moves right, e.g. 0..10 with ddx = 1 gives 1..9, and
        // widens y or z as it moves down.
        FXMin += ddx;
        FXMax -= ddx;
        (FStretchXY ? FYMin : FZMin) -= ddy;
        (FStretchXY ? FYMax : FZMax) += ddy;
    } else {
        // No mode set: the move only tracks the pointer.
        return;
    }
    // Same chain as AddSet: centre, corners, window, then draw.
    SetCentreToMidpoint();
    CalculateAxisArray();
    ScaleScreen();
    Redraw();
}

void TXYZPlot::MouseUp(TMouseButton, TShiftState, int, int)
{
    FRotatePhiPsi = FRotatePhiTheta = FDragXY = FDragXZ = FStretchXY = FStretchXZ = false;
}

void TXYZPlot::DblClick()
{
    if (!FMouseControl)
        return;
    // Rescans the data only when AutoScale is on; corners and window are not recomputed here.
    FindXYZMaxMin();
    Redraw();
}

} // namespace components
