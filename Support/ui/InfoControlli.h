// The help line of a window and its help page: entering a control shows the
// control's line from "Helper.ini" in blue on the window's information label
// (left unchanged when the control has none), leaving it clears the label, and
// F1 opens the window's page in the help viewer.
#pragma once

class QLabel;
class QWidget;

namespace support {

// Hooks the edits, date edits, check boxes, grids, buttons and combo boxes of
// the window; the window's object name is its section of "Helper.ini" and its
// help page's name.
void CollegaEventiInfo(QWidget* finestra, QLabel* etichetta);

} // namespace support
