// Number text with the Italian settings: FloatToStr's general format, strict
// StrToFloat, FormatFloat format strings, integers and hexadecimal.
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

using namespace rtl;

namespace {
// Italian settings as the expectations show them: decimal comma, dot grouping every three digits,
// and a currency symbol placed before the amount with a space.
const FormatSettings& It = FormatSettings::Italian();
}

// FloatToStr keeps 15 significant digits and switches to an exponent once the integer part needs
// more than 15 digits (123456789012345 stays plain, 1e15 becomes "1E15") or the value is below
// 0.00001 (0.00001 stays plain, 0.0000015 does not); negative zero prints without a sign.
TEST(NumberText, FloatToStrGeneralFormat)
{
    struct Case { long double value; const char* text; };
    const Case cases[] = {
        {0, "0"}, {-0.0L, "0"}, {1234.5L, "1234,5"}, {-1234.5L, "-1234,5"},
        {0.1 + 0.2, "0,3"},                        // 15 significant digits hide the binary tail
        {1.0L / 3, "0,333333333333333"},
        {123456789012345.0L, "123456789012345"},
        {1e15L, "1E15"}, {1.5e20L, "1,5E20"},
        {0.00001L, "0,00001"}, {0.0000015L, "1,5E-6"},
        {1.005L, "1,005"},
        {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<long double>::infinity(), "INF"},
        {-std::numeric_limits<long double>::infinity(), "-INF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStr(c.value, It), c.text);
    // The same value under the invariant settings shows that the separator comes from the settings
    // argument, not from the code.
    EXPECT_EQ(FloatToStr(1234.5L, FormatSettings::Invariant()), "1234.5");
}

// Precision counts significant digits; the last field is the minimum number of exponent digits for
// the general and exponent formats, and the decimal places for fixed, number and currency.
TEST(NumberText, FloatToStrFFormats)
{
    using F = TFloatFormat;
    struct Case { long double value; F format; int precision, digits; const char* text; };
    const Case cases[] = {
        {0.25L, F::ffGeneral, 4, 4, "0,25"},
        {3.14159L, F::ffGeneral, 4, 4, "3,142"},
        {31415.9L, F::ffGeneral, 4, 4, "3,142E0004"},   // integer part longer than the precision
        {0.0000031L, F::ffGeneral, 4, 2, "3,1E-06"},    // below 0.00001
        {-2, F::ffGeneral, 4, 4, "-2"},
        {1234.6L, F::ffExponent, 4, 2, "1,235E+03"},
        {-0.000123456L, F::ffExponent, 4, 2, "-1,235E-04"},
        {0, F::ffExponent, 3, 1, "0,00E+0"},
        {3.14159L, F::ffFixed, 4, 2, "3,14"},
        {3.14159L, F::ffFixed, 4, 6, "3,142000"},       // the precision rounds first
        {1234.567L, F::ffFixed, 15, 2, "1234,57"},
        {123456.7L, F::ffFixed, 4, 2, "1,235E5"},
        {-0.001L, F::ffFixed, 15, 2, "0,00"},           // rounded to nothing: no sign
        {1234567.891L, F::ffNumber, 15, 2, "1.234.567,89"},
        {-1234.5L, F::ffNumber, 15, 2, "-1.234,50"},
        {1234.5L, F::ffCurrency, 15, 2, "\xE2\x82\xAC 1.234,50"},
        {-3, F::ffCurrency, 15, 2, "-\xE2\x82\xAC 3,00"},
        {std::numeric_limits<long double>::quiet_NaN(), F::ffFixed, 4, 2, "NAN"},
        {-std::numeric_limits<long double>::infinity(), F::ffGeneral, 4, 2, "-INF"},
    };
    // The value is cast to double for the failure message only; the comparison uses the long
    // double.
    for (const Case& c : cases)
        EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits, It), c.text)
            << static_cast<double>(c.value) << " format " << static_cast<int>(c.format);
    // The general format with 15 digits and no exponent digits is FloatToStr.
    for (long double v : {0.0L, 1234.5L, 1.0L / 3, 1e15L, 1.5e20L, 0.0000015L, -7.25L})
        EXPECT_EQ(FloatToStrF(v, F::ffGeneral, 15, 0, It), FloatToStr(v, It));
}

// Leading and trailing blanks, a sign, a separator with no digits on one side, and either case of
// E are all taken.
TEST(NumberText, StrToFloatAcceptsTheSettingsForm)
{
    struct Case { const char* text; long double value; };
    const Case cases[] = {
        {"1,5", 1.5L}, {"  -1,5E3 ", -1500}, {"+3", 3}, {",5", 0.5L}, {"5,", 5},
        {"1e-2", 0.01L}, {"0", 0}, {"1234567,125", 1234567.125L},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToFloat(c.text, It), c.value) << c.text;
    EXPECT_EQ(StrToFloat("1.5", FormatSettings::Invariant()), 1.5L);
}

// A dot under the Italian settings, grouping, a second separator, an overflowing exponent, NaN or
// infinity words and a hex prefix are all refused with the same message shape, and StrToFloatDef
// returns the default for each.
TEST(NumberText, StrToFloatRefusesWithTheClassLibraryText)
{
    for (const char* bad : {"", " ", "abc", "1.5", "1.234,5", "1,2,3", "1E", "E5", "1E5000", "--1",
                            ",", "1 2", "nan", "inf", "0x10"}) {
        try {
            StrToFloat(bad, It);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid floating point value");
        }
        EXPECT_EQ(StrToFloatDef(bad, 7, It), 7);
    }
}

TEST(NumberText, ConversionsIgnoreTheProcessLocale)
{
    // A Qt program sets the user's locale; our texts must not follow it.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The text returned by setlocale can be overwritten by the next call, so it is copied before
    // the locale is changed.
    const std::string saved = previous ? previous : "C";
    // A failed setlocale leaves the locale as it was, so skipping here needs no restore.
    if (!std::setlocale(LC_NUMERIC, "it_IT.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "no locale with a decimal comma installed";
    EXPECT_EQ(StrToFloat("2,25", It), 2.25L);
    EXPECT_EQ(StrToFloat("2.25", FormatSettings::Invariant()), 2.25L);
    EXPECT_EQ(FloatToStr(2.25L, FormatSettings::Invariant()), "2.25");
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// Sections split on unquoted ";" as positive;negative;zero, and the zero section is used once the
// value rounds to zero (-0.001 with "0.00;;\"zero\"" gives "zero"); a "," anywhere turns on
// grouping; "0" always prints a digit and "#" only a needed one. Digits fill placeholders from the
// right, so 12345 in "0-00" gives "123-45" and 5 gives "0-05". An empty format falls back to the
// general format.
TEST(NumberText, FormatFloatFormatStrings)
{
    struct Case { const char* format; long double value; const char* text; };
    const Case cases[] = {
        {",0.00", 1234567.891L, "1.234.567,89"},
        {"#,##0.00;-#,##0.00", -1234.5L, "-1.234,50"},
        {"#,##0.00;-#,##0.00", 0, "0,00"},
        {"#,##0", 999.5L, "1.000"},
        {"#,##0", 1e17L, "100.000.000.000.000.000"},
        {"0.00", 1.005L, "1,01"},     // the long double 1.005 is 1.005 at 18 digits
        {"0.00", 1.005, "1,00"},      // the double 1.005 is 1.00499999999999989
        {"0.00", 2.675L, "2,68"},
        {"0", 2.5L, "3"}, {"0", -2.5L, "-3"},
        {"0.00", -0.001L, "0,00"},    // rounds to zero: no minus sign
        {"0.00;(0.00)", -5, "(5,00)"},
        {"0.00;(0.00);\"zero\"", 0.001L, "zero"},
        {"0.00;;\"zero\"", -0.001L, "zero"},
        {"#.##", 0, ""}, {"#.##", 0.5L, ",5"}, {"0.##", 1.5L, "1,5"}, {"0.##", 2, "2"},
        {"000", 5, "005"}, {"0-00", 12345, "123-45"}, {"0-00", 5, "0-05"},
        {"\"EUR \"#,##0.00", 1234.5L, "EUR 1.234,50"},
        {"'q.'0.0", 3, "q.3,0"},
        {"\"n;\"0;\"m;\"0", -7, "m;7"},  // a quoted ";" does not split the sections
        {"0.00E+00", 1234.5L, "1,23E+03"},
        {"0.0E-0", 0.00012L, "1,2E-4"},
        {"0.0E-0", 12, "1,2E1"},
        {"", 1.5L, "1,5"},
        {"0.00", 1e20L, "1E20"},
        {"0.00", std::numeric_limits<long double>::quiet_NaN(), "NAN"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatFloat(c.format, c.value, It), c.text) << c.format << " " << double(c.value);
    // With the invariant settings the "," and "." of the format give "," grouping and "." decimals
    // in the output.
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5L, FormatSettings::Invariant()), "1,234.50");
}

// StrToInt takes the 32-bit range, leading blanks and "$" or "0x" hex, but no trailing blank and
// no blank after the sign.
TEST(NumberText, Integers)
{
    struct Case { const char* text; std::int64_t value; };
    const Case good[] = {
        {"42", 42}, {"  -7", -7}, {"+5", 5}, {"$1F", 31}, {"0x10", 16}, {"-$10", -16},
        {"2147483647", 2147483647}, {"-2147483648", -2147483648LL}, {"007", 7},
    };
    for (const Case& c : good)
        EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
    // Each refused text yields the class-library message and the StrToIntDef default.
    for (const char* bad : {"", "x", "12 ", "1.5", "1,5", "2147483648", "-2147483649", "$", "0x", "- 1"}) {
        try {
            StrToInt(bad);
            ADD_FAILURE() << "accepted '" << bad << "'";
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid integer value");
        }
        EXPECT_EQ(StrToIntDef(bad, -9), -9);
    }
    // StrToInt64 takes the full 64-bit range and refuses one past the maximum.
    EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    int v = 0;
    // The decimal-only parser refuses the "$" prefix yet still skips a leading blank.
    EXPECT_FALSE(TryStrToIntDecimal("$10", v));
    EXPECT_TRUE(TryStrToIntDecimal(" 10", v));
    EXPECT_EQ(v, 10);
    EXPECT_EQ(IntToStr(-1234567890123LL), "-1234567890123");
}

// The width is a minimum with zero padding, never a truncation; a negative int prints as 8 hex
// digits and a negative 64-bit value as 16, chosen by the argument's type.
TEST(NumberText, IntToHex)
{
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    EXPECT_EQ(IntToHex(0, 0), "0");
    EXPECT_EQ(IntToHex(0x1234ABCD, 2), "1234ABCD");
    EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
    EXPECT_EQ(IntToHex(std::int64_t{-2}, 1), "FFFFFFFFFFFFFFFE");
    EXPECT_EQ(IntToHex(std::uint64_t{0xDEADBEEFCAFE}, 16), "0000DEADBEEFCAFE");
}
