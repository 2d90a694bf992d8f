// The link label's states and drawing, and the rotated label.
#include "components/TantLabel.h"

#include "Support/ColoriQt.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QtMath>

namespace components {

// Tab-only focus: a click or the wheel does not move the keyboard focus onto the label. The cursor
// starts as the one given for the normal state.
TantLabel::TantLabel(QWidget* parent)
    : QLabel(parent)
{
    setCursor(Cursors.Normal);
    setFocusPolicy(Qt::TabFocus);
}

QSize TantLabel::sizeHint() const
{
    const QSize base = QLabel::sizeHint();
    // Leaves room right and below for the larger of the 3-D offset and the halo depth, plus one
    // pixel; with both depths at 1 the hint grows by 2×2.
    return base + QSize(std::max(Color3dXDepth, HighLightXDepth) + 1, std::max(Color3dYDepth, HighLightYDepth) + 1);
}

// Disabled wins over everything, and with Active false the pointer and button flags are ignored,
// so the state stays normal.
TantRunTimeState TantLabel::StatoAtteso() const
{
    if (!isEnabled())
        return TantRunTimeState::rtsDisabled;
    if (!Active)
        return TantRunTimeState::rtsNormal;
    if (dentro_)
        return premuto_ ? TantRunTimeState::rtsActive : TantRunTimeState::rtsSelected;
    // Left with the button still down: the hover look until it is released.
    return premuto_ ? TantRunTimeState::rtsSelected : TantRunTimeState::rtsNormal;
}

// Acts only on a real change, so the many calls made by moves and presses neither reset the cursor
// nor repaint each time.
void TantLabel::SetRuntimeState(TantRunTimeState stato)
{
    if (stato == stato_)
        return;
    stato_ = stato;
    setCursor(Cursors.Current(stato_));
    update();
}

// The guard makes OnMouseEnter fire once per way in, even when both a Qt enter event and a move
// report it.
void TantLabel::MouseEntra()
{
    if (dentro_)
        return;
    dentro_ = true;
    SetRuntimeState(StatoAtteso());
    emit OnMouseEnter();
}

void TantLabel::MouseEsce()
{
    if (!dentro_)
        return;
    dentro_ = false;
    SetRuntimeState(StatoAtteso());
    emit OnMouseLeave();
}

void TantLabel::enterEvent(QEnterEvent* evento)
{
    MouseEntra();
    QLabel::enterEvent(evento);
}

void TantLabel::leaveEvent(QEvent* evento)
{
    MouseEsce();
    QLabel::leaveEvent(evento);
}

// Only while the left button is held does the position decide inside or outside; the guards in
// MouseEntra and MouseEsce keep the signals from repeating.
void TantLabel::mouseMoveEvent(QMouseEvent* evento)
{
    if (premuto_) {
        if (rect().contains(evento->position().toPoint()))
            MouseEntra();
        else
            MouseEsce();
    }
    QLabel::mouseMoveEvent(evento);
}

void TantLabel::mousePressEvent(QMouseEvent* evento)
{
    if (evento->button() == Qt::LeftButton) {
        premuto_ = true;
        // A press lands inside even when no enter came first (a window opened under the pointer).
        MouseEntra();
        // Needed because MouseEntra returns at once when the pointer was already inside, and then
        // the pressed look would not be applied.
        SetRuntimeState(StatoAtteso());
    }
    QLabel::mousePressEvent(evento);
}

void TantLabel::mouseReleaseEvent(QMouseEvent* evento)
{
    // Read before premuto_ is cleared: a release of another button, or one with no left press
    // before it, never clicks.
    const bool eraPremuto = premuto_ && evento->button() == Qt::LeftButton;
    premuto_ = false;
    SetRuntimeState(StatoAtteso());
    QLabel::mouseReleaseEvent(evento);
    // Dragging out and releasing outside cancels the click, and so does a label disabled while
    // pressed.
    if (eraPremuto && rect().contains(evento->position().toPoint()) && isEnabled())
        emit OnClick();
}

void TantLabel::keyPressEvent(QKeyEvent* evento)
{
    const int tasto = evento->key();
    // The key is not passed on, so it does not also reach the window (for example its default
    // button).
    if (isEnabled() && (tasto == Qt::Key_Space || tasto == Qt::Key_Return || tasto == Qt::Key_Enter)) {
        emit OnClick();
        return;
    }
    QLabel::keyPressEvent(evento);
}

void TantLabel::focusInEvent(QFocusEvent* evento)
{
    // The focus a window hands out when it opens goes to its default button,
    // so that Enter presses it; Tab, a click or a shortcut still reach the link.
    const Qt::FocusReason motivo = evento->reason();
    // Any other reason, such as a window's activation, hands the focus to the first default button
    // that is visible and enabled; with none, the label keeps it.
    if (motivo != Qt::TabFocusReason && motivo != Qt::BacktabFocusReason && motivo != Qt::MouseFocusReason &&
        motivo != Qt::ShortcutFocusReason) {
        for (QPushButton* pulsante : window()->findChildren<QPushButton*>()) {
            if (pulsante->isDefault() && pulsante->isVisibleTo(window()) && pulsante->isEnabled()) {
                pulsante->setFocus(motivo);
                return;
            }
        }
    }
    QLabel::focusInEvent(evento);
}

void TantLabel::changeEvent(QEvent* evento)
{
    // Recomputed here so that the disabled colours and cursor show at once, without waiting for a
    // mouse event.
    if (evento->type() == QEvent::EnabledChange)
        SetRuntimeState(StatoAtteso());
    QLabel::changeEvent(evento);
}

void TantLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QFont carattere = font();
    carattere.setUnderline(UnderLine.Current(stato_));
    p.setFont(carattere);
    const QRect area = contentsRect().adjusted(0, 0, -std::max(Color3dXDepth, HighLightXDepth),
                                               -std::max(Color3dYDepth, HighLightYDepth));
    const int flags = int(alignment()) | (wordWrap() ? Qt::TextWordWrap : 0);
    // Copies at every offset within the depths: hlsNormal uses only the straight ones, hlsDiagonal
    // only the corners, hlsFull both; with depths of 1 that is 4, 4 and 8 copies.
    if (HighLight.Current(stato_)) {
        p.setPen(support::ColoreQt(HighLightColor.Current(stato_)));
        for (int dx = -HighLightXDepth; dx <= HighLightXDepth; ++dx)
            for (int dy = -HighLightYDepth; dy <= HighLightYDepth; ++dy) {
                const bool diagonale = dx != 0 && dy != 0;
                if ((dx == 0 && dy == 0) || (HighLightStyle == TantHighLightStyle::hlsNormal && diagonale) ||
                    (HighLightStyle == TantHighLightStyle::hlsDiagonal && !diagonale))
                    continue;
                p.drawText(area.translated(dx, dy), flags, text());
            }
    }
    // Drawing order: halo first, then the back copy shifted by the 3-D depth, then the front text
    // on top of both.
    if (Color3d) {
        p.setPen(support::ColoreQt(ColorBack.Current(stato_)));
        p.drawText(area.translated(Color3dXDepth, Color3dYDepth), flags, text());
    }
    p.setPen(support::ColoreQt(ColorFront.Current(stato_)));
    p.drawText(area, flags, text());
    if (hasFocus()) {
        QStyleOptionFocusRect cornice;
        cornice.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &cornice, &p, this);
    }
}

TantAngleLabel::TantAngleLabel(QWidget* parent)
    : QLabel(parent)
{
    setFont(QFont("Arial", 14));
    setAttribute(Qt::WA_TranslucentBackground);
}

TantAngleDirection TantAngleLabel::DirectionByAngle(int gradi)
{
    // A negative angle is brought into 0..360 first: -90 becomes 270.
    if (gradi < 0)
        gradi = 360 - (-gradi % 360);
    // Adding 23 before dividing by 45 rounds to the nearest direction: 67 gives 90/45 = 2 (north),
    // 338 gives 361 % 360 = 1, then 0 (east).
    return static_cast<TantAngleDirection>(((gradi + 23) % 360) / 45);
}

int TantAngleLabel::AngleByDirection(TantAngleDirection direzione)
{
    return static_cast<int>(direzione) * 45;
}

void TantAngleLabel::SetAngle(int gradi)
{
    SetAngleDirection(DirectionByAngle(gradi));
}

void TantAngleLabel::SetAngleDirection(TantAngleDirection direzione)
{
    if (direzione == direzione_)
        return;
    direzione_ = direzione;
    angle_ = AngleByDirection(direzione);
    // The size hint depends on the angle, so the layout is told to ask again.
    updateGeometry();
    update();
}

QSize TantAngleLabel::sizeHint() const
{
    const QFontMetrics m(font());
    const double r = qDegreesToRadians(double(angle_));
    const double w = m.horizontalAdvance(text()), h = m.height();
    // Bounding box of the w×h text turned by the angle, plus 2 pixels; at 90 degrees width and
    // height swap, at 45 both are (w+h)·0.707.
    return QSize(int(std::ceil(std::abs(w * std::cos(r)) + std::abs(h * std::sin(r)))) + 2,
                 int(std::ceil(std::abs(w * std::sin(r)) + std::abs(h * std::cos(r)))) + 2);
}

void TantAngleLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(foregroundRole()));
    const QFontMetrics m(font());
    // The text turns about the label's centre, counter-clockwise.
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(-angle_);
    const int w = m.horizontalAdvance(text());
    // The baseline sits at half of ascent minus descent, so the glyphs are centred on the rotation
    // point.
    p.drawText(QPointF(-w / 2.0, (m.ascent() - m.descent()) / 2.0), text());
}

} // namespace components
