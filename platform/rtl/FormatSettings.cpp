// The two fixed settings values.
#include "platform/rtl/FormatSettings.h"

namespace rtl {

const FormatSettings& FormatSettings::Italian()
{
    static const FormatSettings italian{};
    return italian;
}

const FormatSettings& FormatSettings::Invariant()
{
    static const FormatSettings invariant = [] {
        FormatSettings f;
        f.DecimalSeparator = '.';
        f.ThousandSeparator = ',';
        f.ShortDateFormat = "yyyy/mm/dd";
        return f;
    }();
    return invariant;
}

} // namespace rtl
