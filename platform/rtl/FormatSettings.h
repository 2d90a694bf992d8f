// Text conversion settings, passed explicitly to every conversion. The program
// always runs with the fixed Italian values, whatever the Linux locale says;
// nothing in the program changes process-wide settings.
#pragma once

#include <string>

namespace rtl {

struct FormatSettings {
    char DecimalSeparator = ',';
    char ThousandSeparator = '.';
    char DateSeparator = '/';
    char TimeSeparator = ':';
    std::string ShortDateFormat = "dd/mm/yyyy";
    std::string LongDateFormat = "dddd d mmmm yyyy";
    std::string ShortTimeFormat = "hh:nn";
    std::string LongTimeFormat = "hh:nn:ss";
    std::string CurrencyString = "\xE2\x82\xAC"; // the euro sign, UTF-8
    int CurrencyDecimals = 2;
    std::string TimeAMString;
    std::string TimePMString;

    // The program's settings: decimal ",", thousands ".", "dd/mm/yyyy", "/", ":".
    static const FormatSettings& Italian();
    // Neutral settings for files whose numbers use ".", as CSV and INI readers accept.
    static const FormatSettings& Invariant();
};

} // namespace rtl
