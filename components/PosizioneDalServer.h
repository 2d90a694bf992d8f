// Where the program's windows are on the screen, as the X server has them.
//
// A window manager tells a window it moved by a message of its own, which the
// toolkit takes at its word. icewm, placing a window the program put at a
// given place, reports it a title bar lower than it put it: the program then
// drops its menus and lists below their fields and reads the pointer off by
// as much. The position each such message gives is read from the server
// instead. Off X11 it does nothing.
#pragma once

namespace components {

// Called once the application object exists; once is enough.
void PosizioneDalServer();

} // namespace components
