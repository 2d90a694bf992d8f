// When a window opens. The program opens a window by showing it; the toolkit
// shows it again, as a spontaneous event, each time the window manager brings
// it back from minimised (a task bar, Alt+Tab, the program coming back with
// its modal window). A window's opening work (filling its lists, reading the
// year it lists, setting its filters and its place) runs at the opening only,
// so that bringing the program back leaves every window as the user had it.
#pragma once

#include <QShowEvent>

namespace widgets {

inline bool Apertura(const QShowEvent* evento)
{
    return !evento->spontaneous();
}

} // namespace widgets
