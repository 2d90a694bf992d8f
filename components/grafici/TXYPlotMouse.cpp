// The 2-D plot's mouse: drag and stretch move the bounds with the pointer,
// Ctrl + drag zooms into a rubber-band rectangle drawn by inverting the
// canvas, a double click scales to the data again.
#include "components/grafici/TXYPlot.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace components {

void TXYPlot::DrawRubberBand()
{
    if (FCanvas.isNull())
        return;
    QPainter p(&FCanvas);
    // NotDestination inverts the pixels, so drawing the same rectangle twice restores the canvas;
    // MouseMove and MouseUp rely on this to erase the band.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.setPen(QPen(Qt::black, 0, Qt::DotLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(FRubberBand);
    p.end();
    CanvasChanged();
}

void TXYPlot::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // shift must match exactly, button bits included: Alt with either button stretches, Ctrl with
    // left alone draws the band, any other left press drags.
    if (shift == (ssAlt | ssLeft) || shift == (ssAlt | ssRight)) {
        FStretchMode = true;
    } else if (button == TMouseButton::mbLeft) {
        if (shift == (ssCtrl | ssLeft)) {
            FRubberBandMode = true;
            if (FMouseControl) {
                FAnchorX = x;
                FAnchorY = y;
                // The anchor is the fixed corner; a small first band is drawn so the first move
                // has one to erase.
                FRubberBand = QRect(x, y, 2, 2);
                DrawRubberBand();
            }
        } else {
            FDragMode = true;
        }
    }
    FLastX = x;
    FLastY = y;
}

void TXYPlot::MouseMove(TShiftState, int x, int y)
{
    const int dx = x - FLastX, dy = y - FLastY;
    FLastX = x;
    FLastY = y;
    const double w = FPlotPage.BitmapRect.width(), h = FPlotPage.BitmapRect.height();
    if (FMouseControl && (FDragMode || FStretchMode) && w > 0 && h > 0) {
        const bool logX = FXAxisFormat == TAxisFormat::xyLog, logY = FYAxisFormat == TAxisFormat::xyLog;
        // Pixel motion becomes axis units, in decades on a log axis: range 0..100 over 200 pixels
        // with dx = 10 gives ddx = 5.
        const double ddx = dx * (logX ? FLogXMax - FLogXMin : FXMax - FXMin) / w;
        const double ddy = dy * (logY ? FLogYMax - FLogYMin : FYMax - FYMin) / h;
        const double fx = std::pow(10.0, ddx), fy = std::pow(10.0, ddy);
        double xMin = FXMin, xMax = FXMax, yMin = FYMin, yMax = FYMax;
        // Dragging shifts both bounds so the data follows the pointer, y the other way as screen y
        // grows downward; stretching moves them together or apart, e.g. 0..100 with ddx = 5
        // becomes 5..95.
        if (FDragMode) {
            xMin = logX ? xMin / fx : xMin - ddx;
            xMax = logX ? xMax / fx : xMax - ddx;
            yMin = logY ? yMin * fy : yMin + ddy;
            yMax = logY ? yMax * fy : yMax + ddy;
        } else {
            xMin = logX ? xMin * fx : xMin + ddx;
            xMax = logX ? xMax / fx : xMax - ddx;
            yMin = logY ? yMin / fy : yMin - ddy;
            yMax = logY ? yMax * fy : yMax + ddy;
        }
        SetXYMinMax(xMin, xMax, yMin, yMax);
        if (!FAutoRedraw)
            DrawPlotsAndLabels();
    } else if (FMouseControl && FRubberBandMode) {
        // Erase the old band, reshape it from the anchor to the pointer, draw it again.
        DrawRubberBand();
        FRubberBand = QRect(std::min(FAnchorX, x), std::min(FAnchorY, y), std::abs(x - FAnchorX),
                            std::abs(y - FAnchorY));
        DrawRubberBand();
    }
    // PlotX/PlotY turn the pointer pixel into plot values; the coordinates box updates only while
    // no drag or stretch runs.
    FMouseX = PlotX(x);
    FMouseY = PlotY(y);
    if (!FDragMode && !FStretchMode)
        DrawCoordinates();
}

void TXYPlot::MouseUp(TMouseButton, TShiftState, int, int)
{
    FDragMode = FStretchMode = false;
    if (FRubberBandMode && FMouseControl) {
        DrawRubberBand();
        const int sinistra = FRubberBand.x(), alto = FRubberBand.y();
        const int destra = sinistra + FRubberBand.width(), basso = alto + FRubberBand.height();
        // After erasing the band its corners become the new bounds; the bottom pixel gives y min
        // since screen y grows downward.
        SetXYMinMax(PlotX(sinistra), PlotX(destra), PlotY(basso), PlotY(alto));
    }
    FRubberBandMode = false;
}

void TXYPlot::DblClick()
{
    if (!FMouseControl)
        return;
    FindMaxMin();
    DrawPlotsAndLabels();
}

} // namespace components
