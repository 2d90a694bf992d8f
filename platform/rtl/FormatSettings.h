// Text conversion settings, passed explicitly to every conversion. The program
// always runs with the fixed Italian values, whatever the Linux locale says;
// nothing in the program changes process-wide settings.
#pragma once

#include <array>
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
    // Two-digit years read as the year within this many years before now and
    // (100 - window) after it; 0 puts them in the current century.
    int TwoDigitYearCenturyWindow = 50;
    // Names used by the "mmm", "mmmm", "ddd" and "dddd" date formats (UTF-8);
    // days run from Sunday.
    std::array<std::string, 12> ShortMonthNames{"gen", "feb", "mar", "apr", "mag", "giu",
                                                "lug", "ago", "set", "ott", "nov", "dic"};
    std::array<std::string, 12> LongMonthNames{"gennaio", "febbraio", "marzo", "aprile",
                                               "maggio", "giugno", "luglio", "agosto",
                                               "settembre", "ottobre", "novembre", "dicembre"};
    std::array<std::string, 7> ShortDayNames{"dom", "lun", "mar", "mer", "gio", "ven", "sab"};
    std::array<std::string, 7> LongDayNames{"domenica", "luned\xC3\xAC", "marted\xC3\xAC",
                                            "mercoled\xC3\xAC", "gioved\xC3\xAC",
                                            "venerd\xC3\xAC", "sabato"};

    // The program's settings: decimal ",", thousands ".", "dd/mm/yyyy", "/", ":".
    static const FormatSettings& Italian();
    // Neutral settings for files whose numbers use ".", as CSV and INI readers
    // accept; English names, "yyyy/mm/dd".
    static const FormatSettings& Invariant();
};

} // namespace rtl
