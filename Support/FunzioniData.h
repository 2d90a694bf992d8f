// Date helpers over TDateTime: first and last day of a month (month first,
// then year), the parts of a date, and whether a typed text is a date or a
// time in the program's format.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <string>
#include <string_view>

namespace support {

// Midnight of the first day; EConvertError for a month outside 1 to 12 or a
// year outside 1 to 9999.
rtl::TDateTime PrimoGiornoMese(int mese, int anno);
// Midnight of the last day (28, 29, 30 or 31); the same errors.
rtl::TDateTime UltimoGiornoMese(int mese, int anno);
int AnnoData(rtl::TDateTime data);
int MeseData(rtl::TDateTime data);
int GiornoData(rtl::TDateTime data);
// True when the text reads as a date with the short date format; never raises.
bool DataValida(std::string_view testo,
                const rtl::FormatSettings& impostazioni = rtl::FormatSettings::Italian());
// A time typed with digits alone as the program stores it: "1030" and "930"
// give "10:30" and "09:30", "10" gives "10:00". Any other text comes back as it
// is, for the time reader to take or refuse.
std::string OraDigitata(std::string_view testo);
// The forms a time may be typed in, for the notice that refuses one.
extern const char* const FormeOra;
// True when the text reads as a time ("23:59", "23.59"); never raises.
bool OraValida(std::string_view testo,
               const rtl::FormatSettings& impostazioni = rtl::FormatSettings::Italian());

} // namespace support
