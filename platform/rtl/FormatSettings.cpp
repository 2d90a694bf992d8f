// The two fixed settings values.
#include "platform/rtl/FormatSettings.h"

namespace rtl {

// A function-local static made from the struct's defaults: every call returns the same object,
// built once on first use.
const FormatSettings& FormatSettings::Italian()
{
    static const FormatSettings italian{};
    return italian;
}

const FormatSettings& FormatSettings::Invariant()
{
    // Built once by a lambda that starts from the defaults and overrides only what differs; date
    // and time separators, time formats and CurrencyDecimals stay as the Italian ones.
    static const FormatSettings invariant = [] {
        FormatSettings f;
        f.DecimalSeparator = '.';
        f.ThousandSeparator = ',';
        f.ShortDateFormat = "yyyy/mm/dd";
        f.LongDateFormat = "dddd, dd mmmm yyyy";
        f.CurrencyString = "\xC2\xA4";
        f.TimeAMString = "AM";
        f.TimePMString = "PM";
        f.ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        f.LongMonthNames = {"January", "February", "March", "April", "May", "June", "July",
                            "August", "September", "October", "November", "December"};
        f.ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        f.LongDayNames = {"Sunday", "Monday", "Tuesday", "Wednesday",
                          "Thursday", "Friday", "Saturday"};
        return f;
    }();
    return invariant;
}

} // namespace rtl
