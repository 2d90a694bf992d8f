// Reading a document's number, suffix and date back from its file name
// ("Doc12.B - Rossi - Bianchi (3-5-2011).pnt"), for the index rebuild.
#pragma once

#include "platform/rtl/DateTime.h"

#include <string>

namespace archive {

// The rebuild's list of the files it left out, when the user keeps it: a file
// of this name in the folder of the program's logs.
inline constexpr const char* FileErroriRicostruzione = "ErroriRicostruzione.txt";

// The number after "Doc" and before the first "." of the part before the
// first " - "; the suffix after that ".". Raises EConvertError when the
// number is not a whole number.
int NumeroDaNomeFile(const std::string& nomeFile, std::string& modificatore);
// "day-month-year": a part that is not a whole number counts as 1 (day and
// month) or as the given year; an impossible date raises EConvertError.
rtl::TDateTime DataDaNomeFile(const std::string& testo, int anno);

} // namespace archive
