// Dates and times to text and back with the class library's rules. Reading
// follows the order of the short date format (day, month, year for
// "dd/mm/yyyy"); a missing year is the current one, a two-digit year falls in
// the settings' century window; a time takes ":" (or ".") between hours,
// minutes and seconds. Malformed text raises EConvertError with the class
// library's message ("'31/02/2011' is not a valid date").
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"

#include <string>
#include <string_view>

namespace rtl {

TDateTime StrToDate(std::string_view text, const FormatSettings& settings);
bool TryStrToDate(std::string_view text, TDateTime& value, const FormatSettings& settings);
TDateTime StrToTime(std::string_view text, const FormatSettings& settings);
bool TryStrToTime(std::string_view text, TDateTime& value, const FormatSettings& settings);
// A date, optionally followed by a time; or a time alone.
TDateTime StrToDateTime(std::string_view text, const FormatSettings& settings);
bool TryStrToDateTime(std::string_view text, TDateTime& value, const FormatSettings& settings);

// Specifiers (any case): c, d, dd, ddd, dddd, ddddd, dddddd, m, mm, mmm, mmmm
// (minutes right after an hour), yy, yyyy, h, hh, n, nn, s, ss, z, zzz, t, tt,
// am/pm, a/p, ampm, "/" (date separator), ":" (time separator); text in single
// or double quotes is copied as it is.
std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& settings);
// The short date format ("31/12/2011").
std::string DateToStr(TDateTime value, const FormatSettings& settings);
// The long time format ("14:05:00").
std::string TimeToStr(TDateTime value, const FormatSettings& settings);
// The short date, then the long time when the time of day is not midnight.
std::string DateTimeToStr(TDateTime value, const FormatSettings& settings);

} // namespace rtl
