// Integer and floating-point fields: native forms, range checks and the number
// formats of their texts.
#include "platform/db/NumericFields.h"

#include "platform/rtl/NumberText.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace db {

TNumericField::TNumericField(TFieldType type, int size) : TField(type, size)
{
    // Every numeric field starts out right-justified.
    SetAlignment(taRightJustify);
}

std::string TNumericField::NumberText(long double value, bool displayText, bool currency,
                                      const rtl::FormatSettings& fs) const
{
    // Display text, or an empty edit format, selects DisplayFormat; otherwise EditFormat is used.
    // If the chosen format is empty, the money or plain form follows.
    const std::string& format = displayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
    if (!format.empty()) return rtl::FormatFloat(format, value, fs);
    if (currency) {
        // Money: fixed decimals; shown with the currency text.
        std::string digits = rtl::FormatFloat(displayText ? ",0." + std::string(fs.CurrencyDecimals, '0')
                                                          : "0." + std::string(fs.CurrencyDecimals, '0'),
                                              value, fs);
        // With CurrencyDecimals 0 the pattern ends in ".", and any trailing separator is dropped
        // from the text.
        if (digits.back() == '.' || digits.back() == fs.DecimalSeparator) digits.pop_back();
        // The currency text follows after a space, and only in display text.
        return displayText && !fs.CurrencyString.empty() ? digits + " " + fs.CurrencyString : digits;
    }
    return rtl::FloatToStr(value, fs);
}

TIntegerField::TIntegerField(TFieldType type) : TNumericField(type, 0)
{
    switch (type) {
    // The stored width fixes the range: 16-bit signed for Smallint, 16-bit unsigned for Word, and
    // 32-bit signed for Integer and AutoInc.
    case ftSmallint: lowest_ = -32768; highest_ = 32767; break;
    case ftWord: lowest_ = 0; highest_ = 65535; break;
    default: lowest_ = std::numeric_limits<std::int32_t>::min(); highest_ = std::numeric_limits<std::int32_t>::max();
    }
}

bool TIntegerField::Read(std::int64_t& value) const
{
    // Four bytes hold any integer form; the 16-bit types fill only the first two.
    unsigned char raw[4] = {};
    if (!GetData(raw)) return false;
    // When GetData reports no value, Read returns false. Callers then give 0, an empty text or
    // Null.
    if (DataType() == ftSmallint) { std::int16_t v; std::memcpy(&v, raw, 2); value = v; }
    else if (DataType() == ftWord) { std::uint16_t v; std::memcpy(&v, raw, 2); value = v; }
    else { std::int32_t v; std::memcpy(&v, raw, 4); value = v; }
    return true;
}

int TIntegerField::ReadInteger() const
{
    std::int64_t v = 0;
    return Read(v) ? static_cast<int>(v) : 0;
}

void TIntegerField::WriteInteger(int value)
{
    std::int64_t lo = lowest_, hi = highest_;
    // A non-zero MinValue or MaxValue replaces the stored range with the custom one. When both are
    // 0, only the stored range applies.
    if (minValue_ != 0 || maxValue_ != 0) { lo = minValue_; hi = maxValue_; }
    // For a Smallint with no custom limits, 40000 falls outside -32768 to 32767 and raises.
    if (value < lo || value > hi)
        FieldError(std::to_string(value) + " is not a valid value for field '" + DisplayName() +
                   "'. The allowed range is " + std::to_string(lo) + " to " + std::to_string(hi));
    unsigned char raw[4] = {};
    // The value has passed the range check, so the narrowing casts keep it unchanged for the
    // stored width.
    if (DataType() == ftSmallint) { const std::int16_t v = static_cast<std::int16_t>(value); std::memcpy(raw, &v, 2); }
    else if (DataType() == ftWord) { const std::uint16_t v = static_cast<std::uint16_t>(value); std::memcpy(raw, &v, 2); }
    else { const std::int32_t v = value; std::memcpy(raw, &v, 4); }
    SetData(raw);
}

void TIntegerField::WriteFloat(double value)
{
    // nearbyint rounds in the current rounding mode; in the default mode 2.5 becomes 2 and 3.5
    // becomes 4.
    const double r = std::nearbyint(value);
    // The check against the stored range before the int conversion rejects NaN, infinities and
    // out-of-range values. WriteInteger then also applies the custom limits.
    if (!std::isfinite(r) || r < lowest_ || r > highest_)
        FieldError(rtl::FloatToStr(value, Settings()) + " is not a valid value for field '" + DisplayName() + "'");
    WriteInteger(static_cast<int>(r));
}

std::string TIntegerField::ReadString(const rtl::FormatSettings&) const
{
    std::int64_t v = 0;
    return Read(v) ? rtl::IntToStr(v) : std::string();
}

void TIntegerField::WriteString(const std::string& text, const rtl::FormatSettings&)
{
    int value = 0;
    // An empty text makes the field null; any other text must parse as an integer.
    if (text.empty()) Clear();
    else if (rtl::TryStrToInt(text, value)) WriteInteger(value);
    else FieldError("'" + text + "' is not a valid integer value for field '" + DisplayName() + "'");
}

Variant TIntegerField::ReadVariant() const
{
    std::int64_t v = 0;
    return Read(v) ? Variant(static_cast<int>(v)) : Variant::Null();
}

std::string TIntegerField::GetText(bool displayText, const rtl::FormatSettings& fs) const
{
    std::int64_t v = 0;
    if (!Read(v)) return {};
    const std::string& format = displayText || EditFormat().empty() ? DisplayFormat() : EditFormat();
    // A format set on an integer field is applied through the floating-point formatter.
    return format.empty() ? rtl::IntToStr(v) : rtl::FormatFloat(format, static_cast<long double>(v), fs);
}

TFloatField::TFloatField(TFieldType type) : TNumericField(type, 0) {}

double TFloatField::ReadFloat() const
{
    double v = 0;
    // A null value reads as 0.0.
    return GetData(&v) ? v : 0.0;
}

void TFloatField::WriteFloat(double value)
{
    // Only the custom limits are checked. A double is stored as it is, so no stored range applies.
    if ((minValue_ != 0 || maxValue_ != 0) && (value < minValue_ || value > maxValue_))
        FieldError(rtl::FloatToStr(value, Settings()) + " is not a valid value for field '" + DisplayName() +
                   "'. The allowed range is " + rtl::FloatToStr(minValue_, Settings()) + " to " +
                   rtl::FloatToStr(maxValue_, Settings()));
    SetData(&value);
}

int TFloatField::ReadInteger() const
{
    const double r = std::nearbyint(ReadFloat());
    // Refuses values that round outside int, such as 3e9, instead of converting them.
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        FieldError(rtl::FloatToStr(ReadFloat(), Settings()) + " is not a valid integer value");
    return static_cast<int>(r);
}

std::string TFloatField::ReadString(const rtl::FormatSettings& fs) const
{
    double v = 0;
    return GetData(&v) ? rtl::FloatToStr(v, fs) : std::string();
}

void TFloatField::WriteString(const std::string& text, const rtl::FormatSettings& fs)
{
    double value = 0;
    // Parsing uses the given settings, so their decimal separator is the one expected.
    if (text.empty()) Clear();
    else if (rtl::TryStrToFloat(text, value, fs)) WriteFloat(value);
    else FieldError("'" + text + "' is not a valid floating point value for field '" + DisplayName() + "'");
}

Variant TFloatField::ReadVariant() const
{
    double v = 0;
    return GetData(&v) ? Variant(v) : Variant::Null();
}

std::string TFloatField::GetText(bool displayText, const rtl::FormatSettings& fs) const
{
    double v = 0;
    if (!GetData(&v)) return {};
    // The currency flag decides whether the text takes the money form.
    return NumberText(v, displayText, currency_, fs);
}

} // namespace db
