// The plot widgets: they give their plot the widget's size and show exactly
// the canvas it draws, and they hand mouse presses, moves and releases on
// with the keys held, so a Ctrl-drag on the widget zooms the 2-D plot.
#include "components/TGraficoWidget.h"

#include "tests/helpers/QtApp.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

using namespace components;

namespace {

void Invia(QWidget& w, QEvent::Type tipo, QPoint punto, Qt::MouseButton pulsante, Qt::MouseButtons premuti,
           Qt::KeyboardModifiers tasti)
{
    QMouseEvent e(tipo, QPointF(punto), w.mapToGlobal(QPointF(punto)), pulsante, premuti, tasti);
    QApplication::sendEvent(&w, &e);
}

TEST(GraficoWidget, ShowsTheCanvasAtTheWidgetsSize)
{
    testsupport::EnsureWidgetApp();
    TChartGraphWidget widget;
    widget.resize(360, 220);
    widget.Grafico().AddPoint(1, 1, 4);
    widget.Grafico().AddPoint(1, 2, 8);
    const QImage mostrata = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(widget.Grafico().Width(), 360);
    EXPECT_EQ(widget.Grafico().Height(), 220);
    EXPECT_EQ(mostrata, widget.Grafico().Canvas());

    TXYZPlotWidget tre;
    EXPECT_EQ(tre.size(), QSize(200, 150)); // the plot's size at creation
}

TEST(GraficoWidget, CtrlDragZoomsThePlot)
{
    testsupport::EnsureWidgetApp();
    TXYPlotWidget widget;
    widget.resize(300, 250);
    TXYPlot& plot = widget.Grafico();
    plot.SetXAutoScale(false);
    plot.SetYAutoScale(false);
    plot.SetXYMinMax(0, 10, 0, 10);
    widget.grab();
    const double x0 = plot.PlotX(40), x1 = plot.PlotX(100);
    Invia(widget, QEvent::MouseButtonPress, {100, 50}, Qt::LeftButton, Qt::LeftButton, Qt::ControlModifier);
    Invia(widget, QEvent::MouseMove, {40, 120}, Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
    Invia(widget, QEvent::MouseButtonRelease, {40, 120}, Qt::LeftButton, Qt::NoButton, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(plot.XMin(), x0);
    EXPECT_DOUBLE_EQ(plot.XMax(), x1);
}

TEST(GraficoWidget, ShiftStateOfTheMouse)
{
    EXPECT_EQ(StatoShift(Qt::AltModifier, Qt::LeftButton), ssAlt | ssLeft);
    EXPECT_EQ(StatoShift(Qt::ControlModifier | Qt::ShiftModifier, Qt::RightButton), ssCtrl | ssShift | ssRight);
    EXPECT_EQ(PulsanteMouse(Qt::MiddleButton), TMouseButton::mbMiddle);
}

} // namespace
