// Mouse events of the plot widgets translated into the plots' shift state.
#include "components/TGraficoWidget.h"

namespace components {

// One bit is set for each modifier and button held. For example, Shift with the left button gives
// ssShift|ssLeft.
TShiftState StatoShift(Qt::KeyboardModifiers tasti, Qt::MouseButtons pulsanti)
{
    TShiftState s = 0;
    if (tasti & Qt::ShiftModifier) s |= ssShift;
    if (tasti & Qt::AltModifier) s |= ssAlt;
    if (tasti & Qt::ControlModifier) s |= ssCtrl;
    if (pulsanti & Qt::LeftButton) s |= ssLeft;
    if (pulsanti & Qt::RightButton) s |= ssRight;
    if (pulsanti & Qt::MiddleButton) s |= ssMiddle;
    return s;
}

// Any button other than right or middle, including none, maps to mbLeft.
TMouseButton PulsanteMouse(Qt::MouseButton pulsante)
{
    switch (pulsante) {
    case Qt::RightButton: return TMouseButton::mbRight;
    case Qt::MiddleButton: return TMouseButton::mbMiddle;
    default: return TMouseButton::mbLeft;
    }
}

} // namespace components
