// The hover look of a window's buttons follows the pointer across the modal
// windows it opens. The toolkit tells a button nothing when a menu item lying
// over it opened a modal window (the menu gave it the pointer just before the
// window was blocked), so the button stayed lit until the pointer passed over
// it again. While a modal window blocks the window none of its buttons is
// drawn hovered; once the window is free and active again, a button is drawn
// hovered only while the pointer is over it: the pointer is followed until it
// has left every button.
#pragma once

class QWidget;

namespace components {

void PulsantiSeguonoIlPuntatore(QWidget& finestra);

} // namespace components
