// A new print style for the current document kind: the layout file of a base
// style copied under the new name in the company's layouts folder. A name
// holding "." is refused (it would not read back as one style), and so is a
// copy that fails (the style exists already, or the base file is missing):
// in each case the user is told and no layout file is changed.
#pragma once

#include <string>
#include <vector>

namespace printing {

// The styles the dialog offers as a base: the company's layouts of the kind.
std::vector<std::string> StiliBase(const std::string& tipo);

// "Conferma": true with the layout created (then the dialog ends with the new
// name as typed), false after the keyed error box (the dialog stays open).
bool ConfermaNuovoFormato(const std::string& tipo, const std::string& base, const std::string& nuovo);

} // namespace printing
