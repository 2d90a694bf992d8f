// Display formats of memo values. The format code packs four bytes:
//   kind (bits 24-31): 0 none, 1 number, 2 date, 3 time, 4 boolean
//   sub-kind (16-23): numbers 0 general, 1 fixed, 2 with thousands, 4 custom string;
//                     dates and times 4 custom string, else the short form
//   decimals (8-15) for fixed numbers; decimal separator (0-7), 0 = the settings'
// So 0x0104022C (17039916) is a number shown through its custom format string,
// 2 decimals, separator ','. Booleans take "false text;true text" as the string.
#pragma once

#include "platform/report/prepare/TrpValue.h"

#include <string>

namespace rtl { struct FormatSettings; }

namespace report {

enum class TrpRoundingMode { rmNone = 0, rmNormalRound = 1 };

constexpr int FormatCode(int kind, int sub, int decimals, char separator)
{
    return (kind << 24) | (sub << 16) | (decimals << 8) | static_cast<unsigned char>(separator);
}

// Decimals a number of that format shows at most (custom strings: the digit
// placeholders after the decimal point of the first section); -1 for none.
int FormatDecimals(int code, const std::string& formatString);

// The text of a value under a display format. With rmNormalRound a number is
// first rounded to the format's decimals by the program's RoundNormalD
// (rtl::EInvalidOperation when the program has not handed it over).
// `isNumber` tells whether the text shows a number, `shown` the number as shown.
std::string ApplyDisplayFormat(const TrpValue& value, int code, const std::string& formatString,
                               TrpRoundingMode mode, const rtl::FormatSettings& settings, bool& isNumber,
                               long double* shown = nullptr);

} // namespace report
