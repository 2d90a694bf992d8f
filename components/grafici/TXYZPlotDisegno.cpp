// The 3-D plot's drawing: the box's back faces, axes and labels, the origin
// cross, the data sets (surface cells far to near) and the front faces, axes
// and labels, all into one bitmap that is then copied to the canvas.
#include "components/grafici/TXYZPlot.h"

#include "components/grafici/TPaintPage.h"

#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <array>

namespace components {

namespace {

// Maps each box corner to the corner in the other ring two positions round (ring k/4 flipped,
// position k%4 + 2 mod 4); DrawFrontAxis uses it to turn the back pass's corner into the front
// one, e.g. 1 → 7, 6 → 0.
constexpr std::array<int, 8> AngoloOpposto{6, 7, 4, 5, 2, 3, 0, 1};

// The three faces meeting at a corner, as offsets for ConvertFarPoint: the
// side face toward the next corner, the one toward the previous corner, the ring face.
constexpr std::array<std::array<int, 5>, 3> Facce{{{0, 1, 5, 4, 0}, {0, -1, 3, 4, 0}, {0, 1, 2, -1, 0}}};

// The planes through corner 0: y = YMin, x = XMin, z = ZMin.
constexpr std::array<std::array<int, 4>, 3> PianiOrigine{{{0, 1, 5, 4}, {0, 3, 7, 4}, {0, 1, 2, 3}}};

} // namespace

// Reallocates only when the size differs; a new image's pixels are undefined until ClearPlot fills
// them.
void TXYZPlot::EnsureBitmap()
{
    if (FBitmap.width() != FWidth || FBitmap.height() != FHeight)
        FBitmap = QImage(FWidth, FHeight, QImage::Format_RGB32);
}

// Every paint rebuilds the whole picture through Redraw, so OnPaint runs after the canvas already
// holds the new bitmap.
void TXYZPlot::Paint()
{
    EnsureBitmap();
    Redraw();
    if (OnPaint)
        OnPaint();
}

QImage TXYZPlot::PaintToImage()
{
    Paint();
    return FCanvas;
}

// A width or height of zero gives a null image; it is then left unfilled, and Redraw skips drawing
// for the same reason.
void TXYZPlot::ClearPlot()
{
    EnsureBitmap();
    if (!FBitmap.isNull())
        FBitmap.fill(ColoreGrafico(FColor));
}

void TXYZPlot::RedrawScreen()
{
    // A deep copy, so drawing into FBitmap later does not change the shown canvas until the next
    // RedrawScreen.
    FCanvas = FBitmap.copy();
    if (OnCanvasChanged)
        OnCanvasChanged();
}

// Order matters: clear, CalculateAxisArray, ScaleScreen, then draw. When invisible the bitmap is
// not cleared, and DrawAllPlots draws nothing, so the canvas gets the old bitmap again.
void TXYZPlot::Redraw()
{
    EnsureBitmap();
    if (FVisible)
        ClearPlot();
    CalculateAxisArray();
    ScaleScreen();
    if (!FBitmap.isNull()) {
        // The painter's scope ends before RedrawScreen, so painting is finished when the bitmap is
        // copied.
        QPainter p(&FBitmap);
        DrawAllPlots(p);
    }
    RedrawScreen();
}

// Corners are numbered ring = corner/4 and position = corner%4; offsets below 3 move round the
// same ring, e.g. corner 5 with offset 1 → 6, and corner 0 with offset −1 → 3 (the double modulo
// keeps negatives in 0..3).
int TXYZPlot::ConvertFarPoint(int corner, int offset) const
{
    const int anello = corner / 4, posizione = corner % 4;
    // Offsets 3 to 5 cross to the other ring, shifted by offset − 4: corner 1 with 4 → 5, with 5 →
    // 6; corner 0 with 3 → 7.
    if (offset >= 3)
        return (1 - anello) * 4 + ((posizione + offset - 4) % 4 + 4) % 4;
    return anello * 4 + ((posizione + offset) % 4 + 4) % 4;
}

// Rotates the four base corners (z = ZMin) and takes the two with the smallest rotated y as
// farthest, the same depth rule DrawBackAxis uses. The stable sort breaks ties toward the lower
// corner number.
void TXYZPlot::FindFarCorners()
{
    const std::array<TXYZPoint, 4> base{TXYZPoint{FXMin, FYMin, FZMin}, TXYZPoint{FXMax, FYMin, FZMin},
                                        TXYZPoint{FXMin, FYMax, FZMin}, TXYZPoint{FXMax, FYMax, FZMin}};
    std::array<int, 4> ordine{0, 1, 2, 3};
    for (int k = 0; k < 4; ++k)
        FBase[static_cast<std::size_t>(k)] = LocalToGlobal(base[static_cast<std::size_t>(k)]);
    std::stable_sort(ordine.begin(), ordine.end(), [this](int a, int b) {
        return FBase[static_cast<std::size_t>(a)].y < FBase[static_cast<std::size_t>(b)].y;
    });
    FFarthest = ordine[0];
    FNextFarthest = ordine[1];
}

// A grid of nx by ny points has (nx−1) by (ny−1) cells; fewer than two points either way gives no
// cells.
std::vector<std::pair<int, int>> TXYZPlot::SurfaceCellOrder(int nx, int ny, int farthest, int nextFarthest)
{
    std::vector<std::pair<int, int>> celle;
    const int colonne = nx - 1, righe = ny - 1;
    if (colonne <= 0 || righe <= 0)
        return celle;
    // Columns run upward when the farthest corner has x = XMin (0 or 2), rows when it has y = YMin
    // (0 or 1).
    const bool colonneAvanti = farthest == 0 || farthest == 2;
    const bool righeAvanti = farthest == 0 || farthest == 1;
    const int a = std::min(farthest, nextFarthest), b = std::max(farthest, nextFarthest);
    // If the two far corners share a y edge (0–1 or 2–3), rows form the outer loop, else columns.
    // Example: nx = ny = 3, farthest 3, next 1 gives column-outer, both reversed: (1,1), (1,0),
    // (0,1), (0,0).
    const bool righeFuori = (a == 0 && b == 1) || (a == 2 && b == 3);
    const auto colonna = [&](int k) { return colonneAvanti ? k : colonne - 1 - k; };
    const auto riga = [&](int k) { return righeAvanti ? k : righe - 1 - k; };
    celle.reserve(static_cast<std::size_t>(colonne) * static_cast<std::size_t>(righe));
    if (righeFuori) {
        for (int r = 0; r < righe; ++r)
            for (int c = 0; c < colonne; ++c)
                celle.emplace_back(colonna(c), riga(r));
    } else {
        for (int c = 0; c < colonne; ++c)
            for (int r = 0; r < righe; ++r)
                celle.emplace_back(colonna(c), riga(r));
    }
    return celle;
}

void TXYZPlot::DrawAllPlots(QPainter& p)
{
    // A zero-width range on any axis skips all drawing.
    if (!FVisible || FXMax == FXMin || FYMax == FYMin || FZMax == FZMin)
        return;
    // Must precede the data pass, as surface cell order reads FFarthest and FNextFarthest.
    FindFarCorners();
    DrawBackAxis(p);
    if (FShowOrigin) {
        // A 9-pixel cross at the projected data origin, drawn whether or not (0,0,0) lies inside
        // the box.
        const QPoint o = Pixel(TXYZPoint{0, 0, 0});
        p.setPen(Qt::black);
        p.drawLine(o.x() - 4, o.y(), o.x() + 4, o.y());
        p.drawLine(o.x(), o.y() - 4, o.x(), o.y() + 4);
    }
    // Sets are painted in list order, so later sets cover earlier ones; all of them lie between
    // the back and front box passes.
    for (const T3DPlotListMember& set : FPlots)
        DrawOnePlot(p, set);
    DrawFrontAxis(p);
}

// Each face's five offsets close the outline back to the corner itself; only the first four
// corners make the polygon.
void TXYZPlot::DrawFaces(QPainter& p, int corner, bool fill, bool planesOnly)
{
    p.setPen(ColoreGrafico(FBoxColor));
    for (const auto& faccia : Facce) {
        std::array<int, 5> angoli{};
        for (std::size_t k = 0; k < 5; ++k)
            angoli[k] = ConvertFarPoint(corner, faccia[k]);
        // Keeps a face only when all four of its corners lie in one of the three planes through
        // corner 0.
        if (planesOnly) {
            // Only the faces that are planes through corner 0.
            const bool piano = std::any_of(PianiOrigine.begin(), PianiOrigine.end(), [&angoli](const auto& pi) {
                for (int a : {angoli[0], angoli[1], angoli[2], angoli[3]}) {
                    if (std::find(pi.begin(), pi.end(), a) == pi.end())
                        return false;
                }
                return true;
            });
            if (!piano)
                continue;
        }
        QPolygon poligono;
        for (std::size_t k = 0; k < 4; ++k)
            poligono << Pixel(FCorners[static_cast<std::size_t>(angoli[k])]);
        if (fill) {
            p.setBrush(ColoreGrafico(FPlaneColor));
            p.drawPolygon(poligono);
        } else {
            p.setBrush(Qt::NoBrush);
            // Appending the first point closes the outline without filling it.
            p.drawPolyline(poligono << poligono.first());
        }
    }
}

void TXYZPlot::DrawLabel(QPainter& p, const TXYZPoint& at, double value, rtl::TFloatFormat format, int precision)
{
    const QPoint punto = Pixel(at);
    p.setFont(FFont);
    p.setPen(Qt::black);
    // The opaque background in the control colour applies only to the ScriviTesto call; it is
    // reset so later lines and polygons are unaffected.
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(ColoreGrafico(FColor));
    ScriviTesto(p, punto.x(), punto.y(), LabelText(value, format, precision));
    p.setBackgroundMode(Qt::TransparentMode);
}

// The axes drawn depend on corner%4 only: position 0 gives X, Y and Z, 1 gives X and Z, 2 none, 3
// Y and Z. Back and front passes differ by two positions, so with back position 1 the front (3)
// draws Z again.
void TXYZPlot::DrawAxesAndLabels(QPainter& p, int corner)
{
    const int posizione = corner % 4;
    const bool assiX = posizione == 0 || posizione == 1;
    const bool assiY = posizione == 0 || posizione == 3;
    const bool assiZ = posizione != 2;
    if (FAxisStyle != T3DAxisStyle::asNone) {
        const auto asse = [&](int a, int b, rtl::TColor colore) {
            p.setPen(ColoreGrafico(colore));
            p.drawLine(Pixel(FCorners[static_cast<std::size_t>(a)]), Pixel(FCorners[static_cast<std::size_t>(b)]));
        };
        if (assiX)
            asse(0, 1, FXAxisColor);
        if (assiY)
            asse(0, 3, FYAxisColor);
        if (assiZ)
            asse(0, 4, FZAxisColor);
    }
    // Labels sit 10% in from each axis end and 5% of the z (or, for Z, the y) range off the base.
    // They follow the show flags, not asNone.
    const double dX = FXMax - FXMin, dY = FYMax - FYMin, dZ = FZMax - FZMin;
    if (assiX && FShowXLabel) {
        DrawLabel(p, {FXMax - 0.1 * dX, FYMin, FZMin + 0.05 * dZ}, FXMax, FXLabelFormat, FXLabelPrecision);
        DrawLabel(p, {FXMin + 0.1 * dX, FYMin, FZMin + 0.05 * dZ}, FXMin, FXLabelFormat, FXLabelPrecision);
    }
    if (assiY && FShowYLabel) {
        DrawLabel(p, {FXMin, FYMax - 0.1 * dY, FZMin + 0.05 * dZ}, FYMax, FYLabelFormat, FYLabelPrecision);
        DrawLabel(p, {FXMin, FYMin + 0.1 * dY, FZMin + 0.05 * dZ}, FYMin, FYLabelFormat, FYLabelPrecision);
    }
    if (assiZ && FShowZLabel) {
        DrawLabel(p, {FXMin, FYMin + 0.05 * dY, FZMax}, FZMax, FZLabelFormat, FZLabelPrecision);
        DrawLabel(p, {FXMin, FYMin + 0.05 * dY, FZMin + 0.1 * dZ}, FZMin, FZLabelFormat, FZLabelPrecision);
    }
}

void TXYZPlot::DrawBackAxis(QPainter& p)
{
    int dietro = 0;
    // The smallest rotated y marks the back corner; ties keep the lower number.
    double profondita = LocalToGlobal(FCorners[0]).y;
    for (int k = 1; k < 8; ++k) {
        const double y = LocalToGlobal(FCorners[static_cast<std::size_t>(k)]).y;
        if (y < profondita) {
            profondita = y;
            dietro = k;
        }
    }
    switch (FAxisStyle) {
    case T3DAxisStyle::asBox: DrawFaces(p, dietro, false, false); break;
    // Fill first, then outline, so the box edges stay over the planes.
    case T3DAxisStyle::asBoxAndPlane:
        DrawFaces(p, dietro, true, false);
        DrawFaces(p, dietro, false, false);
        break;
    case T3DAxisStyle::asXYZPlane: DrawFaces(p, dietro, false, true); break;
    default: break;
    }
    DrawAxesAndLabels(p, dietro);
    // DrawFrontAxis reads this, so it must run after DrawBackAxis in the same pass.
    FBackCorner = dietro;
}

void TXYZPlot::DrawFrontAxis(QPainter& p)
{
    // The front pass never fills, so planes only appear behind the data.
    const int davanti = AngoloOpposto[static_cast<std::size_t>(FBackCorner)];
    switch (FAxisStyle) {
    case T3DAxisStyle::asBox:
    case T3DAxisStyle::asBoxAndPlane: DrawFaces(p, davanti, false, false); break;
    case T3DAxisStyle::asXYZPlane: DrawFaces(p, davanti, false, true); break;
    default: break;
    }
    DrawAxesAndLabels(p, davanti);
}

void TXYZPlot::DrawOnePlot(QPainter& p, const T3DPlotListMember& set)
{
    if (set.Points.empty())
        return;
    p.setPen(ColoreGrafico(set.LineColor));
    p.setBrush(ColoreGrafico(set.FillColor));
    const int s = FPointSize;
    // A rectangle of side 2s−1 from (x−s, y−s), e.g. PointSize 3 gives 5 by 5 from x−3.
    const auto segno = [&p, s](const QPoint& q) { p.drawRect(QRect(q.x() - s, q.y() - s, 2 * s - 1, 2 * s - 1)); };
    const auto punto = [&set, this](int j, int i) {
        // Row i, column j at Columns·i + j, matching the row-after-row storage; mesh and surface
        // need Columns·Rows points.
        return Pixel(set.Points[static_cast<std::size_t>(set.Columns) * static_cast<std::size_t>(i) + static_cast<std::size_t>(j)]);
    };
    switch (set.Style) {
    case T3DPlotStyle::p3Points:
        for (const TXYZPoint& q : set.Points)
            segno(Pixel(q));
        break;
    case T3DPlotStyle::p3Lines:
    case T3DPlotStyle::p3LinesAndPoints: {
        const bool segni = set.Style == T3DPlotStyle::p3LinesAndPoints;
        QPoint penna = Pixel(set.Points.front());
        if (segni)
            segno(penna);
        // Points are joined in storage order, so a grid's rows run end to start; each segment is
        // drawn over the marker at its start.
        for (std::size_t k = 1; k < set.Points.size(); ++k) {
            const QPoint q = Pixel(set.Points[k]);
            if (segni)
                segno(q);
            p.drawLine(penna, q);
            penna = q;
        }
        break;
    }
    case T3DPlotStyle::p3Mesh:
        for (int i = 0; i < set.Rows; ++i) {
            for (int j = 0; j < set.Columns; ++j) {
                // Each grid point links to the next row and the next column, skipping the last of
                // each.
                if (i < set.Rows - 1)
                    p.drawLine(punto(j, i), punto(j, i + 1));
                if (j < set.Columns - 1)
                    p.drawLine(punto(j, i), punto(j + 1, i));
            }
        }
        break;
    case T3DPlotStyle::p3Surface:
        // Cells are filled with FillColor, outlined with LineColor, far to near, so nearer cells
        // cover farther ones.
        for (const auto& [j, i] : SurfaceCellOrder(set.Columns, set.Rows, FFarthest, FNextFarthest)) {
            const QPoint cella[4] = {punto(j, i), punto(j + 1, i), punto(j + 1, i + 1), punto(j, i + 1)};
            p.drawPolygon(cella, 4);
        }
        break;
    }
}

} // namespace components
