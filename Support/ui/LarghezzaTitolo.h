// Windows wide enough for the window manager to show their titles whole. The
// managers draw a title in a font of their own, often larger than the
// program's (icewm: 12 points), beside up to five buttons and an icon: a
// window measured by its contents alone shows "Salva con no…". Every message
// box of the application, the toolkit's own included, is widened when shown.
#pragma once

class QApplication;
class QString;
class QWidget;

namespace support {

// The width a window needs for its title to show whole under any of the
// window managers the program meets.
int LarghezzaPerTitolo(const QString& titolo);

// Gives the window's layout a floor of LarghezzaPerTitolo of its current
// title; called again after the title changed, it measures the new one.
void AllargaPerTitolo(QWidget& finestra);

// From now on every message box is widened for its title as it is shown.
void AllargaMessaggiPerTitolo(QApplication& app);

} // namespace support
