// A modal window of the program that closes while it is the active window
// hands the focus back to the window under it: the modal window still open
// below it, else its owner, else the main window, whichever is on screen.
//
// The window manager picks a window by itself once the active one has gone,
// each by its own rule, and may pick none of the program's: openbox, taking
// the focus's loss before it has let go of the closed window, finds the owner
// still blocked by it and keeps the focus on a window of its own. Once the
// window manager has handled the closed window's leaving, the program asks it
// to activate the window under the closed one when the keys have gone to
// none of the program's windows.
//
// Whenever a window of the program stops being active, the program also
// checks, once the window manager has handled what came before, that the
// toolkit counts active the window the server gives the keys to: the toolkit
// takes a window for active as soon as the program asks for it, and none once
// that window goes, even when the server's focus never left the window under
// it. A window of the program on screen, not blocked by a modal window, that
// holds the keys while the toolkit counts none active is activated.
#pragma once

namespace components {

// Called once the application object exists; once is enough.
void FuocoAlProprietario();

} // namespace components
