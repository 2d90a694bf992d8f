// Text of report values, through the program's conversions: numbers in the
// general format, dates as short dates (with the time when there is one); the
// settings are always passed in.
#pragma once

#include "platform/report/prepare/TrpValue.h"

#include <string>

namespace rtl { struct FormatSettings; }

namespace report {

std::string ValueToText(const TrpValue& value, const rtl::FormatSettings& settings);

} // namespace report
