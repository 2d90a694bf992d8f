// Decimal fields over the 34-byte BCD record.
#include "platform/db/BCDField.h"

#include "platform/rtl/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

namespace db {

namespace {

constexpr int kMaxDigits = 64;

} // namespace

bool TBCDField::ToNative(long double value, int precision, int decimals, void* out)
{
    // A precision of 0 or less means 32 digits. The cap of 64 is all that the 32 digit bytes of
    // the record can hold.
    if (precision <= 0) precision = 32;
    precision = std::min(precision, kMaxDigits);
    // The decimals are kept between 0 and 18 and never exceed the precision.
    decimals = std::clamp(decimals, 0, std::min(precision, 18));
    // For example, -12.345 with precision 0 and 2 decimals gives scaled = round(1234.5) = 1235.
    // The digits "1235" are padded to 28 zeros plus "1235". Byte 0 becomes 32, byte 1 becomes
    // 0x82, byte 16 becomes 0x12 and byte 17 becomes 0x35.
    const long double scaled = std::round(std::fabs(value) * std::pow(10.0L, decimals));
    // Infinity, NaN and any magnitude that reaches the int64 maximum are refused, so the digit
    // string has at most 19 characters.
    if (!std::isfinite(scaled) || scaled >= static_cast<long double>(std::numeric_limits<std::int64_t>::max()))
        return false;
    const std::string digits = std::to_string(static_cast<std::int64_t>(scaled));
    // More digits than the precision allows means the value does not fit, and false is returned.
    if (static_cast<int>(digits.size()) > precision && digits != "0") return false;
    // The digits fill the record's precision from the right.
    const std::string all = std::string(static_cast<std::size_t>(precision) - std::min(digits.size(), std::size_t(precision)), '0') + digits;
    std::uint8_t raw[34] = {};
    raw[0] = static_cast<std::uint8_t>(precision);
    // The sign bit is set only when the rounded digits are not all zero. So -0.001 with 2 decimals
    // is stored as an unsigned 0.
    raw[1] = static_cast<std::uint8_t>(decimals | (value < 0 && scaled != 0 ? 0x80 : 0));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto d = static_cast<std::uint8_t>(all[i] - '0');
        // Digit i goes to byte 2 + i/2: even positions take the high half, odd positions the low
        // half.
        raw[2 + i / 2] |= static_cast<std::uint8_t>(i % 2 == 0 ? d << 4 : d);
    }
    std::memcpy(out, raw, sizeof raw);
    return true;
}

long double TBCDField::FromNative(const void* in)
{
    std::uint8_t raw[34];
    std::memcpy(raw, in, sizeof raw);
    // A stored digit count above 64 is read as 64, so the loop stays within the 32 digit bytes.
    const int precision = std::min<int>(raw[0], kMaxDigits);
    // The mask keeps only the low six bits as decimals, leaving out the sign bit and bit 6.
    const int decimals = raw[1] & 0x3F;
    long double v = 0;
    for (int i = 0; i < precision; ++i) {
        const int d = i % 2 == 0 ? raw[2 + i / 2] >> 4 : raw[2 + i / 2] & 0x0F;
        // A half-byte above 9 is read as 9.
        v = v * 10 + std::min(d, 9);
    }
    // For the record above, the digits give 1235. Dividing by 10^2 gives 12.35, which bit 7 then
    // makes negative.
    v /= std::pow(10.0L, decimals);
    return raw[1] & 0x80 ? -v : v;
}

bool TBCDField::Read(long double& value) const
{
    std::uint8_t raw[34];
    if (!GetData(raw)) return false;
    value = FromNative(raw);
    return true;
}

long double TBCDField::ReadCurrency() const
{
    long double v = 0;
    return Read(v) ? v : 0.0L;
}

void TBCDField::WriteCurrency(long double value)
{
    // The range is checked only when MinValue or MaxValue is not 0. With both at 0, any value that
    // fits the digits is accepted.
    if ((minValue_ != 0 || maxValue_ != 0) && (value < minValue_ || value > maxValue_))
        FieldError(rtl::FloatToStr(value, Settings()) + " is not a valid value for field '" + DisplayName() +
                   "'. The allowed range is " + rtl::FloatToStr(minValue_, Settings()) + " to " +
                   rtl::FloatToStr(maxValue_, Settings()));
    std::uint8_t raw[34];
    // Size() supplies the number of decimals, so the value is rounded to the field's scale before
    // it is stored.
    if (!ToNative(value, precision_, Size(), raw))
        FieldError(rtl::FloatToStr(value, Settings()) + " is not a valid value for field '" + DisplayName() + "'");
    SetData(raw);
}

int TBCDField::ReadInteger() const
{
    // The value is rounded to the nearest integer first, so 2.6 reads as 3. A null field reads as
    // 0.
    const long double r = std::nearbyint(ReadCurrency());
    if (r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        FieldError(rtl::FloatToStr(ReadCurrency(), Settings()) + " is not a valid integer value");
    return static_cast<int>(r);
}

std::string TBCDField::ReadString(const rtl::FormatSettings& fs) const
{
    long double v = 0;
    return Read(v) ? rtl::FloatToStr(v, fs) : std::string();
}

void TBCDField::WriteString(const std::string& text, const rtl::FormatSettings& fs)
{
    long double value = 0;
    // An empty text clears the field. Any other text is parsed with fs and then goes through the
    // same range and fit checks as a number.
    if (text.empty()) Clear();
    else if (rtl::TryStrToFloat(text, value, fs)) WriteCurrency(value);
    else FieldError("'" + text + "' is not a valid floating point value for field '" + DisplayName() + "'");
}

Variant TBCDField::ReadVariant() const
{
    long double v = 0;
    return Read(v) ? Variant(v) : Variant::Null();
}

std::string TBCDField::GetText(bool displayText, const rtl::FormatSettings& fs) const
{
    long double v = 0;
    return Read(v) ? NumberText(v, displayText, currency_, fs) : std::string();
}

} // namespace db
