// Applies display formats to memo values.
#include "platform/report/prepare/TrpDisplayFormat.h"

#include "platform/report/prepare/TrpRounding.h"
#include "platform/report/prepare/TrpValueText.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatQuotes.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"

namespace report {

namespace {

// These undo FormatCode. For example, 0x0104022C gives kind 1, sub-kind 4, decimals 2 and
// separator byte 0x2C.
int Kind(int code) { return (code >> 24) & 0xFF; }
int Sub(int code) { return (code >> 16) & 0xFF; }
int Decimals(int code) { return (code >> 8) & 0xFF; }
char Separator(int code) { return static_cast<char>(code & 0xFF); }

// The first section of a display format (before an unquoted ';').
std::string FirstSection(const std::string& format)
{
    // FormatQuotes classifies each character in turn, so a ';' inside quoted literal text does not
    // end the section.
    rtl::FormatQuotes quotes;
    for (size_t i = 0; i < format.size(); ++i)
        if (quotes.Next(format[i]) == rtl::FormatPart::Format && format[i] == ';') return format.substr(0, i);
    return format;
}

std::string FixedFormat(int decimals, bool thousands)
{
    // For example, decimals 2 with thousands gives ",0.00", and decimals 0 without thousands gives
    // "0".
    std::string f = thousands ? ",0" : "0";
    if (decimals > 0) f += "." + std::string(static_cast<size_t>(decimals), '0');
    return f;
}

} // namespace

int FormatDecimals(int code, const std::string& formatString)
{
    // Only number formats have a decimal count, so dates, times, booleans and kind 0 all give -1.
    if (Kind(code) != 1) return -1;
    switch (Sub(code)) {
    case 1:
    // Fixed and thousands formats carry their decimals in the code itself. The general sub-kind 0
    // falls to the default -1, so it is never rounded.
    case 2: return Decimals(code);
    case 4: {
        const std::string section = FirstSection(formatString);
        const size_t dot = section.find('.');
        // For example, "#,##0.00;(#,##0.00)" gives the section "#,##0.00" and 2. A section with no
        // '.' has 0 decimals.
        if (dot == std::string::npos) return 0;
        int n = 0;
        rtl::FormatQuotes quotes;
        for (size_t i = dot + 1; i < section.size(); ++i) {
            const char c = section[i];
            // Quoted literal text after the point is not counted. An exponent ends the count, so
            // "0.00E+00" gives 2.
            if (quotes.Next(c) != rtl::FormatPart::Format) continue;
            if (c == '0' || c == '#') ++n;
            else if (c == 'E' || c == 'e') break;
        }
        return n;
    }
    default: return -1;
    }
}

std::string ApplyDisplayFormat(const TrpValue& value, int code, const std::string& formatString,
                               TrpRoundingMode mode, const rtl::FormatSettings& settings, bool& isNumber,
                               long double* shown)
{
    // Starts from the value's kind. The date, time and boolean branches clear it because their
    // text is not a number.
    isNumber = value.kind == TrpValue::Kind::Number;
    // The raw number is the default. Only the number branch replaces it, with the rounded value.
    if (shown) *shown = value.number;
    const int kind = Kind(code);
    // Kind 0, empty values and text values are shown as plain text under the caller's settings,
    // ignoring the code's separator.
    if (kind == 0 || value.IsEmpty() || value.kind == TrpValue::Kind::Text) return ValueToText(value, settings);
    rtl::FormatSettings fs = settings;
    // A separator byte that differs from the settings replaces the decimal separator. The
    // thousands separator then becomes the other of ',' and '.': ',' gives '.', and any other
    // separator gives ','.
    if (Separator(code) != 0 && Separator(code) != fs.DecimalSeparator) {
        fs.DecimalSeparator = Separator(code);
        fs.ThousandSeparator = fs.DecimalSeparator == ',' ? '.' : ',';
    }
    if (kind == 1 && value.kind == TrpValue::Kind::Number) {
        long double x = value.number;
        const int decimals = FormatDecimals(code, formatString);
        // Rounding needs a known decimal count, so general numbers (-1) are shown unrounded even
        // in rmNormalRound.
        if (mode == TrpRoundingMode::rmNormalRound && decimals >= 0) x = ApplyRounding("ROUNDNORMAL", x, decimals);
        if (shown) *shown = x;
        switch (Sub(code)) {
        case 1: return rtl::FormatFloat(FixedFormat(Decimals(code), false), x, fs);
        case 2: return rtl::FormatFloat(FixedFormat(Decimals(code), true), x, fs);
        case 4: return rtl::FormatFloat(formatString, x, fs);
        // Sub-kinds other than 1, 2 and 4 show the rounded number as plain text, but with the
        // overridden separators.
        default: return ValueToText(TrpValue::FromNumber(x), fs);
        }
    }
    // A number under a date or time format is read as a date-time through its numeric value.
    if ((kind == 2 || kind == 3) && (value.kind == TrpValue::Kind::Date || value.kind == TrpValue::Kind::Number)) {
        isNumber = false;
        // Sub-kind 4 uses the custom string. Otherwise dates use the settings' short date form and
        // times the long time form.
        std::string f = Sub(code) == 4 ? formatString : (kind == 2 ? fs.ShortDateFormat : fs.LongTimeFormat);
        return rtl::FormatDateTime(f, static_cast<double>(value.number), fs);
    }
    if (kind == 4 && value.kind == TrpValue::Kind::Boolean) {
        isNumber = false;
        // The text before the first ';' is shown for false and the rest for true. Without a ';'
        // the value falls through to plain text.
        const size_t semi = formatString.find(';');
        if (semi != std::string::npos)
            return value.boolean ? formatString.substr(semi + 1) : formatString.substr(0, semi);
    }
    // Any kind that does not match the value falls back to plain text under the original settings,
    // so the code's separator is not applied.
    return ValueToText(value, settings);
}

} // namespace report
