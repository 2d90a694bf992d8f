// TantLabel, a label that changes its look with the mouse: front and back
// colours, cursor, highlight and underline are given per state (normal, mouse
// over, pressed, disabled); the text is drawn with a 3-D back copy and, when
// the state asks for it, a highlight halo. The Tab key reaches it (a dotted
// frame shows the focus) and Space or Return clicks it; the focus a window
// gives when it opens goes past it to the window's default button.
// TantAngleLabel draws its caption rotated (the vertical titles of the mail
// windows).
#pragma once

#include "Support/Colori.h"

#include <QLabel>

namespace components {

enum class TantRunTimeState { rtsNormal = 0, rtsSelected = 1, rtsActive = 2, rtsDisabled = 3 };
enum class TantHighLightStyle { hlsNormal, hlsDiagonal, hlsFull };

// One value per state; Current gives the value of the state asked for.
template <class T>
struct TantRunTimeDesc {
    T Normal, Selected, Active, Disabled;
    T Current(TantRunTimeState stato) const
    {
        switch (stato) {
        case TantRunTimeState::rtsSelected: return Selected;
        case TantRunTimeState::rtsActive: return Active;
        case TantRunTimeState::rtsDisabled: return Disabled;
        default: return Normal;
        }
    }
};

class TantLabel : public QLabel {
    Q_OBJECT
public:
    explicit TantLabel(QWidget* parent = nullptr);

    TantRunTimeState RunTimeState() const { return stato_; }
    // False: the mouse never changes the state.
    bool Active = true;
    bool Color3d = true;
    int Color3dXDepth = 1, Color3dYDepth = 1;
    TantRunTimeDesc<support::TColor> ColorFront{support::clBlack, 0xFF0000, support::clRed, support::clBtnShadow};
    TantRunTimeDesc<support::TColor> ColorBack{support::clBtnShadow, 0x800000, 0x000080, support::clBtnHighlight};
    TantRunTimeDesc<Qt::CursorShape> Cursors{Qt::ArrowCursor, Qt::PointingHandCursor, Qt::PointingHandCursor,
                                             Qt::ArrowCursor};
    TantRunTimeDesc<bool> HighLight{false, true, true, false};
    TantRunTimeDesc<support::TColor> HighLightColor{support::clYellow, support::clYellow, support::clWhite,
                                                    support::clBtnHighlight};
    TantHighLightStyle HighLightStyle = TantHighLightStyle::hlsNormal;
    int HighLightXDepth = 1, HighLightYDepth = 1;
    TantRunTimeDesc<bool> UnderLine{false, true, true, false};

    QSize sizeHint() const override;

signals:
    void OnClick();
    void OnMouseEnter();
    void OnMouseLeave();

protected:
    void paintEvent(QPaintEvent* evento) override;
    void enterEvent(QEnterEvent* evento) override;
    void leaveEvent(QEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void mouseReleaseEvent(QMouseEvent* evento) override;
    void mouseMoveEvent(QMouseEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;
    void focusInEvent(QFocusEvent* evento) override;
    void changeEvent(QEvent* evento) override;

private:
    void SetRuntimeState(TantRunTimeState stato);
    TantRunTimeState StatoAtteso() const;
    // The pointer's way in and out, whether Qt reports it or, while the button
    // is held (when Qt keeps its enter and leave events back), the moves do.
    void MouseEntra();
    void MouseEsce();

    TantRunTimeState stato_ = TantRunTimeState::rtsNormal;
    bool dentro_ = false;
    bool premuto_ = false;
};

enum class TantAngleDirection { adEast, adNothEast, adNoth, adNothWest, adWest, adSouthWest, adSouth, adSouthEast };

class TantAngleLabel : public QLabel {
    Q_OBJECT
public:
    explicit TantAngleLabel(QWidget* parent = nullptr);
    // Degrees counter-clockwise, always a multiple of 45: an angle set is taken
    // to the nearest of the eight directions (22 is already north-east).
    static TantAngleDirection DirectionByAngle(int gradi);
    static int AngleByDirection(TantAngleDirection direzione);
    int Angle() const { return angle_; }
    void SetAngle(int gradi);
    TantAngleDirection AngleDirection() const { return direzione_; }
    void SetAngleDirection(TantAngleDirection direzione);
    QSize sizeHint() const override;
    // Auto-size: a layout gives the label no less than its rotated caption.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    int angle_ = 0;
    TantAngleDirection direzione_ = TantAngleDirection::adEast;
};

} // namespace components
