// A short notice about what a control refused (a character the tables cannot
// hold, a date that does not exist), shown where the user looks: the window's
// information line, the label named "LabelInfo" that the program's windows
// keep at their bottom, in red; a window without one shows it as a tool tip
// beside the control.
#pragma once

#include <QString>

class QWidget;

namespace widgets {

void MostraAvviso(QWidget* controllo, const QString& testo);

} // namespace widgets
