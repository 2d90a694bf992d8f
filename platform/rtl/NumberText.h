// Numbers to text and back with the class library's rules: FloatToStr gives up
// to 15 significant digits, StrToFloat reads the passed decimal separator and an
// exponent (no thousands separators), FormatFloat takes format strings such as
// ",0.00" and "#,##0.00;-#,##0.00". Malformed text raises EConvertError with the
// class library's message.
#pragma once

#include "platform/rtl/FormatSettings.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace rtl {

// General format, 15 significant digits, no thousands separator: "1234,5",
// "0,00001", "1E-6", "1,5E20", "NAN", "INF", "-INF".
std::string FloatToStr(long double value, const FormatSettings& settings);

// Blanks around the number, a sign, digits with the settings' decimal separator,
// an exponent "E[+|-]n". Raises EConvertError "'x' is not a valid floating point value".
long double StrToFloat(std::string_view text, const FormatSettings& settings);
long double StrToFloatDef(std::string_view text, long double fallback, const FormatSettings& settings);
bool TryStrToFloat(std::string_view text, long double& value, const FormatSettings& settings);
bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& settings);

// Format sections "positive;negative;zero"; "0" digit, "#" optional digit, "."
// decimal point, "," thousands grouping, "E+00"/"E-00" exponent, quoted literals.
// Halves round away from zero after the value is taken to 18 significant digits.
std::string FormatFloat(std::string_view format, long double value, const FormatSettings& settings);

// FloatToStrF's formats. General: the shorter of fixed and scientific with
// `precision` significant digits, scientific from an integer part longer than
// the precision or below 0.00001, `digits` the least exponent digits (0-4).
// Exponent: "d.ddd...E+dd", `precision` digits, `digits` exponent digits.
// Fixed and Number (thousands grouped): `digits` decimals, scientific as in
// General when the integer part is longer than the precision. Currency:
// Number with the currency string before it ("€ 1.234,50", "-€ 3,00").
enum class TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const FormatSettings& settings);

std::string IntToStr(std::int64_t value);

// Leading blanks, a sign, decimal digits or hexadecimal after "$" or "0x"; nothing
// after the number. Raises EConvertError "'x' is not a valid integer value",
// also when the value does not fit.
int StrToInt(std::string_view text);
std::int64_t StrToInt64(std::string_view text);
int StrToIntDef(std::string_view text, int fallback);
bool TryStrToInt(std::string_view text, int& value);
bool TryStrToInt64(std::string_view text, std::int64_t& value);
// Decimal digits only (no "$" or "0x" forms).
bool TryStrToIntDecimal(std::string_view text, int& value);

// Upper-case hexadecimal of the value's bits with at least `digits` digits; a
// negative value shows its two's complement at the width of its type.
std::string IntToHexBits(std::uint64_t bits, int digits);
template <std::integral T>
std::string IntToHex(T value, int digits)
{
    return IntToHexBits(static_cast<std::make_unsigned_t<T>>(value), digits);
}

} // namespace rtl
