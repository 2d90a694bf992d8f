// Fixed-width alignment of a text in a column of blanks, for the list engine's
// text output. Widths and lengths count characters (UTF-8 code points), so an
// accented letter takes one place like any other.
#pragma once

#include "platform/db/Field.h"

#include <string>

namespace printing::Justify {

// The number of characters of a UTF-8 text.
int Lunghezza(const std::string& testo);

// Left: blanks after the text up to the width; right: (width - length) blanks in
// front; centre: half of them in front (rounded down) and the rest after. A text
// longer than the width loses up to 100 characters after the width.
std::string Align(const std::string& testo, int larghezza, db::TAlignment allineamento);

} // namespace printing::Justify
