// Text of report values, through the program's conversions: numbers in the
// general format, dates as short dates, display formats as the class library
// writes them; the settings are always passed in.
#pragma once

#include "platform/report/prepare/TrpValue.h"

#include <string>

namespace rtl { struct FormatSettings; }

namespace report {

std::string ValueToText(const TrpValue& value, const rtl::FormatSettings& settings);
std::string FormatNumber(const std::string& format, long double x, const rtl::FormatSettings& settings);
std::string FormatDate(const std::string& format, double date, const rtl::FormatSettings& settings);
bool TextToNumber(const std::string& text, long double& out, const rtl::FormatSettings& settings);

} // namespace report
