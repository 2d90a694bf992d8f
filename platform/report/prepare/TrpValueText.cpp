// Report values to text through the runtime layer's conversions.
#include "platform/report/prepare/TrpValueText.h"

#include "platform/rtl/DateText.h"
#include "platform/rtl/NumberText.h"

#include <cmath>

namespace report {

std::string ValueToText(const TrpValue& value, const rtl::FormatSettings& settings)
{
    switch (value.kind) {
    case TrpValue::Kind::Empty: return {};
    case TrpValue::Kind::Text: return value.text;
    // FloatToStr formats the number with the given settings and does no rounding of its own.
    case TrpValue::Kind::Number: return rtl::FloatToStr(value.number, settings);
    // These fixed words do not depend on the settings.
    case TrpValue::Kind::Boolean: return value.boolean ? "True" : "False";
    case TrpValue::Kind::Date: {
        const double d = static_cast<double>(value.number);
        // A whole day number shows as a date only, while any fraction adds the time. For example,
        // 2.0 gives a date and 2.25 gives a date and time.
        return d == std::floor(d) ? rtl::DateToStr(d, settings) : rtl::DateTimeToStr(d, settings);
    }
    }
    // Reached only by a kind outside the enum, since the switch returns for every listed kind.
    return {};
}

} // namespace report
