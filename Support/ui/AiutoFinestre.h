// The help of windows: F1 opens the window's page in the help viewer (the
// program's application object, TApplicazione, routes F1 of every window
// here), and the info label of a window shows the one-line help of the
// control that takes the focus ("Helper.ini").
#pragma once

#include <cstdint>
#include <functional>
#include <string>

class QLabel;
class QWidget;

namespace support {

// The help page of the control's window (its object name) with its caption;
// see support::MostraHelp for what happens without a page.
std::int64_t MostraHelp(QWidget* finestra);

// Gives every edit box, text box, date and number edit, check box, data grid,
// button and combo box of the owner the handlers for leaving and entering it as
// the focus moves between them. Leaving the window and coming back to the same
// control, or going to the "..." of the information line, leaves and enters
// nothing.
using GestoreFuoco = std::function<void(QWidget* controllo)>;
void CollegaEventiInfo(QWidget* proprietario, GestoreFuoco uscita, GestoreFuoco entrata);

// The control's one-line help: when there is one, the label turns blue and
// shows it; otherwise the label is left as it is. Returns the text.
std::string MostraInfoControllo(QWidget* finestra, QWidget* controllo, QLabel* etichetta);

// Marks the "..." beside a window's information line, which shows the line of
// the control the user was in: taking the focus it leaves that control's line.
void SegnaPulsanteInformazioni(QWidget* pulsante);

// The usual wiring of a window's info label: a control taking the focus shows
// its one-line help there, leaving it clears the label.
void CollegaEventiInfo(QWidget* finestra, QLabel* etichetta);

} // namespace support
