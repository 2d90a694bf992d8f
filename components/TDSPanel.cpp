// Painting of the shadow panel.
#include "components/TDSPanel.h"

#include "Support/ColoriQt.h"

#include <QEvent>
#include <QPainter>

namespace components {

TDSPanel::TDSPanel(QWidget* parent) : QWidget(parent) {}

// Each setter stores its value as given, with no range check, and calls update() so that the
// change shows at the next paint. The offsets may be negative; Faccia and paintEvent handle the
// sign.
void TDSPanel::SetPanelType(TPanelType tipo) { panelType_ = tipo; update(); }
void TDSPanel::SetXOffSet(int v) { xOffSet_ = v; update(); }
void TDSPanel::SetYOffSet(int v) { yOffSet_ = v; update(); }
void TDSPanel::SetShadowColor(support::TColor colore) { shadowColor_ = colore; update(); }
void TDSPanel::SetColor(support::TColor colore) { color_ = colore; update(); }
void TDSPanel::SetCaption(const QString& caption) { caption_ = caption; update(); }

// Each bevel is drawn as larghezza one-pixel rings. bordo is the gap, in pixels, left between the
// outer bevel and the inner one.
void TDSPanel::SetBevels(TPanelBevel esterno, TPanelBevel interno, int larghezza, int bordo)
{
    bevelOuter_ = esterno;
    bevelInner_ = interno;
    bevelWidth_ = larghezza;
    borderWidth_ = bordo;
    update();
}

// The offsets are taken off the side facing the shadow. For example, with a 100x50 widget and
// offsets 5,5 the right edge goes from 99 to 94 and the bottom from 49 to 44, leaving a 95x45 face
// at the top left. With xOffSet -5 the left edge moves to 5 instead, so the shadow shows on the
// left.
QRect TDSPanel::Faccia() const
{
    QRect r = rect();
    if (panelType_ == TPanelType::Plain) return r;
    if (xOffSet_ < 0) r.setLeft(r.left() - xOffSet_);
    else r.setRight(r.right() - xOffSet_);
    if (yOffSet_ < 0) r.setTop(r.top() - yOffSet_);
    else r.setBottom(r.bottom() - yOffSet_);
    return r;
}

void TDSPanel::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The background in paintEvent is filled from a palette, so a palette change needs a repaint.
    if (event->type() == QEvent::PaletteChange) update();
}

void TDSPanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QWidget* genitore = parentWidget();
    // The corner strips that neither the shadow nor the face covers take the parent's window
    // colour.
    p.fillRect(rect(), (genitore ? genitore : this)->palette().color(QPalette::Window));
    if (panelType_ == TPanelType::DropShadow)
        p.fillRect(rect().translated(xOffSet_, yOffSet_), support::ColoreQt(shadowColor_));
    const QRect interaFaccia = Faccia();
    // The face is filled after the shadow, so it covers the part of the shadow that overlaps it.
    p.fillRect(interaFaccia, support::ColoreQt(color_));
    QRect faccia = interaFaccia;

    // faccia is captured by reference and shrinks by one pixel on each side per ring. The inner
    // bevel therefore starts where the outer bevel and the border end. Raised puts the highlight
    // at the top left; lowered swaps the two colours.
    const auto Bevel = [&](TPanelBevel b) {
        if (b == TPanelBevel::bvNone) return;
        const QColor luce = support::ColoreQt(support::clBtnHighlight);
        const QColor ombra = support::ColoreQt(support::clBtnShadow);
        const QColor& altoSinistra = b == TPanelBevel::bvRaised ? luce : ombra;
        const QColor& bassoDestra = b == TPanelBevel::bvRaised ? ombra : luce;
        for (int i = 0; i < bevelWidth_; ++i) {
            p.setPen(altoSinistra);
            p.drawLine(faccia.topLeft(), faccia.topRight());
            p.drawLine(faccia.topLeft(), faccia.bottomLeft());
            p.setPen(bassoDestra);
            p.drawLine(faccia.bottomLeft(), faccia.bottomRight());
            p.drawLine(faccia.topRight(), faccia.bottomRight());
            faccia.adjust(1, 1, -1, -1);
        }
    };
    Bevel(bevelOuter_);
    faccia.adjust(borderWidth_, borderWidth_, -borderWidth_, -borderWidth_);
    Bevel(bevelInner_);

    if (caption_.isEmpty()) return;
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const int altezza = p.fontMetrics().height();
    // The caption band is one font height tall and centred on the whole face, ignoring the bevels.
    const QRect testo(interaFaccia.left(), interaFaccia.center().y() - altezza / 2, interaFaccia.width(), altezza);
    p.drawText(testo, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextExpandTabs, caption_);
}

} // namespace components
