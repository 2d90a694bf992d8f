// The statistics chart: layout of title, legend, axis labels and caption
// around the plot area, the scale with its grid, the series as lines.
#include "components/grafici/TChartGraph.h"

#include "components/grafici/TPaintPage.h"
#include "platform/rtl/NumberText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace components {

namespace {

constexpr int Margine = 8;
constexpr int LatoCampione = 12; // the colour swatch of a legend line
// Upper bound on the horizontal grid lines and on the x labels drawn.
constexpr int MassimoLinee = 100;
constexpr double LimiteScala = 1e300;

// Colours given to new series in order of creation; the ninth series takes the first colour again.
constexpr std::array<rtl::TColor, 8> ColoriSerie{0x0000FF, 0xFF0000, 0x008000, 0xFF00FF,
                                                  0x808000, 0x008080, 0x800000, 0x000080};

// A round step (1, 2 or 5 times a power of ten) that cuts the range into at
// most `parti` parts.
double PassoTondo(double ampiezza, int parti)
{
    // A zero, negative, NaN or infinite range, or fewer than one part, gives a step of 1.
    if (!(ampiezza > 0) || !std::isfinite(ampiezza) || parti < 1)
        return 1;
    // Example: range 37 in 10 parts gives 3.7, power 1, and the first of 1, 2, 5, 10 times it not
    // below 3.7 is 5, so the range is cut into 8 parts.
    const double grezzo = ampiezza / parti;
    const double potenza = std::pow(10.0, std::floor(std::log10(grezzo)));
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        if (m * potenza >= grezzo)
            return m * potenza;
    }
    return 10 * potenza;
}

std::string TestoNumero(double valore)
{
    // Sums such as lowest plus k steps leave tiny remainders near zero that would otherwise print
    // in exponent form.
    if (std::fabs(valore) < 1e-12)
        valore = 0; // a grid value that lands next to zero reads 0
    return rtl::FloatToStrF(valore, rtl::TFloatFormat::ffGeneral, 10, 0, rtl::FormatSettings::Italian());
}

} // namespace

TChartGraph::TChartGraph()
{
    // The canvas starts at the initial bounds; Redraw makes a new one whenever the bounds change.
    FCanvas = QImage(FWidth, FHeight, QImage::Format_RGB32);
}

void TChartGraph::SetBounds(int width, int height)
{
    // Negative sizes are taken as 0; a zero side gives a null image, and Redraw then draws
    // nothing.
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
}

void TChartGraph::SetColor(rtl::TColor colour)
{
    FColor = colour;
}

void TChartGraph::SetFont(const QFont& font)
{
    FFont = font;
}

void TChartGraph::Clear()
{
    FSeries.clear();
    FTitle.clear();
    FXAxisCaption.clear();
    FYAxisCaption.clear();
    // Bounds, colours, font and legend settings are kept; only the data, the texts and the
    // caller's scale go, so the next drawing scales from the data.
    FScaleSet = false;
}

void TChartGraph::SetTitle(const std::string& title)
{
    FTitle = title;
}

void TChartGraph::SetXAxisCaption(const std::string& caption)
{
    FXAxisCaption = caption;
}

void TChartGraph::SetYAxisCaption(const std::string& caption)
{
    FYAxisCaption = caption;
}

void TChartGraph::SetLegendVisible(bool visible)
{
    FLegendVisible = visible;
}

void TChartGraph::SetLegendWidth(int width)
{
    FLegendWidth = width;
}

// Series are found by their number, not by position; the first use of a number, even only to name
// or colour it, creates the series, which then shows in the legend with no points.
TChartSeries& TChartGraph::SeriesNumber(int series)
{
    for (TChartSeries& s : FSeries) {
        if (s.Number == series)
            return s;
    }
    TChartSeries nuova;
    nuova.Number = series;
    // The default colour follows the count of series already present, not the series number.
    nuova.Color = ColoriSerie[FSeries.size() % ColoriSerie.size()];
    FSeries.push_back(nuova);
    return FSeries.back();
}

void TChartGraph::AddPoint(int series, double x, double y)
{
    SeriesNumber(series).Points.emplace_back(x, y);
}

void TChartGraph::SetSeriesName(int series, const std::string& name)
{
    SeriesNumber(series).Name = name;
}

void TChartGraph::SetSeriesColor(int series, rtl::TColor colour)
{
    SeriesNumber(series).Color = colour;
}

void TChartGraph::SetScale(double firstX, double lastX, double yStep, double highest, double lowest)
{
    // Taken as given here; Layout corrects the values at each drawing (order, bounds, step).
    FScaleSet = true;
    FXFirst = firstX;
    FXLast = lastX;
    FYStep = yStep;
    FYHighest = highest;
    FYLowest = lowest;
}

// Without a scale from the caller: the data's extent, or 0 to 1 with none.
void TChartGraph::ScaleFromData()
{
    // Points with a non-finite coordinate are skipped; with no finite point at all the extremes
    // stay crossed and both axes become 0 to 1.
    double xMin = std::numeric_limits<double>::infinity(), xMax = -xMin;
    double yMin = xMin, yMax = -xMin;
    for (const TChartSeries& s : FSeries) {
        for (const auto& [x, y] : s.Points) {
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            xMin = std::min(xMin, x);
            xMax = std::max(xMax, x);
            yMin = std::min(yMin, y);
            yMax = std::max(yMax, y);
        }
    }
    if (xMin > xMax) {
        xMin = yMin = 0;
        xMax = yMax = 1;
    }
    FXFirst = xMin;
    FXLast = xMax;
    FYLowest = yMin;
    FYHighest = yMax;
    // A step of 0 makes Layout choose a round one.
    FYStep = 0;
}

double TChartGraph::PixelX(double x) const
{
    const double ampiezza = FXLast - FXFirst;
    // An x range of zero width puts every point on the plot's middle column.
    if (!(std::fabs(ampiezza) > 0))
        return FPlotRect.left() + (FPlotRect.width() - 1) / 2.0;
    return FPlotRect.left() + (x - FXFirst) * (FPlotRect.width() - 1) / ampiezza;
}

double TChartGraph::PixelY(double y) const
{
    // Relies on Layout having made the highest value larger than the lowest; screen y grows
    // downwards, so the lowest value lands on the bottom edge.
    return FPlotRect.bottom() - (y - FYLowest) * (FPlotRect.height() - 1) / (FYHighest - FYLowest);
}

int TChartGraph::LineeOrizzontali() const
{
    // The tiny addition keeps an exact fit from losing its last line: 0 to 1 by 0.1 gives 10, not
    // a floor of 9.999 to 9.
    return static_cast<int>(std::floor((FYHighest - FYLowest) / FYStep + 1e-9));
}

void TChartGraph::Layout(QPainter& p)
{
    if (!FScaleSet)
        ScaleFromData();
    if (!std::isfinite(FYLowest) || !std::isfinite(FYHighest)) {
        FYLowest = 0;
        FYHighest = 1;
    }
    // Must come before the clamp and the widening so that the range below is never negative.
    if (FYHighest < FYLowest)
        std::swap(FYHighest, FYLowest);
    // Bounds past this would make the range itself overflow.
    FYLowest = std::clamp(FYLowest, -LimiteScala, LimiteScala);
    FYHighest = std::clamp(FYHighest, -LimiteScala, LimiteScala);
    // A flat range is opened by one each way: 5..5 becomes 4..6.
    if (FYHighest == FYLowest) {
        FYHighest += 1;
        FYLowest -= 1;
    }
    const double ampiezza = FYHighest - FYLowest;
    // A missing, non-finite or too fine step is replaced: 0..1000 by 1 would be 1000 lines, so
    // PassoTondo(1000, 10) gives 100.
    if (!(FYStep > 0) || !std::isfinite(ampiezza) || ampiezza / FYStep > MassimoLinee)
        FYStep = PassoTondo(ampiezza, 10);
    if (!std::isfinite(FXFirst) || !std::isfinite(FXLast)) {
        FXFirst = 0;
        FXLast = 1;
    }
    FXFirst = std::clamp(FXFirst, -LimiteScala, LimiteScala);
    FXLast = std::clamp(FXLast, -LimiteScala, LimiteScala);

    // Space is taken from the edges in turn: bold title on top, x caption and x labels at the
    // bottom, the widest y label plus 6 and the rotated y caption on the left, the legend on the
    // right.
    const QFontMetrics fm(FFont, p.device());
    int alto = Margine, basso = FHeight - Margine, sinistra = Margine, destra = FWidth - Margine;
    if (!FTitle.empty()) {
        QFont grassetto = FFont;
        grassetto.setBold(true);
        alto += QFontMetrics(grassetto, p.device()).height() + 4;
    }
    if (!FXAxisCaption.empty())
        basso -= fm.height() + 2;
    basso -= fm.height() + 4; // the x labels
    int larghezzaY = 0;
    for (int k = 0; k <= LineeOrizzontali(); ++k)
        larghezzaY = std::max(larghezzaY, fm.horizontalAdvance(QString::fromStdString(TestoNumero(FYLowest + k * FYStep))));
    sinistra += larghezzaY + 6;
    if (!FYAxisCaption.empty())
        sinistra += fm.height() + 2;
    FLegendRect = QRect();
    // A legend width of 0 hides the legend; a negative width fits the longest name plus the swatch
    // and 14 pixels of padding.
    if (FLegendVisible && FLegendWidth != 0 && !FSeries.empty()) {
        int larghezza = FLegendWidth;
        if (larghezza < 0) {
            larghezza = 0;
            for (const TChartSeries& s : FSeries)
                larghezza = std::max(larghezza, fm.horizontalAdvance(QString::fromStdString(s.Name)));
            larghezza += LatoCampione + 14;
        }
        const int altezza = static_cast<int>(FSeries.size()) * (fm.height() + 4) + 8;
        destra -= larghezza + Margine;
        FLegendRect = QRect(destra + Margine, alto, larghezza, altezza);
    }
    // Kept at least one pixel wide and tall, so a canvas too small for its texts still has a plot
    // area.
    FPlotRect = QRect(QPoint(sinistra, alto), QPoint(std::max(sinistra + 1, destra), std::max(alto + 1, basso)));
}

void TChartGraph::DrawAxes(QPainter& p)
{
    const QFontMetrics fm(FFont, p.device());
    p.setFont(FFont);
    // Horizontal grid lines with their labels, every step from the lowest value.
    for (int k = 0; k <= LineeOrizzontali(); ++k) {
        const double valore = FYLowest + k * FYStep;
        const int y = static_cast<int>(std::lround(PixelY(valore)));
        // The line at the lowest value is skipped, since the frame drawn below covers it.
        if (k > 0) {
            p.setPen(ColoreGrafico(0xDDDDDD));
            p.drawLine(FPlotRect.left() + 1, y, FPlotRect.right() - 1, y);
        }
        const QString testo = QString::fromStdString(TestoNumero(valore));
        p.setPen(ColoreGrafico(rtl::clBlack));
        // Labels end 4 pixels left of the plot and are shifted down by half the ascent to sit
        // centred on their line.
        p.drawText(FPlotRect.left() - 4 - fm.horizontalAdvance(testo), y + fm.ascent() / 2 - 1, testo);
    }
    // X labels at round values, as many as fit.
    const double da = std::min(FXFirst, FXLast), a = std::max(FXFirst, FXLast);
    // The label of the largest value, plus a 12-pixel gap, gives the width of one label; a
    // 400-pixel plot with 38-pixel labels allows 10 parts.
    const int larghezzaTipo = std::max(1, fm.horizontalAdvance(QString::fromStdString(TestoNumero(a))) + 12);
    const double passo = PassoTondo(a - da, std::max(1, FPlotRect.width() / larghezzaTipo));
    p.setPen(ColoreGrafico(rtl::clBlack));
    // The first label is at the first multiple of the step not below the start; the loop stops
    // past the end (with a small tolerance), after at most 101 labels.
    const double primo = std::ceil(da / passo);
    for (int k = 0; k <= MassimoLinee; ++k) {
        const double valore = (primo + k) * passo;
        if (valore > a + passo * 1e-9)
            break;
        const int x = static_cast<int>(std::lround(PixelX(valore)));
        const QString testo = QString::fromStdString(TestoNumero(valore));
        p.drawLine(x, FPlotRect.bottom(), x, FPlotRect.bottom() + 3);
        p.drawText(x - fm.horizontalAdvance(testo) / 2, FPlotRect.bottom() + 4 + fm.ascent(), testo);
    }
    p.setPen(ColoreGrafico(rtl::clBlack));
    p.setBrush(Qt::NoBrush);
    p.drawRect(FPlotRect.adjusted(0, 0, -1, -1));
    if (!FXAxisCaption.empty()) {
        const QString testo = QString::fromStdString(FXAxisCaption);
        p.drawText(FPlotRect.center().x() - fm.horizontalAdvance(testo) / 2,
                   FPlotRect.bottom() + 6 + fm.height() + fm.ascent(), testo);
    }
    if (!FYAxisCaption.empty()) {
        const QString testo = QString::fromStdString(FYAxisCaption);
        p.save();
        // Turned by -90 degrees, the caption reads bottom to top, centred on the plot's height
        // next to the left margin.
        p.translate(Margine + fm.ascent(), FPlotRect.center().y() + fm.horizontalAdvance(testo) / 2);
        p.rotate(-90);
        p.drawText(0, 0, testo);
        p.restore();
    }
    if (!FTitle.empty()) {
        QFont grassetto = FFont;
        grassetto.setBold(true);
        p.setFont(grassetto);
        const QFontMetrics fmt(grassetto, p.device());
        const QString testo = QString::fromStdString(FTitle);
        // The title is centred on the whole canvas, not on the plot.
        p.drawText((FWidth - fmt.horizontalAdvance(testo)) / 2, Margine + fmt.ascent(), testo);
        p.setFont(FFont);
    }
}

void TChartGraph::DrawSeries(QPainter& p)
{
    p.save();
    // Clipped to the plot so that points outside the scale do not draw over labels or legend.
    p.setClipRect(FPlotRect);
    for (const TChartSeries& s : FSeries) {
        QPen penna(ColoreGrafico(s.Color));
        penna.setWidth(2);
        p.setPen(penna);
        QPointF precedente;
        bool haPrecedente = false;
        for (const auto& [x, y] : s.Points) {
            // A non-finite point breaks the line; the next finite point starts a new stretch.
            if (!std::isfinite(x) || !std::isfinite(y)) {
                haPrecedente = false;
                continue;
            }
            // Far outside values are brought near the area, so the line keeps its direction.
            const QPointF punto(std::clamp(PixelX(x), -1e6, 1e6), std::clamp(PixelY(y), -1e6, 1e6));
            // A square is drawn only for a series of exactly one point; any other point is drawn
            // only as the end of a segment.
            if (haPrecedente)
                p.drawLine(precedente, punto);
            else if (s.Points.size() == 1)
                p.fillRect(QRectF(punto.x() - 2, punto.y() - 2, 5, 5), ColoreGrafico(s.Color));
            precedente = punto;
            haPrecedente = true;
        }
    }
    p.restore();
}

void TChartGraph::DrawLegend(QPainter& p)
{
    if (FLegendRect.isEmpty())
        return;
    const QFontMetrics fm(FFont, p.device());
    p.setPen(ColoreGrafico(rtl::clBlack));
    p.setBrush(Qt::NoBrush);
    p.drawRect(FLegendRect.adjusted(0, 0, -1, -1));
    int y = FLegendRect.top() + 4;
    p.save();
    // Clipped inside the frame so that long names do not run out of the legend.
    p.setClipRect(FLegendRect.adjusted(1, 1, -1, -1));
    for (const TChartSeries& s : FSeries) {
        const int riga = fm.height() + 4;
        // The swatch is centred vertically in its row of font height plus 4.
        const QRect campione(FLegendRect.left() + 5, y + (riga - LatoCampione) / 2, LatoCampione, LatoCampione);
        p.fillRect(campione, ColoreGrafico(s.Color));
        p.drawText(campione.right() + 6, y + (riga - fm.height()) / 2 + fm.ascent(), QString::fromStdString(s.Name));
        y += riga;
    }
    p.restore();
}

void TChartGraph::Redraw()
{
    // A new canvas only when the size changes; a zero size gives a null image and nothing is
    // drawn.
    if (FCanvas.width() != FWidth || FCanvas.height() != FHeight)
        FCanvas = QImage(FWidth, FHeight, QImage::Format_RGB32);
    if (FCanvas.isNull())
        return;
    FCanvas.fill(ColoreGrafico(FColor));
    QPainter p(&FCanvas);
    // Layout must come first: the axes, the series and the legend all read the scale and the
    // rectangles it sets. The legend is drawn last, over the lines.
    Layout(p);
    DrawAxes(p);
    DrawSeries(p);
    DrawLegend(p);
    p.end();
    // The callback is called after every complete drawing.
    if (OnCanvasChanged)
        OnCanvasChanged();
}

QImage TChartGraph::PaintToImage()
{
    // Draws again on each call; the QImage returned shares its data with the canvas until either
    // one is changed.
    Redraw();
    return FCanvas;
}

} // namespace components
