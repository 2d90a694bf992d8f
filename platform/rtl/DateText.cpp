// Date and time text: the scanner that reads typed dates and times, and the
// FormatDateTime writer.
#include "platform/rtl/DateText.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FormatQuotes.h"

#include <cctype>
#include <cmath>

namespace rtl {

namespace {

enum class DateOrder { DMY, MDY, YMD };

// The first d, m or y letter, in any case, decides: "mm/dd/yyyy" gives MDY and "yyyy-mm-dd" gives
// YMD. A format with none of these letters falls back to DMY.
DateOrder OrderOf(std::string_view shortDateFormat)
{
    for (char c : shortDateFormat) {
        switch (std::tolower(static_cast<unsigned char>(c))) {
        case 'd': return DateOrder::DMY;
        case 'm': return DateOrder::MDY;
        case 'y': return DateOrder::YMD;
        default: break;
        }
    }
    return DateOrder::DMY;
}

// Reads a view from left to right, and every read skips spaces and tabs first. Char and Text
// restore the position when they fail; Number does not, so a failed Number leaves any blanks
// consumed. The viewed text must outlive the scanner.
class Scanner {
public:
    explicit Scanner(std::string_view s) : s_(s) {}

    bool AtEnd() const { return pos_ >= s_.size(); }
    std::size_t Pos() const { return pos_; }
    void Rewind(std::size_t pos) { pos_ = pos; }

    void Blanks()
    {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t'))
            ++pos_;
    }

    // Blanks, then a number of up to 9 digits; `length` is its digit count.
    bool Number(int& value, int& length)
    {
        Blanks();
        value = 0;
        length = 0;
        while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
            // A tenth digit fails the whole number, which keeps value within int (at most
            // 999999999).
            if (length == 9)
                return false;
            value = value * 10 + (s_[pos_] - '0');
            ++length;
            ++pos_;
        }
        // Finding no digit at all is also a failure.
        return length > 0;
    }

    // Blanks, then one of the given characters.
    bool Char(char a, char b = '\0')
    {
        const std::size_t start = pos_;
        Blanks();
        // A b of '\0' stands for no second character.
        if (pos_ < s_.size() && (s_[pos_] == a || (b != '\0' && s_[pos_] == b))) {
            ++pos_;
            return true;
        }
        // Restoring start gives back the skipped blanks too, so a failed optional separator
        // consumes nothing.
        pos_ = start;
        return false;
    }

    // Blanks, then the text without regard to case.
    bool Text(std::string_view text)
    {
        // An empty text never matches, so an empty AM or PM string in the settings cannot match
        // every input.
        if (text.empty())
            return false;
        const std::size_t start = pos_;
        Blanks();
        // Blanks leaves pos_ at most s_.size(), so this subtraction cannot wrap.
        if (s_.size() - pos_ >= text.size()) {
            bool same = true;
            for (std::size_t i = 0; i < text.size() && same; ++i)
                same = std::toupper(static_cast<unsigned char>(s_[pos_ + i])) ==
                       std::toupper(static_cast<unsigned char>(text[i]));
            if (same) {
                pos_ += text.size();
                return true;
            }
        }
        pos_ = start;
        return false;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

// The year of the local clock, read again on each call.
int CurrentYear()
{
    int y, m, d;
    DecodeDate(Now(), y, m, d);
    return y;
}

bool ScanDate(Scanner& in, TDateTime& value, const FormatSettings& fs)
{
    int n1, l1, n2, l2, n3 = 0, l3 = 0;
    // At least two numbers joined by the date separator are needed, so a lone number is never read
    // as a date.
    if (!(in.Number(n1, l1) && in.Char(fs.DateSeparator) && in.Number(n2, l2)))
        return false;
    const DateOrder order = OrderOf(fs.ShortDateFormat);
    int y, m, d;
    // With a third number, the order of the short date format places the year. With only two, the
    // year is the current one.
    if (in.Char(fs.DateSeparator)) {
        if (!in.Number(n3, l3))
            return false;
        int yearLength;
        switch (order) {
        case DateOrder::MDY: y = n3; yearLength = l3; m = n1; d = n2; break;
        case DateOrder::YMD: y = n1; yearLength = l1; m = n2; d = n3; break;
        default: y = n3; yearLength = l3; m = n2; d = n1; break;
        }
        // A year written with one or two digits is moved into the century window. With current
        // year 2024 and window 50, base is 1974: 30 becomes 1930, which is below base and so
        // becomes 2030, while 80 becomes 1980. A window of 0 only adds the current century, so 30
        // becomes 2030.
        if (yearLength <= 2) {
            const int base = CurrentYear() - fs.TwoDigitYearCenturyWindow;
            y += base / 100 * 100;
            if (fs.TwoDigitYearCenturyWindow > 0 && y < base)
                y += 100;
        }
    } else {
        y = CurrentYear();
        // Without a year, only DMY takes the day first; MDY and YMD both read the month and then
        // the day.
        if (order == DateOrder::DMY) {
            d = n1; m = n2;
        } else {
            m = n1; d = n2;
        }
    }
    in.Char(fs.DateSeparator); // a closing separator is allowed
    in.Blanks();
    // TryEncodeDate rejects impossible dates such as 31/02, as well as years outside 1 to 9999.
    return TryEncodeDate(y, m, d, value);
}

// The settings' word is tried before the plain English one, and AM before PM. baseHour becomes 0
// or 12, and is left alone when nothing matches.
bool ScanAmPm(Scanner& in, const FormatSettings& fs, int& baseHour)
{
    if (in.Text(fs.TimeAMString) || in.Text("AM"))
        baseHour = 0;
    else if (in.Text(fs.TimePMString) || in.Text("PM"))
        baseHour = 12;
    else
        return false;
    return true;
}

bool ScanTime(Scanner& in, TDateTime& value, const FormatSettings& fs)
{
    // -1 marks that no AM/PM marker has been seen. The marker may come before the hour or after
    // the last number.
    int baseHour = -1;
    ScanAmPm(in, fs, baseHour);
    int hour, min = 0, sec = 0, msec = 0, length;
    if (!in.Number(hour, length))
        return false;
    // Minutes and seconds may follow either the time separator or a dot. Each part is optional, so
    // "14" alone reads as 14:00:00.
    if (in.Char(fs.TimeSeparator, '.')) {
        if (!in.Number(min, length))
            return false;
        if (in.Char(fs.TimeSeparator, '.')) {
            if (!in.Number(sec, length))
                return false;
            if (in.Char(fs.DecimalSeparator)) {
                // Digits after the seconds are a fraction of a second.
                if (!in.Number(msec, length) || length > 3)
                    return false;
                // Scales the fraction to milliseconds: "5" is 500, "05" is 50 and "123" is 123.
                for (; length < 3; ++length)
                    msec *= 10;
            }
        }
    }
    if (baseHour < 0)
        ScanAmPm(in, fs, baseHour);
    if (baseHour >= 0) {
        // With AM/PM the hour must be 1 to 12. 12 maps to 0 first, so 12 AM is 0, 12 PM is 12 and
        // 3 PM is 15.
        if (hour == 0 || hour > 12)
            return false;
        if (hour == 12)
            hour = 0;
        hour += baseHour;
    }
    in.Blanks();
    // TryEncodeTime rejects parts out of range, such as 24:00 or 10:60.
    return TryEncodeTime(hour, min, sec, msec, value);
}

// Wraps the text in single quotes for the error messages; quotes inside the text are not doubled.
std::string Quoted(std::string_view text)
{
    return "'" + std::string(text) + "'";
}

// --- FormatDateTime ------------------------------------------------------------

struct Parts {
    // The decoded fields of one value. weekDay is 1 for Sunday, and every field is 0 when the
    // value lies outside the calendar.
    int year, month, day, hour, min, sec, msec, weekDay;
};

// Pads with leading zeros up to width but never cuts digits: 7 with width 2 is "07", and 2024 with
// width 2 stays "2024".
void AppendNumber(std::string& out, int value, int width)
{
    std::string digits = std::to_string(value);
    if (static_cast<int>(digits.size()) < width)
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

// Compares the lowered characters of s with what as given, so what must be written in lower case.
// pos must not exceed s.size().
bool StartsWithNoCase(std::string_view s, std::size_t pos, std::string_view what)
{
    if (s.size() - pos < what.size())
        return false;
    for (std::size_t i = 0; i < what.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(s[pos + i])) != what[i])
            return false;
    }
    return true;
}

// Decides once per format whether h and hh print a 12-hour clock. Any am/pm, a/p or ampm, in any
// case, that the quote tracker reports as format text switches it on.
bool UsesTwelveHours(std::string_view format)
{
    FormatQuotes quotes;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (quotes.Next(format[i]) == FormatPart::Format &&
            (StartsWithNoCase(format, i, "am/pm") || StartsWithNoCase(format, i, "a/p") ||
             StartsWithNoCase(format, i, "ampm")))
            return true;
    }
    return false;
}

void AppendFormat(std::string& out, std::string_view format, const Parts& p,
                  const FormatSettings& fs, int depth)
{
    // Nested formats (ddddd, dddddd, t, tt, c) recurse. Stopping past depth 2 bounds a settings
    // format that names itself or another nested format.
    if (depth > 2)
        return;
    // Each nested format makes this check on its own, so "c" uses the 12-hour clock only if
    // LongTimeFormat itself holds an AM/PM marker.
    const bool twelve = UsesTwelveHours(format);
    char lastToken = ' ';
    std::size_t i = 0;
    while (i < format.size()) {
        const char start = format[i];
        char token = static_cast<char>(std::toupper(static_cast<unsigned char>(start)));
        if (token >= 'A' && token <= 'Z') {
            // An m right after an h, with only non-letters between them, prints minutes: in
            // "hh:mm", lastToken is still H at the m. Any other letter in between, even a d,
            // resets it.
            if (token == 'M' && lastToken == 'H')
                token = 'N';
            lastToken = token;
        }
        std::size_t count = 1;
        // Extends count over the run of the same letter in any case, so "mMm" is a run of three.
        auto repeats = [&] {
            while (i + count < format.size() &&
                   std::toupper(static_cast<unsigned char>(format[i + count])) ==
                       std::toupper(static_cast<unsigned char>(start)))
                ++count;
        };
        switch (token) {
        case '"':
        case '\'': {
            // Copies up to the next quote of the same kind; an unclosed quote copies the rest of
            // the format. The continue skips the i += count below.
            const std::size_t close = format.find(start, i + 1);
            const std::size_t end = close == std::string_view::npos ? format.size() : close;
            out.append(format.substr(i + 1, end - i - 1));
            i = end == format.size() ? end : end + 1;
            continue;
        }
        case 'Y':
            repeats();
            // Two or fewer y print the year modulo 100 in two digits; three or more print at least
            // four digits.
            if (count <= 2)
                AppendNumber(out, p.year % 100, 2);
            else
                AppendNumber(out, p.year, 4);
            break;
        case 'M':
            repeats();
            // m and mm give the number padded to the run length, mmm gives the short name, and
            // four or more give the long name. Month 0, from a value that cannot be decoded,
            // prints nothing.
            if (count <= 2)
                AppendNumber(out, p.month, static_cast<int>(count));
            else if (p.month >= 1)
                out += count == 3 ? fs.ShortMonthNames[static_cast<std::size_t>(p.month - 1)]
                                  : fs.LongMonthNames[static_cast<std::size_t>(p.month - 1)];
            break;
        case 'D':
            repeats();
            // Runs of five, or of six or more, switch to the settings' date formats. A weekDay of
            // 0 prints no name.
            if (count <= 2)
                AppendNumber(out, p.day, static_cast<int>(count));
            else if (count == 3 && p.weekDay >= 1)
                out += fs.ShortDayNames[static_cast<std::size_t>(p.weekDay - 1)];
            else if (count == 4 && p.weekDay >= 1)
                out += fs.LongDayNames[static_cast<std::size_t>(p.weekDay - 1)];
            else if (count == 5)
                AppendFormat(out, fs.ShortDateFormat, p, fs, depth + 1);
            else if (count >= 6)
                AppendFormat(out, fs.LongDateFormat, p, fs, depth + 1);
            break;
        case 'H': {
            repeats();
            int hour = p.hour;
            // On the 12-hour clock, hour 0 becomes 12 and hour 13 becomes 1.
            if (twelve) {
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            AppendNumber(out, hour, count == 1 ? 1 : 2);
            break;
        }
        case 'N':
            repeats();
            AppendNumber(out, p.min, count == 1 ? 1 : 2);
            break;
        case 'S':
            repeats();
            AppendNumber(out, p.sec, count == 1 ? 1 : 2);
            break;
        case 'Z':
            repeats();
            // A single z gives the bare milliseconds, and zz or more give three digits: 5 ms
            // prints as "5" or "005".
            AppendNumber(out, p.msec, count == 1 ? 1 : 3);
            break;
        case 'T':
            repeats();
            AppendFormat(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
            break;
        case 'C':
            // c never extends into a run, so "cc" prints the whole date and time twice. The time
            // follows only when it is not exactly midnight.
            AppendFormat(out, fs.ShortDateFormat, p, fs, depth + 1);
            if (p.hour != 0 || p.min != 0 || p.sec != 0 || p.msec != 0) {
                out += ' ';
                AppendFormat(out, fs.LongTimeFormat, p, fs, depth + 1);
            }
            break;
        case 'A': {
            const bool pm = p.hour >= 12;
            // The case of each letter of am or pm follows the format: "AM/pm" writes "AM" before
            // noon and "pm" from noon on.
            if (StartsWithNoCase(format, i, "am/pm")) {
                const char* word = pm ? "pm" : "am";
                const std::size_t at = pm ? 3 : 0; // case as written in the format
                for (int k = 0; k < 2; ++k) {
                    const bool upper = std::isupper(static_cast<unsigned char>(format[i + at + static_cast<std::size_t>(k)]));
                    out += upper ? static_cast<char>(std::toupper(word[k])) : word[k];
                }
                count = 5;
            } else if (StartsWithNoCase(format, i, "a/p")) {
                // a/p copies the character at the a or the p as it is written, so "A/p" gives "A"
                // or "p".
                const char c = format[i + (pm ? 2 : 0)];
                out += c;
                count = 3;
            } else if (StartsWithNoCase(format, i, "ampm")) {
                out += pm ? fs.TimePMString : fs.TimeAMString;
                count = 4;
            } else {
                // An a that starts none of the markers is copied as it stands.
                out += start;
            }
            break;
        }
        case '/':
            out += fs.DateSeparator;
            break;
        case ':':
            out += fs.TimeSeparator;
            break;
        default:
            out += start;
            break;
        }
        i += count;
    }
}

} // namespace

// Only a date that fills the whole text is accepted, so trailing words fail. value changes only on
// success.
bool TryStrToDate(std::string_view text, TDateTime& value, const FormatSettings& settings)
{
    Scanner in(text);
    TDateTime result;
    if (!ScanDate(in, result, settings) || !in.AtEnd())
        return false;
    value = result;
    return true;
}

TDateTime StrToDate(std::string_view text, const FormatSettings& settings)
{
    TDateTime value;
    if (!TryStrToDate(text, value, settings))
        throw EConvertError(Quoted(text) + " is not a valid date");
    return value;
}

bool TryStrToTime(std::string_view text, TDateTime& value, const FormatSettings& settings)
{
    Scanner in(text);
    TDateTime result;
    if (!ScanTime(in, result, settings) || !in.AtEnd())
        return false;
    value = result;
    return true;
}

TDateTime StrToTime(std::string_view text, const FormatSettings& settings)
{
    TDateTime value;
    if (!TryStrToTime(text, value, settings))
        throw EConvertError(Quoted(text) + " is not a valid time");
    return value;
}

bool TryStrToDateTime(std::string_view text, TDateTime& value, const FormatSettings& settings)
{
    Scanner in(text);
    TDateTime date, time = 0;
    // A date alone gives midnight, since time starts at 0; a date followed by a time must fill the
    // text between them. If either fails, the whole text is read again from its start as a time
    // alone, so "14:30" gives 14:30 on day 0.
    if (ScanDate(in, date, settings) && (in.AtEnd() || (ScanTime(in, time, settings) && in.AtEnd()))) {
        value = ComposeDateTime(date, time);
        return true;
    }
    return TryStrToTime(text, value, settings);
}

TDateTime StrToDateTime(std::string_view text, const FormatSettings& settings)
{
    TDateTime value;
    if (!TryStrToDateTime(text, value, settings))
        throw EConvertError(Quoted(text) + " is not a valid date and time");
    return value;
}

std::string FormatDateTime(std::string_view format, TDateTime value, const FormatSettings& settings)
{
    Parts p{};
    // A value outside the calendar decodes to all zeros, and DayOfWeek then gives 0, which the
    // specifiers treat as having no month or day name.
    DecodeDateTime(value, p.year, p.month, p.day, p.hour, p.min, p.sec, p.msec);
    p.weekDay = DayOfWeek(value);
    std::string out;
    // An empty format means "c": the short date, then the long time unless the time is midnight.
    AppendFormat(out, format.empty() ? std::string_view("c") : format, p, settings, 0);
    return out;
}

std::string DateToStr(TDateTime value, const FormatSettings& settings)
{
    // Five d select the settings' ShortDateFormat.
    return FormatDateTime("ddddd", value, settings);
}

std::string TimeToStr(TDateTime value, const FormatSettings& settings)
{
    // tt selects the settings' LongTimeFormat.
    return FormatDateTime("tt", value, settings);
}

std::string DateTimeToStr(TDateTime value, const FormatSettings& settings)
{
    return FormatDateTime("c", value, settings);
}

} // namespace rtl
