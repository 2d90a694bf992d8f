// The thin widgets of the plot components: each holds its headless plot,
// gives it the widget's size, shows the canvas the plot draws and forwards
// the mouse to the plots that take it. TXYPlotWidget, TXYZPlotWidget and
// TChartGraphWidget are the controls windows place.
#pragma once

#include "components/grafici/TChartGraph.h"
#include "components/grafici/TXYPlot.h"
#include "components/grafici/TXYZPlot.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

namespace components {

// The shift state of a mouse event in the plots' terms.
TShiftState StatoShift(Qt::KeyboardModifiers tasti, Qt::MouseButtons pulsanti);
TMouseButton PulsanteMouse(Qt::MouseButton pulsante);

template <class TGrafico>
class TGraficoWidget : public QWidget {
public:
    explicit TGraficoWidget(QWidget* parent = nullptr) : QWidget(parent)
    {
        FGrafico.OnCanvasChanged = [this] {
            if (!FInPittura)
                update();
        };
        resize(FGrafico.Width(), FGrafico.Height());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    TGrafico& Grafico() { return FGrafico; }
    const TGrafico& Grafico() const { return FGrafico; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        FInPittura = true;
        FGrafico.SetBounds(width(), height());
        const QImage immagine = FGrafico.PaintToImage();
        FInPittura = false;
        QPainter p(this);
        p.drawImage(0, 0, immagine);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        if constexpr (requires { FGrafico.DblClick(); })
            FGrafico.MouseDown(PulsanteMouse(e->button()), StatoShift(e->modifiers(), e->buttons()),
                               e->position().toPoint().x(), e->position().toPoint().y());
        QWidget::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        if constexpr (requires { FGrafico.DblClick(); })
            FGrafico.MouseMove(StatoShift(e->modifiers(), e->buttons()), e->position().toPoint().x(),
                               e->position().toPoint().y());
        QWidget::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        if constexpr (requires { FGrafico.DblClick(); })
            FGrafico.MouseUp(PulsanteMouse(e->button()), StatoShift(e->modifiers(), e->buttons()),
                             e->position().toPoint().x(), e->position().toPoint().y());
        QWidget::mouseReleaseEvent(e);
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override
    {
        if constexpr (requires { FGrafico.DblClick(); })
            FGrafico.DblClick();
        QWidget::mouseDoubleClickEvent(e);
    }

private:
    TGrafico FGrafico;
    bool FInPittura = false;
};

using TXYPlotWidget = TGraficoWidget<TXYPlot>;
using TXYZPlotWidget = TGraficoWidget<TXYZPlot>;
using TChartGraphWidget = TGraficoWidget<TChartGraph>;

} // namespace components
