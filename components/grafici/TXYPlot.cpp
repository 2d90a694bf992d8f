// The 2-D plot's series, bounds, scales and layout. The property setters
// are in TXYPlotProprieta.cpp, drawing in TXYPlotDisegno.cpp and the mouse
// in TXYPlotMouse.cpp.
#include "components/grafici/TXYPlot.h"

#include "Support/Colori.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace components {

TXYPlot::TXYPlot() : FColor(support::clBtnFace)
{
}

TXYPlot::TXYPlot(const TXYPlot& other) : TXYPlot()
{
    AssignPlot(other);
}

void TXYPlot::SetBounds(int width, int height)
{
    // Negative sizes are taken as 0. The pages are not laid out here but by the next paint.
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
}

void TXYPlot::SetColor(rtl::TColor colour)
{
    FColor = colour;
    RedrawIfAuto();
}

void TXYPlot::SetVisible(bool visible)
{
    FVisible = visible;
    RedrawIfAuto();
}

void TXYPlot::Change()
{
    if (OnChange)
        OnChange();
}

void TXYPlot::RedrawIfAuto()
{
    if (FAutoRedraw)
        Redraw();
}

// --- Series ---------------------------------------------------------------

bool TXYPlot::XYPlot(const double* x, const double* y, int count, int identifier, rtl::TColor colour,
                     TPlotStyle style)
{
    TPlotListMember serie;
    // A null array, or a count of 0 or less, still adds the series with no points and a count of
    // 0. If the series already exists, it is emptied the same way.
    if (x && y && count > 0) {
        serie.X.assign(x, x + count);
        serie.Y.assign(y, y + count);
        serie.Count = count;
    }
    serie.Identifier = identifier;
    serie.Colour = colour;
    serie.Style = style;
    const bool presente = FPlots.Add(serie);
    FindMaxMin();
    if (FAutoRedraw)
        DrawPlotsAndLabels();
    return presente;
}

bool TXYPlot::XYPlot(const double* y, int count, int identifier, rtl::TColor colour, TPlotStyle style)
{
    // Each point gets its index as x: 0, 1, ..., count - 1.
    std::vector<double> x(static_cast<std::size_t>(std::max(0, count)));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = static_cast<double>(i);
    return XYPlot(x.data(), y, count, identifier, colour, style);
}

bool TXYPlot::XYPlot(const double* y, int count, double firstX, double lastX, int identifier,
                     rtl::TColor colour, TPlotStyle style)
{
    std::vector<double> x(static_cast<std::size_t>(std::max(0, count)));
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = count > 1 ? firstX + static_cast<double>(i) * (lastX - firstX) / (count - 1) : firstX;
    return XYPlot(x.data(), y, count, identifier, colour, style);
}

bool TXYPlot::RemovePlot(int identifier)
{
    // An unknown identifier changes nothing, and both the rescale and the redraw are skipped.
    if (!FPlots.Remove(identifier))
        return false;
    FindMaxMin();
    if (FAutoRedraw)
        DrawPlotsAndLabels();
    return true;
}

bool TXYPlot::SetPlotStyle(TPlotStyle style, int identifier)
{
    TPlotListMember* serie = FPlots.Find(identifier);
    if (!serie)
        return false;
    serie->Style = style;
    // A style change leaves the bounds as they were, so only the series are drawn again, not the
    // labels.
    if (FAutoRedraw)
        DrawAllPlots();
    return true;
}

bool TXYPlot::GetPlotStyle(TPlotStyle& style, int identifier) const
{
    const TPlotListMember* serie = FPlots.Find(identifier);
    if (serie)
        style = serie->Style;
    return serie != nullptr;
}

bool TXYPlot::GetPlotColor(rtl::TColor& colour, int identifier) const
{
    const TPlotListMember* serie = FPlots.Find(identifier);
    if (serie)
        colour = serie->Colour;
    return serie != nullptr;
}

bool TXYPlot::GetPlotNumPoints(int& count, int identifier) const
{
    const TPlotListMember* serie = FPlots.Find(identifier);
    if (serie)
        count = serie->Count;
    return serie != nullptr;
}

bool TXYPlot::GetPlotX(double* x, int identifier) const
{
    const TPlotListMember* serie = FPlots.Find(identifier);
    // Every stored x value is copied, as many as the count given when the series was added. A null
    // target copies nothing but still reports whether the series exists.
    if (serie && x)
        std::copy(serie->X.begin(), serie->X.end(), x);
    return serie != nullptr;
}

bool TXYPlot::GetPlotY(double* y, int identifier) const
{
    const TPlotListMember* serie = FPlots.Find(identifier);
    if (serie && y)
        std::copy(serie->Y.begin(), serie->Y.end(), y);
    return serie != nullptr;
}

// --- Whole plot -----------------------------------------------------------

void TXYPlot::SetXYMinMax(double xMin, double xMax, double yMin, double yMax)
{
    FXMin = xMin;
    FXMax = xMax;
    FYMin = yMin;
    FYMax = yMax;
    // The bounds are taken as given and then separated if they are equal. On an autoscaled axis
    // they last only until the next FindMaxMin replaces them from the data.
    CompareMaxMin();
    CalculateLogMaxMin();
    if (FAutoRedraw)
        DrawPlotsAndLabels();
}

void TXYPlot::AssignPlot(const TXYPlot& other)
{
    // TPlotList's copy assignment reverses, so the series arrive in the opposite order to the
    // other plot's.
    FPlots = other.FPlots;
    for (TPaintPage* page : {&FPlotPage, &FXLabelPage, &FYLabelPage, &FXTitlePage, &FYTitlePage,
                             &FYTitleScratch, &FPlotTitlePage, &FCoordPage})
        *page = TPaintPage();
    // Properties are copied before FindMaxMin runs, because the autoscale flags and axis formats
    // it reads must already be the other plot's.
    AssignPlotProperties(other);
    FindMaxMin();
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::AssignPlotData(const TXYPlot& other)
{
    FPlots = other.FPlots;
    FindMaxMin();
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::AppendPlotData(const TXYPlot& other)
{
    // The other plot's series are walked head first and each is put at the head here, so the new
    // ones end up in front, in reversed order. An identifier already present only takes the new
    // points.
    for (const TPlotListMember& serie : other.FPlots.Series())
        FPlots.Add(serie);
    FindMaxMin();
    ResizePaintPage();
    RedrawIfAuto();
}

void TXYPlot::AssignPlotProperties(const TXYPlot& other)
{
    FAutoRedraw = other.FAutoRedraw;
    FAxisColor = other.FAxisColor;
    FAxisStyle = other.FAxisStyle;
    FXAxisFormat = other.FXAxisFormat;
    FYAxisFormat = other.FYAxisFormat;
    FShowXLabel = other.FShowXLabel;
    FShowYLabel = other.FShowYLabel;
    FShowCoordinates = other.FShowCoordinates;
    FXAutoScale = other.FXAutoScale;
    FYAutoScale = other.FYAutoScale;
    FXMin = other.FXMin;
    FXMax = other.FXMax;
    FYMin = other.FYMin;
    FYMax = other.FYMax;
    FXLabelPrecision = other.FXLabelPrecision;
    FYLabelPrecision = other.FYLabelPrecision;
    FXLabelDigits = other.FXLabelDigits;
    FYLabelDigits = other.FYLabelDigits;
    FXLabelFormat = other.FXLabelFormat;
    FYLabelFormat = other.FYLabelFormat;
    FPointSize = other.FPointSize;
    FShowHorzGrid = other.FShowHorzGrid;
    FShowVertGrid = other.FShowVertGrid;
    FShowHorzTicks = other.FShowHorzTicks;
    FShowVertTicks = other.FShowVertTicks;
    FHorzTickLength = other.FHorzTickLength;
    FVertTickLength = other.FVertTickLength;
    FNumHorzGrid = other.FNumHorzGrid;
    FNumVertGrid = other.FNumVertGrid;
    FGridColor = other.FGridColor;
    FMouseControl = other.FMouseControl;
    FShowXTitle = other.FShowXTitle;
    FShowYTitle = other.FShowYTitle;
    FShowPlotTitle = other.FShowPlotTitle;
    FXTitle = other.FXTitle;
    FYTitle = other.FYTitle;
    FPlotTitle = other.FPlotTitle;
    FPlotTitleFont = other.FPlotTitleFont;
    FAxisTitleFont = other.FAxisTitleFont;
    FAxisLabelFont = other.FAxisLabelFont;
    FMouseCoordFont = other.FMouseCoordFont;
    // The logarithms are not the other's: they are worked out again from the
    // copied bounds, so a logarithmic axis never scales by stale ones.
    CalculateLogMaxMin();
    RedrawIfAuto();
}

// --- Bounds ---------------------------------------------------------------

namespace {

// Smallest and largest finite value over one coordinate of every series;
// false when there is none.
bool Estremi(const TPlotList& serie, bool asseX, double& minimo, double& massimo)
{
    // Starting at +infinity and -infinity makes the first finite value both bounds. With no finite
    // value the minimum stays above the maximum, and the result is false.
    minimo = std::numeric_limits<double>::infinity();
    massimo = -minimo;
    for (const TPlotListMember& s : serie.Series()) {
        for (double v : asseX ? s.X : s.Y) {
            // NaN and infinite values are skipped, so they never widen the range.
            if (!std::isfinite(v))
                continue;
            minimo = std::min(minimo, v);
            massimo = std::max(massimo, v);
        }
    }
    return minimo <= massimo;
}

// Equal bounds: a linear axis gets one more at the top (and, where adding 1
// is lost in the value's size, the size of the value itself), a logarithmic
// one ten times the minimum. Nothing when the maximum lies below the minimum.
void Separa(double& minimo, double& massimo, TAxisFormat formato)
{
    if (massimo != minimo)
        return;
    if (formato == TAxisFormat::xyLog) {
        // Example: bounds 3 and 3 become 3 and 30.
        massimo = minimo * 10;
        return;
    }
    massimo = massimo + 1;
    // Example: 5 and 5 become 5 and 6. At 1e17 the added 1 rounds away, so the maximum becomes
    // 2e17. For 0 and 0 the first step already gives 1.
    if (massimo == minimo)
        massimo = minimo + std::fabs(minimo);
}

void Logaritmi(double& minimo, double& massimo, double& logMinimo, double& logMassimo)
{
    // Example: bounds -5 and 200 keep 200 and take 2, a hundredth of it, as the minimum, giving
    // logarithms of about 0.301 and 2.301. If neither bound is positive, the axis runs from 0.1 to
    // 10.
    if (!(massimo > 0))
        massimo = 10;
    if (!(minimo > 0))
        minimo = massimo * 0.01;
    logMinimo = std::log10(minimo);
    logMassimo = std::log10(massimo);
}

} // namespace

void TXYPlot::FindXMaxMin()
{
    if (!FXAutoScale)
        return;
    // When no series has a finite value, the default range is -1 to 1.
    if (!Estremi(FPlots, true, FXMin, FXMax)) {
        FXMin = -1;
        FXMax = 1;
    }
    CompareMaxMin();
    CalculateLogMaxMin();
}

void TXYPlot::FindYMaxMin()
{
    if (!FYAutoScale)
        return;
    if (!Estremi(FPlots, false, FYMin, FYMax)) {
        FYMin = -1;
        FYMax = 1;
    }
    CompareMaxMin();
    CalculateLogMaxMin();
}

void TXYPlot::FindMaxMin()
{
    FindXMaxMin();
    FindYMaxMin();
}

void TXYPlot::CompareMaxMin()
{
    Separa(FXMin, FXMax, FXAxisFormat);
    Separa(FYMin, FYMax, FYAxisFormat);
}

void TXYPlot::CalculateLogMaxMin()
{
    if (FXAxisFormat == TAxisFormat::xyLog)
        Logaritmi(FXMin, FXMax, FLogXMin, FLogXMax);
    if (FYAxisFormat == TAxisFormat::xyLog)
        Logaritmi(FYMin, FYMax, FLogYMin, FLogYMax);
}

namespace {

// An axis switched to logarithmic: a minimum not above 0 becomes a tenth of
// a positive maximum; with no positive maximum the axis runs from 1 to 10.
void BoundsLogaritmici(double& minimo, double& massimo, double& logMinimo, double& logMassimo)
{
    // Example: -5 and 200 become 20 and 200, while -5 and -1 become 1 and 10.
    if (massimo > 0) {
        if (!(minimo > 0))
            minimo = massimo * 0.1;
    } else {
        minimo = 1;
        massimo = 10;
    }
    logMinimo = std::log10(minimo);
    logMassimo = std::log10(massimo);
}

} // namespace

void TXYPlot::SetXAxisFormat(TAxisFormat v)
{
    FXAxisFormat = v;
    // With autoscale on, FindXMaxMin already passes the bounds through Logaritmi, so a minimum not
    // above 0 becomes a hundredth of the maximum there. The tenth applied below therefore affects
    // only bounds set by hand.
    FindXMaxMin();
    if (v == TAxisFormat::xyLog)
        BoundsLogaritmici(FXMin, FXMax, FLogXMin, FLogXMax);
    if (FAutoRedraw)
        DrawPlotsAndLabels();
}

void TXYPlot::SetYAxisFormat(TAxisFormat v)
{
    FYAxisFormat = v;
    FindYMaxMin();
    if (v == TAxisFormat::xyLog)
        BoundsLogaritmici(FYMin, FYMax, FLogYMin, FLogYMax);
    if (FAutoRedraw)
        DrawPlotsAndLabels();
}

// --- Scales ---------------------------------------------------------------

int TXYPlot::PageX(double x) const
{
    const double w = FPlotPage.BitmapRect.width();
    if (FXAxisFormat == TAxisFormat::xyLog) {
        // A value not above 0 is placed at the logarithm of a tenth of the minimum. That is one
        // decade below the axis start, so the point lands left of the plot area.
        const double l = x > 0 ? std::log10(x) : std::log10(FXMin * 0.1);
        return PixelTroncato(w * (l - FLogXMin) / (FLogXMax - FLogXMin));
    }
    // Example: bounds -1 to 1 on a 200-pixel page put x = 0 at pixel 100. FXMin maps to 0 and
    // FXMax to the page width.
    return PixelTroncato(w * (x - FXMin) / (FXMax - FXMin));
}

int TXYPlot::PageY(double y) const
{
    const double h = FPlotPage.BitmapRect.height();
    if (FYAxisFormat == TAxisFormat::xyLog) {
        const double l = y > 0 ? std::log10(y) : std::log10(FYMin * 0.1);
        return PixelTroncato(h - h * (l - FLogYMin) / (FLogYMax - FLogYMin));
    }
    // The page's y axis grows downward, so the scaled value is subtracted from the height: FYMin
    // lands on row h and FYMax on row 0.
    return PixelTroncato(h - h * (y - FYMin) / (FYMax - FYMin));
}

double TXYPlot::PlotX(int px) const
{
    const double w = FPlotPage.BitmapRect.width();
    if (w <= 0)
        return FXMin;
    // px is a control coordinate, so the plot page's left edge is subtracted before scaling.
    const double d = px - FPlotPage.PageRect.left();
    if (FXAxisFormat == TAxisFormat::xyLog)
        return std::pow(10.0, FLogXMin + d * (FLogXMax - FLogXMin) / w);
    return FXMin + d * (FXMax - FXMin) / w;
}

double TXYPlot::PlotY(int py) const
{
    const double h = FPlotPage.BitmapRect.height();
    if (h <= 0)
        return FYMin;
    // d counts up from the page's bottom edge. Example: page top 20, height 200, linear bounds 0
    // to 10: py 120 gives d 100 and a value of 5.
    const double d = FPlotPage.PageRect.top() + h - py;
    if (FYAxisFormat == TAxisFormat::xyLog)
        return std::pow(10.0, FLogYMin + d * (FLogYMax - FLogYMin) / h);
    return FYMin + d * (FYMax - FYMin) / h;
}

std::string TXYPlot::XLabelText(double value) const
{
    return rtl::FloatToStrF(value, FXLabelFormat, FXLabelPrecision, FXLabelDigits, rtl::FormatSettings::Italian());
}

std::string TXYPlot::YLabelText(double value) const
{
    return rtl::FloatToStrF(value, FYLabelFormat, FYLabelPrecision, FYLabelDigits, rtl::FormatSettings::Italian());
}

// --- Layout ---------------------------------------------------------------

namespace {

// The widest text among pi times the powers of ten from 10^-100 to 10^100.
int LarghezzaMassima(const QFont& font, const std::string& prima, TFloatFormat formato, int precisione,
                     int cifre)
{
    const QFontMetrics fm = MetricheTesto(font);
    int larghezza = 0;
    for (int k = -100; k <= 100; ++k) {
        // Every power of ten is measured, so the reserved width fits a label of any magnitude and
        // does not depend on the current bounds.
        const std::string testo = prima + rtl::FloatToStrF(std::numbers::pi * std::pow(10.0L, k), formato, precisione,
                                                          cifre, rtl::FormatSettings::Italian());
        larghezza = std::max(larghezza, fm.horizontalAdvance(QString::fromStdString(testo)));
    }
    return larghezza;
}

int AltezzaTesto(const QFont& font)
{
    return MetricheTesto(font).height();
}

int LarghezzaTesto(const QFont& font, const std::string& testo)
{
    return MetricheTesto(font).horizontalAdvance(QString::fromStdString(testo));
}

} // namespace

void TXYPlot::ResizePaintPage()
{
    // Each pass drops the parts that do not fit; the third always fits.
    for (int passo = 0; passo < 3; ++passo) {
        // p is the left margin, t the top of the plot area, b its bottom and xt the top of the x
        // title. Each pass starts again from the full control.
        int p = 0, t = 0, b = FHeight, xt = FHeight, yw = 0;
        if (FShowXLabel)
            b -= static_cast<int>(1.2 * AltezzaTesto(FAxisLabelFont));
        if (FShowXTitle) {
            const int h = AltezzaTesto(FAxisTitleFont);
            b -= 2 * h;
            xt -= 2 * h;
        }
        if (FShowYLabel)
            p += LarghezzaMassima(FAxisLabelFont, "", FXLabelFormat, std::max(FXLabelPrecision, FYLabelPrecision),
                                  std::max(FXLabelDigits, FYLabelDigits)) + 4;
        FYTitleWidth = FYTitleHeight = 0;
        if (FShowYTitle) {
            const int h = AltezzaTesto(FAxisTitleFont);
            p += 2 * h;
            yw = 2 * h;
            FYTitleWidth = LarghezzaTesto(FAxisTitleFont, FYTitle);
            FYTitleHeight = h;
        }
        if (FShowPlotTitle)
            t += 2 * AltezzaTesto(FPlotTitleFont);
        if (FShowCoordinates) {
            const int w = LarghezzaMassima(FMouseCoordFont, "x = ", FYLabelFormat, FYLabelPrecision, FYLabelDigits);
            const int h = AltezzaTesto(FMouseCoordFont);
            // The coordinate page sits in the top-right corner, 5 pixels in from the right edge
            // and below the plot title. It is set on every pass, even when the plot pages are not.
            FCoordPage.SetPage(FWidth - w - 5, t + 4, FWidth - 5, t + 2 * h + 12);
        }
        // The pages are moved only when the plot area has room. Otherwise they keep the previous
        // layout while this pass drops parts.
        if (t < b && p < FWidth) {
            FPlotPage.SetPage(p, t, FWidth, b);
            FXLabelPage.SetPage(p, b, FWidth, xt);
            FXTitlePage.SetPage(p, xt, FWidth, FHeight);
            FYLabelPage.SetPage(yw, t, p, FHeight);
            FYTitlePage.SetPage(0, t, yw, FHeight);
            FYTitleScratch.SetPage(0, 0, FYTitleWidth, FYTitleHeight);
            FPlotTitlePage.SetPage(0, 0, FWidth, t);
        }
        const bool troppoBasso = t > b;
        const bool troppoStretto = p > FWidth;
        if (troppoBasso)
            FShowPlotTitle = FShowXLabel = FShowXTitle = false;
        if (troppoStretto)
            FShowYLabel = FShowYTitle = false;
        if (!troppoBasso && !troppoStretto)
            break;
    }
    // The fonts are assigned once, after the loop. The y title page gets none; only its scratch
    // page takes the axis title font.
    FPlotPage.AssignFont(FAxisLabelFont);
    FXLabelPage.AssignFont(FAxisLabelFont);
    FYLabelPage.AssignFont(FAxisLabelFont);
    FXTitlePage.AssignFont(FAxisTitleFont);
    FYTitleScratch.AssignFont(FAxisTitleFont);
    FPlotTitlePage.AssignFont(FPlotTitleFont);
    FCoordPage.AssignFont(FMouseCoordFont);
}

} // namespace components
