// Number <-> text conversions. Formatting and parsing never depend on the C
// locale: digits come from std::to_chars and text is read with a fixed "C"
// locale, so a Qt program that set the user's locale reads the same numbers.
#include "platform/rtl/NumberText.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatQuotes.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>
#include <locale.h>

namespace rtl {

namespace {

// Only space and tab count as blanks; any other whitespace, such as a line break, makes a parse
// fail.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The float parser uses this to ignore blanks at both ends. The integer parser skips only leading
// blanks, so it rejects "12 ".
std::string_view TrimBlanks(std::string_view s)
{
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Builds a "C" locale object once, on first use, and keeps it for the program's life. It is passed
// to strtold_l so the decimal point read never follows setlocale. Function-local static
// initialisation is thread-safe in C++11 and later.
locale_t CLocale()
{
    static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return c;
}

// Decimal digits of |value| rounded to `significant` digits, without trailing
// zeros, and the exponent of the first digit (value = 0.d1d2... * 10^(exponent+1)).
struct Digits {
    std::string digits; // empty for zero
    int exponent = 0;
};

// Rounding is left to std::to_chars in scientific form, with significant-1 digits after the point.
// E.g. 1500 with 3 digits gives "1.50e+03": digits "15" once the trailing zero goes, exponent 3,
// and 0.15 * 10^4 = 1500. The sign is dropped; callers handle it.
Digits SignificantDigits(long double value, int significant)
{
    Digits d;
    value = std::fabs(value);
    // Zero has no digits and exponent 0, which is how callers recognise the zero case.
    if (value == 0)
        return d;
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific,
                                 significant - 1);
    const std::string_view text(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t e = text.find('e');
    // Only the digits before the 'e' are kept, which skips the '.' that to_chars writes.
    for (std::size_t i = 0; i < e; ++i) {
        if (IsDigit(text[i]))
            d.digits += text[i];
    }
    // std::from_chars rejects a leading '+', so it is stepped over; a '-' is parsed as part of the
    // exponent.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    d.exponent);
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

std::string InvalidFloat(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string InvalidInteger(std::string_view text)
{
    return "'" + std::string(text) + "' is not a valid integer value";
}

// Accepts optional leading blanks, one sign and, when allowHex, a "$" or "0x"/"0X" prefix for base
// 16. At least one digit must follow, and nothing else. On any failure, including a value outside
// [low, high], it returns false and leaves value untouched.
bool ParseInteger(std::string_view text, bool allowHex, std::int64_t low, std::int64_t high,
                  std::int64_t& value)
{
    std::size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (allowHex && i < text.size() && text[i] == '$') {
        base = 16;
        ++i;
    } else if (allowHex && i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // A lone sign or prefix ("-", "$", "0x") has no digits and fails.
    if (i >= text.size())
        return false;
    std::uint64_t magnitude = 0;
    // This is the largest magnitude allowed. For a negative number it is that of low, computed as
    // -(low+1)+1 so that low = INT64_MIN does not overflow; e.g. low = INT_MIN gives 2147483648.
    const std::uint64_t limit = negative ? static_cast<std::uint64_t>(-(low + 1)) + 1
                                         : static_cast<std::uint64_t>(high);
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (IsDigit(c))
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // The test runs before multiplying, so magnitude never exceeds limit. With limit
        // 2147483647, magnitude 214748364 and digit 8, (2147483647-8)/10 = 214748363 is smaller,
        // so the text is rejected; digit 7 passes and gives the maximum.
        if (magnitude > (limit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base))
            return false;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    // Unsigned negation wraps and the cast yields the negative value, so magnitude 2^63 becomes
    // INT64_MIN.
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

// --- FormatFloat -------------------------------------------------------------

// One section of a format, analysed.
struct Section {
    std::string_view text;
    int intPlaces = 0;      // digit places before the decimal point
    int minIntDigits = 0;   // places from the first "0" to the decimal point
    int decPlaces = 0;      // digit places after the decimal point
    int minDecDigits = 0;   // places up to the last "0" after the decimal point
    bool thousands = false;
    bool scientific = false;
    bool expAlwaysSign = false; // "E+" rather than "E-"
    int expDigits = 0;
};

// Splits on ';' only where FormatQuotes reports format text, so a quoted ';' stays literal. There
// is always at least one section, and "a;;c" gives an empty middle section.
std::vector<std::string_view> SplitSections(std::string_view format)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    FormatQuotes quotes;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (quotes.Next(format[i]) == FormatPart::Format && format[i] == ';') {
            sections.push_back(format.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(format.substr(start));
    return sections;
}

// Counts digit places without producing output. Characters inside quotes are skipped, so a quoted
// "0" or "." does not count.
Section Analyse(std::string_view text)
{
    Section s;
    s.text = text;
    bool afterPoint = false;
    int firstZero = -1;
    FormatQuotes quotes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quotes.Next(c) != FormatPart::Format)
            continue;
        switch (c) {
        case '0':
        case '#':
            if (afterPoint) {
                ++s.decPlaces;
                if (c == '0')
                    s.minDecDigits = s.decPlaces;
            } else {
                if (c == '0' && firstZero < 0)
                    firstZero = s.intPlaces;
                ++s.intPlaces;
            }
            break;
        case '.':
            afterPoint = true;
            break;
        case ',':
            s.thousands = true;
            break;
        case 'E':
        case 'e':
            // Only the first "E" or "e" followed by "+" or "-" makes the section scientific; an
            // "E" without a sign stays literal text.
            if (!s.scientific && i + 1 < text.size() && (text[i + 1] == '+' || text[i + 1] == '-')) {
                s.scientific = true;
                s.expAlwaysSign = text[i + 1] == '+';
                std::size_t j = i + 2;
                // Up to four zeros after the sign set the exponent's minimum width. i then jumps
                // past them so they are not counted as digit places.
                while (j < text.size() && text[j] == '0' && s.expDigits < 4) {
                    ++s.expDigits;
                    ++j;
                }
                i = j - 1;
            }
            break;
        default:
            break;
        }
    }
    // E.g. "#0.00" has intPlaces 2 with the first "0" at place 1, so minIntDigits is 1 and zero
    // prints as "0.00". With no "0" before the point, minIntDigits stays 0.
    if (firstZero >= 0)
        s.minIntDigits = s.intPlaces - firstZero;
    return s;
}

// |value| rounded, halves away from zero, after it was taken to 18 significant
// digits: integer digits (no leading zeros) and exactly `decimals` decimals.
void RoundFixed(long double value, int decimals, std::string& intDigits, std::string& decDigits)
{
    Digits d = SignificantDigits(value, 18);
    std::string digits = d.digits;
    int pointPos = d.exponent + 1; // digits before the decimal point
    // keep is how many leading digits survive: the integer digits plus the decimals.
    const int keep = pointPos + decimals;
    // A negative keep means the first digit lies beyond the place after the last decimal, so the
    // value rounds to zero. E.g. 0.0004 with 2 decimals has pointPos -3 and keep -1.
    if (digits.empty() || keep < 0) {
        digits.clear();
    } else if (keep < static_cast<int>(digits.size())) {
        // The first dropped digit decides the rounding. E.g. 0.006 with 2 decimals: digits "6",
        // pointPos -2 and keep 0 drop every digit. The carry then inserts "1" and pointPos becomes
        // -1, giving "01" after the point, 0.01.
        const bool up = digits[static_cast<std::size_t>(keep)] >= '5';
        digits.resize(static_cast<std::size_t>(keep));
        if (up) {
            int i = keep - 1;
            // The carry runs through nines: 9.96 with 1 decimal keeps "99", which becomes "00". A
            // leading "1" with pointPos 2 then gives 10.0.
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
                digits[static_cast<std::size_t>(i--)] = '0';
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                ++pointPos;
            }
        }
    }
    // A result with no nonzero digit is zero: no integer digits and `decimals` zeros.
    if (digits.find_first_not_of('0') == std::string::npos)
        digits.clear();
    intDigits.clear();
    decDigits.clear();
    if (digits.empty()) {
        decDigits.assign(static_cast<std::size_t>(decimals), '0');
        return;
    }
    // Place the digits around the decimal point.
    if (pointPos > 0) {
        // Integer digits are padded with zeros when the point lies past the last digit: digits
        // "12" with pointPos 4 give "1200".
        intDigits = digits.substr(0, static_cast<std::size_t>(std::min<int>(pointPos, static_cast<int>(digits.size()))));
        intDigits.resize(static_cast<std::size_t>(pointPos), '0');
        if (static_cast<int>(digits.size()) > pointPos)
            decDigits = digits.substr(static_cast<std::size_t>(pointPos));
    } else {
        // A point before the first digit puts -pointPos zeros ahead of the digits: digits "5" with
        // pointPos -1 give ".05".
        decDigits.assign(static_cast<std::size_t>(-pointPos), '0');
        decDigits += digits;
    }
    // Pads with zeros to exactly `decimals`; the rounding above left no more digits than that.
    decDigits.resize(static_cast<std::size_t>(decimals), '0');
}

// Writes the format's own letter, then "-" for a negative exponent or "+" only for "E+". The
// digits are padded to the format's width, so exponent 3 with "E+00" gives "E+03".
void AppendExponent(std::string& out, const Section& s, int exponent, char letter)
{
    out += letter;
    if (exponent < 0)
        out += '-';
    else if (s.expAlwaysSign)
        out += '+';
    std::string digits = std::to_string(exponent < 0 ? -exponent : exponent);
    if (static_cast<int>(digits.size()) < s.expDigits)
        digits.insert(0, static_cast<std::size_t>(s.expDigits) - digits.size(), '0');
    out += digits;
}

// Writes the section's text with the digits put in its places.
std::string ApplySection(const Section& s, bool negative, const std::string& intDigits,
                         const std::string& decDigits, int exponent, const FormatSettings& fs)
{
    // The minus goes before everything, literal text included. FormatFloat sets negative only when
    // formatting with the first section.
    std::string out;
    if (negative)
        out += '-';
    // Integer digits, padded to the places from the first "0".
    std::string ints = intDigits;
    // E.g. "00.0" with 0.5: the empty intDigits is padded to "00", giving "00.5".
    if (static_cast<int>(ints.size()) < s.minIntDigits)
        ints.insert(0, static_cast<std::size_t>(s.minIntDigits) - ints.size(), '0');
    const int n = static_cast<int>(ints.size());
    // Decimal digits shown: trailing zeros dropped down to the last "0" place.
    int shownDec = static_cast<int>(decDigits.size());
    // E.g. "0.0##" with 1.5: decDigits "500" and minDecDigits 1 leave shownDec at 1, giving "1.5".
    while (shownDec > s.minDecDigits && decDigits[static_cast<std::size_t>(shownDec - 1)] == '0')
        --shownDec;

    int intPlace = 0;
    int decPlace = 0;
    bool afterPoint = false;
    bool intsDone = false;
    // A thousands separator follows a digit when a positive multiple of three digits remain after
    // it. The ',' in the format itself emits nothing, and scientific sections never group.
    auto emitDigit = [&](int index) {
        out += ints[static_cast<std::size_t>(index)];
        const int remaining = n - index - 1;
        if (s.thousands && !s.scientific && remaining > 0 && remaining % 3 == 0)
            out += fs.ThousandSeparator;
    };
    // For sections with no integer places, the whole integer part is written once: at the point,
    // at the exponent or at the end. intsDone keeps it from being written twice, e.g. with
    // ".0E+0".
    auto emitAllInts = [&] {
        if (!intsDone) {
            for (int i = 0; i < n; ++i)
                emitDigit(i);
            intsDone = true;
        }
    };
    FormatQuotes quotes;
    for (std::size_t i = 0; i < s.text.size(); ++i) {
        const char c = s.text[i];
        const FormatPart part = quotes.Next(c);
        // Quoted characters are copied as they stand; any part other than Format and Quoted is
        // left out of the output.
        if (part == FormatPart::Quoted)
            out += c;
        if (part != FormatPart::Format)
            continue;
        switch (c) {
        case '0':
        case '#':
            if (afterPoint) {
                if (decPlace < shownDec)
                    out += decDigits[static_cast<std::size_t>(decPlace)];
                ++decPlace;
            } else {
                // Places are right-aligned on the digits; the first place takes
                // every digit beyond the number of places.
                const int index = intPlace - (s.intPlaces - n);
                if (intPlace == 0) {
                    for (int k = 0; k <= index; ++k)
                        emitDigit(k);
                } else if (index >= 0) {
                    emitDigit(index);
                }
                ++intPlace;
                if (intPlace == s.intPlaces)
                    intsDone = true;
            }
            break;
        case '.':
            if (!afterPoint) {
                afterPoint = true;
                // E.g. ".00" with 12.5 writes "12" here, giving "12.50".
                if (s.intPlaces == 0)
                    emitAllInts();
                // No separator is written when no decimal is shown: "0.##" with 3 gives "3".
                if (shownDec > 0)
                    out += fs.DecimalSeparator;
            }
            break;
        case ',':
            break;
        case 'E':
        case 'e':
            if (s.scientific && i + 1 < s.text.size() && (s.text[i + 1] == '+' || s.text[i + 1] == '-')) {
                if (s.intPlaces == 0)
                    emitAllInts();
                AppendExponent(out, s, exponent, c);
                // Skips the sign and up to four zeros, as Analyse did, so they are not read as
                // digit places.
                std::size_t j = i + 2;
                int zeros = 0;
                while (j < s.text.size() && s.text[j] == '0' && zeros < 4) {
                    ++zeros;
                    ++j;
                }
                i = j - 1;
            } else {
                out += c;
            }
            break;
        default:
            out += c;
            break;
        }
    }
    // With no digit places and no point, the digits follow all the text: "abc" with 5 gives
    // "abc5".
    if (s.intPlaces == 0 && !afterPoint)
        emitAllInts();
    return out;
}

std::string FormatWith(const Section& s, long double value, bool negativeSign, const FormatSettings& fs)
{
    std::string ints, decs;
    int exponent = 0;
    // In scientific form the first `places` digits form the integer part, and the exponent shifts
    // to match. "0.00E+00" with 1234.5 takes 3 digits "123" and exponent 3, giving "1.23E+03";
    // "00.0E+0" gives "12.3E+2". More than 18 places are padded with zeros.
    if (s.scientific) {
        const int places = s.intPlaces > 0 ? s.intPlaces : 1;
        const int significant = std::min(places + s.decPlaces, 18);
        const Digits d = SignificantDigits(value, significant);
        std::string digits = d.digits;
        digits.resize(static_cast<std::size_t>(places + s.decPlaces), '0');
        if (!d.digits.empty())
            exponent = d.exponent - (places - 1);
        ints = digits.substr(0, static_cast<std::size_t>(places));
        decs = digits.substr(static_cast<std::size_t>(places));
        // Zero has no integer digits and exponent 0, so only the padding from "0" places writes
        // integer digits.
        if (d.digits.empty())
            ints.clear();
        else
            ints.erase(0, std::min(ints.find_first_not_of('0'), ints.size()));
    } else {
        RoundFixed(value, s.decPlaces, ints, decs);
    }
    return ApplySection(s, negativeSign, ints, decs, exponent, fs);
}

// Decides whether the zero section applies. A fixed section tests the value as rounded to its
// decimals, so 0.004 under "0.00" counts as zero; a scientific section treats only exact zero as
// zero.
bool RoundsToZero(const Section& s, long double value)
{
    if (s.scientific)
        return value == 0;
    std::string ints, decs;
    RoundFixed(value, s.decPlaces, ints, decs);
    return ints.empty() && decs.find_first_not_of('0') == std::string::npos;
}

} // namespace

// Writes up to 15 significant digits in the shortest form, with no grouping. -0 returns "0" before
// the sign is checked.
std::string FloatToStr(long double value, const FormatSettings& settings)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    const Digits d = SignificantDigits(value, 15);
    if (d.digits.empty())
        return "0";
    std::string out = std::signbit(value) ? "-" : "";
    // Exponent form is used below 1E-5 and from 1E15 up: 1.5E20 gives "1.5E20" and 0.000001 gives
    // "1E-6", with no "+" and no padding.
    if (d.exponent < -5 || d.exponent >= 15) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += settings.DecimalSeparator;
            out.append(d.digits, 1);
        }
        out += 'E';
        out += std::to_string(d.exponent);
    } else if (d.exponent < 0) {
        out += '0';
        out += settings.DecimalSeparator;
        out.append(static_cast<std::size_t>(-d.exponent - 1), '0');
        out += d.digits;
    } else {
        // E.g. 1200 has digits "12" and exponent 3, so the four integer places are padded to
        // "1200".
        const auto intCount = static_cast<std::size_t>(d.exponent + 1);
        std::string ints = d.digits.substr(0, std::min(intCount, d.digits.size()));
        ints.resize(intCount, '0');
        out += ints;
        if (d.digits.size() > intCount) {
            out += settings.DecimalSeparator;
            out.append(d.digits, intCount);
        }
    }
    return out;
}

// Trims blanks, then copies the sign, digits, the settings' decimal separator (as '.') and any
// exponent into C form. At least one mantissa digit is needed on either side of the separator
// (".5" and "5." pass, "." fails), and an "e" must have digits. Thousands separators, hex and
// "INF"/"NAN" text all fail.
bool TryStrToFloat(std::string_view text, long double& value, const FormatSettings& settings)
{
    const std::string_view s = TrimBlanks(text);
    std::string c; // the number in the "C" form
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        c += s[i++];
    int mantissaDigits = 0;
    while (i < s.size() && IsDigit(s[i])) {
        c += s[i++];
        ++mantissaDigits;
    }
    if (i < s.size() && s[i] == settings.DecimalSeparator) {
        c += '.';
        ++i;
        while (i < s.size() && IsDigit(s[i])) {
            c += s[i++];
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        c += 'e';
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            c += s[i++];
        int expDigits = 0;
        while (i < s.size() && IsDigit(s[i])) {
            c += s[i++];
            ++expDigits;
        }
        if (expDigits == 0)
            return false;
    }
    // Anything left after the number fails the whole text.
    if (i != s.size())
        return false;
    // errno is cleared so that a range error can only come from this call.
    errno = 0;
    char* end = nullptr;
    const long double result = strtold_l(c.c_str(), &end, CLocale());
    // Overflow to infinity fails, as does a range error with a nonzero result. A value that
    // underflows to exactly 0 is accepted as 0.
    if (end != c.c_str() + c.size() || std::isinf(result) || (errno == ERANGE && result != 0))
        return false;
    value = result;
    return true;
}

bool TryStrToFloat(std::string_view text, double& value, const FormatSettings& settings)
{
    long double v;
    // A long double beyond double's largest finite value fails rather than becoming infinity.
    if (!TryStrToFloat(text, v, settings) || std::fabs(v) > std::numeric_limits<double>::max())
        return false;
    value = static_cast<double>(v);
    return true;
}

long double StrToFloat(std::string_view text, const FormatSettings& settings)
{
    long double v;
    if (!TryStrToFloat(text, v, settings))
        throw EConvertError(InvalidFloat(text));
    return v;
}

long double StrToFloatDef(std::string_view text, long double fallback, const FormatSettings& settings)
{
    long double v;
    return TryStrToFloat(text, v, settings) ? v : fallback;
}

namespace {

// "d,ddd" + "E" + exponent of rounded digits; with `plus` a "+" before a
// positive exponent, with `width` the mantissa padded with zeros to it.
std::string Scientific(const Digits& d, bool plus, std::size_t width, int exponentDigits,
                       const FormatSettings& settings)
{
    // Zero prints mantissa "0" and exponent 0. width pads the mantissa: 1500 with width 4 and 2
    // exponent digits gives "1.500E+03".
    std::string mantissa = d.digits.empty() ? "0" : d.digits;
    if (mantissa.size() < width)
        mantissa.resize(width, '0');
    std::string out(1, mantissa[0]);
    if (mantissa.size() > 1) {
        out += settings.DecimalSeparator;
        out.append(mantissa, 1);
    }
    out += 'E';
    const int exponent = d.digits.empty() ? 0 : d.exponent;
    if (exponent < 0)
        out += '-';
    else if (plus)
        out += '+';
    std::string number = std::to_string(std::abs(exponent));
    if (number.size() < static_cast<std::size_t>(exponentDigits))
        number.insert(0, static_cast<std::size_t>(exponentDigits) - number.size(), '0');
    return out + number;
}

// |value| already rounded to its significant digits, with `decimals` decimals,
// the integer part grouped by thousands when asked.
std::string Fixed(const Digits& d, int decimals, bool grouped, const FormatSettings& settings)
{
    // The value is rebuilt from the already rounded digits, so to_chars only adds the decimals.
    // E.g. digits "125" with exponent -1 give "0.125e0".
    long double rounded = 0;
    if (!d.digits.empty()) {
        const std::string c = "0." + d.digits + "e" + std::to_string(d.exponent + 1);
        rounded = std::strtold(c.c_str(), nullptr);
    }
    // FloatToStrF passes here only values under 10^18, with at most 22 decimals.
    char buf[512];
    const auto r = std::to_chars(buf, buf + sizeof buf, rounded, std::chars_format::fixed, decimals);
    std::string text(buf, static_cast<std::size_t>(r.ptr - buf));
    const std::size_t point = text.find('.');
    std::string ints = text.substr(0, point);
    std::string out;
    // A separator goes before a digit when the digits left, counting it, are a multiple of three:
    // "1234567" gives "1,234,567".
    for (std::size_t i = 0; i < ints.size(); ++i) {
        if (grouped && i > 0 && (ints.size() - i) % 3 == 0)
            out += settings.ThousandSeparator;
        out += ints[i];
    }
    // With 0 decimals to_chars writes no point, so no separator is written either.
    if (point != std::string::npos) {
        out += settings.DecimalSeparator;
        out.append(text, point + 1);
    }
    return out;
}

} // namespace

std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const FormatSettings& settings)
{
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value > 0 ? "INF" : "-INF";
    // digits sets the exponent width (0..4) for exponent forms and the decimals (0..18) for fixed
    // forms.
    precision = std::clamp(precision, 1, 18);
    const Digits d = SignificantDigits(value, precision);
    // Exact zero and -0 get no sign.
    const bool negative = std::signbit(value) && !d.digits.empty();
    const int exponentDigits = std::clamp(digits, 0, 4);
    // tooLong means more integer digits than precision: 123456 with precision 4 has digits "1235"
    // and exponent 5, so the fixed forms print "1.235E5".
    const bool tooLong = !d.digits.empty() && d.exponent >= precision;
    std::string out;
    switch (format) {
    case TFloatFormat::ffExponent:
        // ffExponent always shows precision digits in the mantissa and a signed exponent.
        out = Scientific(d, true, static_cast<std::size_t>(precision), exponentDigits, settings);
        break;
    case TFloatFormat::ffFixed:
    case TFloatFormat::ffNumber:
    case TFloatFormat::ffCurrency:
        if (tooLong) {
            out = Scientific(d, false, 0, 0, settings);
            break;
        }
        out = Fixed(d, std::clamp(digits, 0, 18), format != TFloatFormat::ffFixed, settings);
        // The sign, added at the end, goes before the currency string.
        if (format == TFloatFormat::ffCurrency)
            out = settings.CurrencyString + " " + out;
        // E.g. -0.001 with 2 decimals prints "0.00", without "-".
        if (negative && out.find_first_of("123456789") == std::string::npos)
            return out; // rounded to nothing: no sign
        break;
    case TFloatFormat::ffGeneral:
    default:
        if (d.digits.empty())
            return "0";
        // ffGeneral writes exactly as many decimals as the significant digits need: 0.125 gets 3
        // decimals, "0.125", and 1200 gets none.
        if (tooLong || d.exponent < -5)
            out = Scientific(d, false, 0, exponentDigits, settings);
        else
            out = Fixed(d, std::max(0, static_cast<int>(d.digits.size()) - d.exponent - 1), false,
                        settings);
        break;
    }
    return negative ? "-" + out : out;
}

// Takes up to three ';' sections, for positive, negative and zero values; an empty negative or
// zero section counts as absent. Non-finite values, an empty chosen section and values whose
// 18-digit rounding reaches 10^18 go to FloatToStr.
std::string FormatFloat(std::string_view format, long double value, const FormatSettings& settings)
{
    if (!std::isfinite(value))
        return FloatToStr(value, settings);
    const std::vector<std::string_view> sections = SplitSections(format);
    const bool hasNegative = sections.size() > 1 && !sections[1].empty();
    const bool hasZero = sections.size() > 2 && !sections[2].empty();
    const bool negative = value < 0;
    // A negative value uses the second section, whose own text carries any sign. When the first
    // section is used instead, a "-" is added in the last line.
    std::string_view chosen = negative && hasNegative ? sections[1] : sections[0];
    if (chosen.empty() || SignificantDigits(value, 18).exponent >= 18)
        return FloatToStr(value, settings);
    Section s = Analyse(chosen);
    // Without a zero section, the chosen section formats 0, even the negative one: -0.001 under
    // "0.00;(0.00)" gives "(0.00)".
    if (RoundsToZero(s, value)) {
        // A value that rounds to nothing is zero: the zero section, no sign.
        if (hasZero)
            s = Analyse(sections[2]);
        return FormatWith(s, 0, false, settings);
    }
    return FormatWith(s, value, negative && !hasNegative, settings);
}

std::string IntToStr(std::int64_t value)
{
    return std::to_string(value);
}

// Accepts decimal, "$FF" and "0xFF" forms over the full int64 range.
bool TryStrToInt64(std::string_view text, std::int64_t& value)
{
    return ParseInteger(text, true, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max(), value);
}

bool TryStrToInt(std::string_view text, int& value)
{
    std::int64_t v;
    if (!ParseInteger(text, true, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
        return false;
    value = static_cast<int>(v);
    return true;
}

// Works like TryStrToInt, except that "$" and "0x" prefixes fail.
bool TryStrToIntDecimal(std::string_view text, int& value)
{
    std::int64_t v;
    if (!ParseInteger(text, false, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
        return false;
    value = static_cast<int>(v);
    return true;
}

int StrToInt(std::string_view text)
{
    int v;
    if (!TryStrToInt(text, v))
        throw EConvertError(InvalidInteger(text));
    return v;
}

std::int64_t StrToInt64(std::string_view text)
{
    std::int64_t v;
    if (!TryStrToInt64(text, v))
        throw EConvertError(InvalidInteger(text));
    return v;
}

int StrToIntDef(std::string_view text, int fallback)
{
    int v;
    return TryStrToInt(text, v) ? v : fallback;
}

// Writes the bits in uppercase hex with at least one digit, so 0 gives "0". The result is padded
// with zeros to `digits` but never cut: 255 with 4 gives "00FF", 0xABC with 2 gives "ABC".
std::string IntToHexBits(std::uint64_t bits, int digits)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), kHex[bits & 0xF]);
        bits >>= 4;
    } while (bits != 0);
    if (static_cast<int>(out.size()) < digits)
        out.insert(0, static_cast<std::size_t>(digits) - out.size(), '0');
    return out;
}

} // namespace rtl
