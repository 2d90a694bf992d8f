// Mouse input of the plot components in the class library's terms, so the
// headless plots take presses and moves from their widget or from a test:
// the button of a press or release and the shift state (keys and buttons held).
#pragma once

namespace components {

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftFlag : unsigned {
    ssShift = 1u << 0,
    ssAlt = 1u << 1,
    ssCtrl = 1u << 2,
    ssLeft = 1u << 3,
    ssRight = 1u << 4,
    ssMiddle = 1u << 5,
    ssDouble = 1u << 6
};
using TShiftState = unsigned; // TShiftFlag values or-ed together

} // namespace components
