// The 2-D plot's drawing: the plot area (grid, ticks, axis, series), the
// axis labels, the titles (the y title turned a quarter clockwise pixel by
// pixel) and the coordinate box, each into its page, then onto the canvas.
#include "components/grafici/TXYPlot.h"

#include <QPainter>

#include <cmath>

namespace components {

namespace {

// Decades past this many are not drawn: a range wider than any data.
constexpr int MassimoDecadi = 2000;

// The values of the grid lines of one axis: on a linear axis `n` lines
// between the bounds, on a logarithmic one each decade and `n` lines in it.
std::vector<double> ValoriGriglia(TAxisFormat formato, double minimo, double massimo, double logMinimo,
                                  double logMassimo, int n)
{
    // Linear case: n lines at minimo + i*(massimo-minimo)/(n+1) for i = 1..n, so the bounds
    // themselves get no line; e.g. 0..10 with n = 4 gives 2, 4, 6, 8, and n = 0 gives none.
    std::vector<double> valori;
    if (formato == TAxisFormat::xyLinear) {
        for (int i = 1; i <= n; ++i)
            valori.push_back(minimo + i * (massimo - minimo) / (n + 1));
        return valori;
    }
    // With either log bound not finite there is nothing to place, so the list stays empty.
    if (!std::isfinite(logMinimo) || !std::isfinite(logMassimo))
        return valori;
    int decadi = 0;
    // Starts at the decade holding the lower bound, so the first values can lie below it; e.g.
    // logs 0.5..2.3 visit k = 0, 1, 2 and push 1, 10, 100 plus their inner lines. MassimoDecadi
    // caps the count on huge ranges.
    for (double k = std::floor(logMinimo); k < logMassimo && decadi < MassimoDecadi; ++k, ++decadi) {
        const double a = std::pow(10.0, k), b = std::pow(10.0, k + 1);
        valori.push_back(a);
        // Inner lines are spaced linearly inside the decade: for a = 10, b = 100, n = 2 they are
        // 40 and 70.
        for (int j = 1; j <= n; ++j)
            valori.push_back(a + j * (b - a) / (n + 1));
    }
    return valori;
}

// The decades labelled on a logarithmic axis.
std::vector<double> Decadi(double logMinimo, double logMassimo)
{
    std::vector<double> valori;
    if (!std::isfinite(logMinimo) || !std::isfinite(logMassimo))
        return valori;
    int decadi = 0;
    // Begins one decade above floor(logMinimo) and stops below logMassimo, so neither end is
    // labelled: logs 0.5..2.3 give 10 and 100, and logs 1..2 give none.
    for (double k = std::floor(logMinimo) + 1; k < logMassimo && decadi < MassimoDecadi; ++k, ++decadi)
        valori.push_back(std::pow(10.0, k));
    return valori;
}

} // namespace

std::vector<double> TXYPlot::XGridValues() const
{
    // Vertical grid lines mark x values, hence FNumVertGrid for x and FNumHorzGrid for y.
    return ValoriGriglia(FXAxisFormat, FXMin, FXMax, FLogXMin, FLogXMax, FNumVertGrid);
}

std::vector<double> TXYPlot::YGridValues() const
{
    return ValoriGriglia(FYAxisFormat, FYMin, FYMax, FLogYMin, FLogYMax, FNumHorzGrid);
}

void TXYPlot::CanvasChanged()
{
    if (OnCanvasChanged)
        OnCanvasChanged();
}

void TXYPlot::CopyPage(const TPaintPage& page)
{
    // Nothing is copied while the plot is hidden or before the page has a bitmap.
    if (!FVisible || page.Bitmap.isNull())
        return;
    // A size change recreates the canvas filled with the background colour, dropping whatever
    // pages were copied onto it before.
    if (FCanvas.width() != FWidth || FCanvas.height() != FHeight) {
        FCanvas = QImage(FWidth, FHeight, QImage::Format_RGB32);
        FCanvas.fill(ColoreGrafico(FColor));
    }
    if (FCanvas.isNull())
        return;
    QPainter p(&FCanvas);
    // The page lands at its PageRect corner, the canvas position it was laid out for, and
    // listeners hear of it through CanvasChanged.
    p.drawImage(page.PageRect.topLeft(), page.Bitmap);
    p.end();
    CanvasChanged();
}

void TXYPlot::DrawText(TPaintPage& page, int x, int y, const std::string& text)
{
    if (page.Bitmap.isNull())
        return;
    QPainter p(&page.Bitmap);
    p.setFont(page.Font);
    p.setPen(Qt::black);
    ScriviTesto(p, x, y, text);
}

void TXYPlot::Paint()
{
    // Pages are laid out again only when the size differs from the one last painted at; everything
    // is redrawn either way.
    if (FWidth != FPaintedWidth || FHeight != FPaintedHeight) {
        FPaintedWidth = FWidth;
        FPaintedHeight = FHeight;
        ResizePaintPage();
    }
    Redraw();
    if (OnPaint)
        OnPaint();
}

QImage TXYPlot::PaintToImage()
{
    Paint();
    return FCanvas;
}

void TXYPlot::Redraw()
{
    DrawPlotsAndLabels();
    DrawTitles();
}

void TXYPlot::DrawPlotsAndLabels()
{
    DrawAllPlots();
    DrawXLabels();
    DrawYLabels();
}

void TXYPlot::RedrawScreen()
{
    // Copies the pages as they stand without redrawing them; the plot page goes last so it covers
    // anything overlapping it. The coordinates page is not among them.
    if (FShowXLabel)
        CopyPage(FXLabelPage);
    if (FShowXTitle)
        CopyPage(FXTitlePage);
    if (FShowYLabel)
        CopyPage(FYLabelPage);
    if (FShowYTitle)
        CopyPage(FYTitlePage);
    if (FShowPlotTitle)
        CopyPage(FPlotTitlePage);
    CopyPage(FPlotPage);
}

void TXYPlot::ClearPlot()
{
    // The scratch page used to turn the y title is cleared as well; the coordinates page is left
    // as it is.
    for (TPaintPage* page : {&FXLabelPage, &FXTitlePage, &FYLabelPage, &FYTitlePage, &FYTitleScratch,
                             &FPlotTitlePage, &FPlotPage})
        page->ClearPaintPage(FColor);
}

// --- Plot area ------------------------------------------------------------

void TXYPlot::DrawGrid(QPainter& p)
{
    // Grid lines run across the whole plot bitmap, at the pixel PageX/PageY give for each grid
    // value, in the grid colour.
    const int w = FPlotPage.BitmapRect.width(), h = FPlotPage.BitmapRect.height();
    p.setPen(ColoreGrafico(FGridColor));
    if (FShowHorzGrid) {
        for (double v : YGridValues()) {
            const int y = PageY(v);
            p.drawLine(0, y, w, y);
        }
    }
    if (FShowVertGrid) {
        for (double v : XGridValues()) {
            const int x = PageX(v);
            p.drawLine(x, 0, x, h);
        }
    }
}

void TXYPlot::DrawTicks(QPainter& p)
{
    const int h = FPlotPage.BitmapRect.height();
    p.setPen(ColoreGrafico(FAxisColor));
    // Horizontal ticks grow right from the left edge, vertical ones up from the bottom edge, at
    // the same values as the grid lines.
    if (FShowHorzTicks) {
        for (double v : YGridValues()) {
            const int y = PageY(v);
            p.drawLine(0, y, FHorzTickLength, y);
        }
    }
    if (FShowVertTicks) {
        for (double v : XGridValues()) {
            const int x = PageX(v);
            p.drawLine(x, h, x, h - FVertTickLength);
        }
    }
}

void TXYPlot::DrawAxis(QPainter& p)
{
    const int w = FPlotPage.BitmapRect.width(), h = FPlotPage.BitmapRect.height();
    p.setPen(ColoreGrafico(FAxisColor));
    p.setBrush(Qt::NoBrush);
    // xyCenteredBox sets both flags, drawing the box and the lines through zero.
    const bool riquadro = FAxisStyle == TAxisStyle::xyBox || FAxisStyle == TAxisStyle::xyCenteredBox;
    const bool centrati = FAxisStyle == TAxisStyle::xyCentered || FAxisStyle == TAxisStyle::xyCenteredBox;
    if (riquadro)
        p.drawRect(0, 0, w - 1, h - 1);
    if (centrati) {
        if (FYMax != FYMin) {
            const int y = PageY(0);
            p.drawLine(0, y, w, y);
        }
        if (FXMax != FXMin) {
            const int x = PageX(0);
            p.drawLine(x, 0, x, h);
        }
    }
    if (FAxisStyle == TAxisStyle::xyLB) {
        p.drawLine(0, 0, 0, h - 1);
        p.drawLine(0, h - 1, w, h - 1);
    }
}

void TXYPlot::DrawOnePlot(QPainter& p, const TPlotListMember& serie)
{
    // An empty series is skipped, which also keeps the X[0] read below in range.
    if (serie.Count <= 0)
        return;
    const int w = FPlotPage.BitmapRect.width(), h = FPlotPage.BitmapRect.height();
    const QColor colore = ColoreGrafico(serie.Colour);
    p.setPen(colore);
    const bool pieni = serie.Style == TPlotStyle::xyFilledPoints || serie.Style == TPlotStyle::xyLineFilledPoints;
    // Open points are filled with the background colour, so they look hollow and hide lines
    // beneath them.
    p.setBrush(pieni ? colore : ColoreGrafico(FColor));
    const bool linee = serie.Style == TPlotStyle::xyLine || serie.Style == TPlotStyle::xyLineFilledPoints ||
                       serie.Style == TPlotStyle::xyLineOpenPoints;
    const bool punti = serie.Style != TPlotStyle::xyLine;
    const int s = FPointSize;
    // The pen starts on the first point, so the first pass draws only the marker.
    QPoint penna(PageX(serie.X[0]), PageY(serie.Y[0]));
    for (int i = 0; i < serie.Count; ++i) {
        const QPoint punto(PageX(serie.X[static_cast<std::size_t>(i)]), PageY(serie.Y[static_cast<std::size_t>(i)]));
        // Points more than two page widths or heights off the page get no marker and no line into
        // them, but the pen still moves there, so the next line starts from that far point. With w
        // = 200, x from -400 to 599 is kept.
        const bool fuori = punto.x() < -2 * w || punto.x() >= 3 * w || punto.y() < -2 * h || punto.y() >= 3 * h;
        if (!fuori) {
            if (linee && punto != penna) // a line to where the pen stands draws nothing
                p.drawLine(penna, punto);
            if (punti)
                p.drawRect(QRect(punto.x() - s, punto.y() - s, 2 * s - 1, 2 * s - 1));
        }
        penna = punto;
    }
}

void TXYPlot::DrawAllPlots()
{
    if (!FVisible || FPlotPage.Bitmap.isNull())
        return;
    // Cleared first, then grid, ticks, axis and series in that order, so each covers the ones
    // before and the series lie on top.
    FPlotPage.ClearPaintPage(FColor);
    QPainter p(&FPlotPage.Bitmap);
    DrawGrid(p);
    DrawTicks(p);
    DrawAxis(p);
    for (const TPlotListMember& serie : FPlots.Series())
        DrawOnePlot(p, serie);
    p.end();
    CopyPage(FPlotPage);
}

void TXYPlot::SetAxisColor(rtl::TColor v)
{
    FAxisColor = v;
    // Only the axis is drawn, over the current page without clearing it, and nothing is copied
    // onto the canvas here.
    if (!FVisible || FPlotPage.Bitmap.isNull())
        return;
    QPainter p(&FPlotPage.Bitmap);
    DrawAxis(p);
}

bool TXYPlot::SetPlotColor(rtl::TColor colour, int identifier)
{
    TPlotListMember* serie = FPlots.Find(identifier);
    // An unknown identifier changes nothing and returns false.
    if (!serie)
        return false;
    serie->Colour = colour;
    if (!FPlotPage.Bitmap.isNull()) {
        QPainter p(&FPlotPage.Bitmap);
        // The series is drawn again over the current page in its new colour, then every page is
        // copied to the canvas.
        DrawOnePlot(p, *serie);
    }
    RedrawScreen();
    return true;
}

// --- Labels and titles ----------------------------------------------------

void TXYPlot::DrawXLabels()
{
    if (!FShowXLabel || FXLabelPage.Bitmap.isNull())
        return;
    FXLabelPage.ClearPaintPage(FColor);
    const QFontMetrics fm = MetricheTesto(FXLabelPage.Font);
    const auto larghezza = [&fm](const std::string& t) { return fm.horizontalAdvance(QString::fromStdString(t)); };
    const auto centrata = [&](double v) {
        const std::string testo = XLabelText(v);
        DrawText(FXLabelPage, PageX(v) - static_cast<int>(larghezza(testo) * 0.5), 1, testo);
    };
    if (FXAxisFormat == TAxisFormat::xyLinear) {
        // Linear axis: min flush left, max flush right, grid values centred under their lines; a
        // logarithmic axis labels only the inner decades.
        DrawText(FXLabelPage, 1, 1, XLabelText(FXMin));
        const std::string massimo = XLabelText(FXMax);
        DrawText(FXLabelPage, FXLabelPage.BitmapRect.width() - larghezza(massimo), 1, massimo);
        for (double v : XGridValues())
            centrata(v);
    } else {
        for (double v : Decadi(FLogXMin, FLogXMax))
            centrata(v);
    }
    CopyPage(FXLabelPage);
}

void TXYPlot::DrawYLabels()
{
    if (!FShowYLabel || FYLabelPage.Bitmap.isNull())
        return;
    FYLabelPage.ClearPaintPage(FColor);
    const QFontMetrics fm = MetricheTesto(FYLabelPage.Font);
    const int altezza = fm.height();
    const int larghezzaPagina = FYLabelPage.BitmapRect.width();
    const auto aDestra = [&](int top, const std::string& testo) {
        DrawText(FYLabelPage, larghezzaPagina - fm.horizontalAdvance(QString::fromStdString(testo)) - 2, top, testo);
    };
    if (FYAxisFormat == TAxisFormat::xyLinear) {
        aDestra(0, YLabelText(FYMax));
        // Max sits at the top and min at the plot page's bottom less one text height, so the
        // labels line up with the plot area's rows; grid labels are centred on their line.
        aDestra(FPlotPage.BitmapRect.height() - altezza, YLabelText(FYMin));
        for (double v : YGridValues())
            aDestra(PageY(v) - altezza / 2, YLabelText(v));
    } else {
        for (double v : Decadi(FLogYMin, FLogYMax))
            aDestra(PageY(v) - altezza / 2, YLabelText(v));
    }
    CopyPage(FYLabelPage);
}

void TXYPlot::DrawTitles()
{
    if (FShowPlotTitle && !FPlotTitlePage.Bitmap.isNull()) {
        FPlotTitlePage.ClearPaintPage(FColor);
        const QFontMetrics fm = MetricheTesto(FPlotTitlePage.Font);
        const int larghezza = fm.horizontalAdvance(QString::fromStdString(FPlotTitle));
        // Centred over the plot area rather than the title page: plot width 400, left 60, text 100
        // gives x = 210. The text sits one and a half line heights above the page bottom.
        DrawText(FPlotTitlePage, (FPlotPage.BitmapRect.width() - larghezza) / 2 + FPlotPage.PageRect.left(),
                 FPlotTitlePage.BitmapRect.height() - (3 * fm.height()) / 2, FPlotTitle);
        CopyPage(FPlotTitlePage);
    }
    if (FShowXTitle && !FXTitlePage.Bitmap.isNull()) {
        FXTitlePage.ClearPaintPage(FColor);
        const QFontMetrics fm = MetricheTesto(FXTitlePage.Font);
        const int larghezza = fm.horizontalAdvance(QString::fromStdString(FXTitle));
        DrawText(FXTitlePage, (FXTitlePage.BitmapRect.width() - larghezza) / 2,
                 FXTitlePage.BitmapRect.height() - (3 * fm.height()) / 2, FXTitle);
        CopyPage(FXTitlePage);
    }
    if (FShowYTitle && !FYTitlePage.Bitmap.isNull()) {
        FYTitlePage.ClearPaintPage(FColor);
        // The title is written level into the scratch page, then copied pixel by pixel into the
        // title page, turned.
        if (!FYTitleScratch.Bitmap.isNull()) {
            FYTitleScratch.ClearPaintPage(FColor);
            DrawText(FYTitleScratch, 0, 0, FYTitle);
            // A quarter turn clockwise: the text reads downward, letter tops toward the plot.
            const QImage& da = FYTitleScratch.Bitmap;
            QImage& a = FYTitlePage.Bitmap;
            const int sh = da.height(), th = FYTitleHeight;
            const int inizio = (FPlotPage.BitmapRect.height() - FYTitleWidth) / 2;
            for (int i = 0; i < da.width(); ++i) {
                for (int j = 0; j < sh; ++j) {
                    // Source pixel (i, j) goes to column sh + th/2 - j - 1 and row inizio + i:
                    // with sh = 20 and th = 30, row j = 0, the letter tops, lands at x = 34 and j
                    // = 19 at x = 15. inizio centres FYTitleWidth on the plot height; pixels
                    // outside the page are dropped.
                    const int x = sh + th / 2 - j - 1, y = inizio + i;
                    if (x >= 0 && x < a.width() && y >= 0 && y < a.height())
                        a.setPixel(x, y, da.pixel(i, j));
                }
            }
        }
        CopyPage(FYTitlePage);
    }
}

void TXYPlot::DrawCoordinates()
{
    // Shown only when asked for, visible and laid out; FMouseX/FMouseY come from MouseMove.
    if (!FShowCoordinates || !FVisible || FCoordPage.Bitmap.isNull())
        return;
    FCoordPage.ClearPaintPage(FColor);
    const int altezza = MetricheTesto(FCoordPage.Font).height();
    DrawText(FCoordPage, 0, 0, "x = " + XLabelText(FMouseX));
    DrawText(FCoordPage, 0, altezza + 3, "y = " + YLabelText(FMouseY));
    CopyPage(FCoordPage);
}

} // namespace components
