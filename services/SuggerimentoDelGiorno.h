// The tip of the day: the outside library "Suggerella" of the program's "libs"
// folder is loaded for one call of its export MostraHintCasuale (the program's
// main window, the program's "Hints" folder, the at-start flag) and released.
// A missing library or export shows nothing and says nothing; any error goes to
// the error entry at level 2. The main window's ProcessHints delegates here.
#pragma once

#include <string>

namespace services {

// The export's result, or -1 when it could not be called.
int MostraSuggerimentoDelGiorno(void* finestra, bool allAvvio);
// The same with the library's and the tips' folders given (tests).
int MostraSuggerimentoDelGiorno(void* finestra, bool allAvvio, const std::string& cartellaLibrerie,
                                const std::string& cartellaHints);

} // namespace services
