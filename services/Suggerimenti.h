// What the tips window does apart from drawing: where it goes beside the
// control that asked for it, and the lines of a tips file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace services {

struct Punto {
    int x = 0;
    int y = 0;
};

// The window's top-left corner for an anchor whose top-left corner is at
// `ancora` (screen coordinates): moved left by the window's width when it would
// pass the screen's right edge, up by its height when it would pass the bottom.
Punto PosizioneSuggerimenti(Punto ancora, int larghezza, int altezza, int larghezzaSchermo, int altezzaSchermo);
// Without an anchor: centred on the screen.
Punto PosizioneCentrata(int larghezza, int altezza, int larghezzaSchermo, int altezzaSchermo);

// The lines of a tips file (UTF-8, or Windows-1252 when not valid UTF-8; CR LF
// or LF); none when the file does not exist or cannot be read.
std::optional<std::vector<std::string>> LeggiFileSuggerimenti(const std::string& percorso);

} // namespace services
