// Typed dates and times with the Italian settings, their error texts, and
// FormatDateTime's specifiers.
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

namespace {
// Shared Italian settings for every test here. The cases below show their short date order is day,
// month, year, with '/' between date parts and ':' between time parts.
const FormatSettings& It = FormatSettings::Italian();

// Takes the year from the machine clock when the test runs, so the expected values of the
// year-dependent cases follow the current date instead of being fixed.
int ThisYear()
{
    int y, m, d;
    DecodeDate(Now(), y, m, d);
    return y;
}
} // namespace

TEST(DateText, ReadsDatesInTheShortDateOrder)
{
    struct Case { const char* text; int y, m, d; };
    // Single-digit parts, blanks around any part and one trailing separator are all accepted. A
    // year written with four digits, as in "0011", is taken as it stands (year 11) and is not
    // moved into the two-digit window.
    const Case cases[] = {
        {"31/12/2011", 2011, 12, 31}, {"1/2/2024", 2024, 2, 1}, {" 29 / 02 / 2024 ", 2024, 2, 29},
        {"31/12/2011/", 2011, 12, 31}, {"05/06/0011", 11, 6, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StrToDate(c.text, It), EncodeDate(c.y, c.m, c.d)) << c.text;
    // The invariant settings read the parts as year, month, day.
    EXPECT_EQ(StrToDate("2011/12/31", FormatSettings::Invariant()), EncodeDate(2011, 12, 31));
    // Only ShortDateFormat changes, and that alone switches the order in which the parts are read.
    FormatSettings us = It;
    us.ShortDateFormat = "mm/dd/yyyy";
    EXPECT_EQ(StrToDate("12/31/2011", us), EncodeDate(2011, 12, 31));
}

TEST(DateText, MissingAndTwoDigitYears)
{
    const int year = ThisYear();
    // With no year given, the current year is used; "3/4" is day 3 of April.
    EXPECT_EQ(StrToDate("3/4", It), EncodeDate(year, 4, 3));
    // Two digits: within 50 years before now and 49 after.
    const int base = year - 50;
    for (int yy : {0, 11, 49, 50, 99}) {
        // The window runs from base up to 99 years later. With the year 2025, base is 1975: yy 11
        // gives 1911, which is below 1975, so 2011; yy 50 gives 1950, so 2050; yy 99 stays 1999.
        int expected = base / 100 * 100 + yy;
        if (expected < base)
            expected += 100;
        EXPECT_EQ(StrToDate("1/1/" + std::to_string(yy), It), EncodeDate(expected, 1, 1)) << yy;
    }
    FormatSettings noWindow = It;
    // A window of 0 puts every two-digit year in the current century, so "11" becomes 2011 in
    // 2025.
    noWindow.TwoDigitYearCenturyWindow = 0;
    EXPECT_EQ(StrToDate("1/1/11", noWindow), EncodeDate(year / 100 * 100 + 11, 1, 1));
}

TEST(DateText, BadDatesRaiseTheClassLibraryText)
{
    // The list covers an impossible day, empty and blank input, trailing text, the wrong
    // separator, too few parts, letters, a zero day, month 13, 29 February in a non-leap year, a
    // five-digit year and an empty middle part.
    for (const char* bad : {"31/02/2011", "", "  ", "31/12/2011 x", "31-12-2011", "31", "a/b/c",
                            "0/1/2011", "1/13/2011", "29/02/2023", "31/12/10000", "1//2011"}) {
        TDateTime v;
        // The Try form reports the same rejections by returning false instead of throwing.
        EXPECT_FALSE(TryStrToDate(bad, v, It)) << bad;
        try {
            StrToDate(bad, It);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            // The message quotes the input exactly as given, blanks included.
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid date");
        }
    }
}

TEST(DateText, ReadsTimesWithColonOrDot)
{
    struct Case { const char* text; int h, n, s, z; };
    // Hour and minute may be split by ':' or '.', and an hour may stand alone. Digits after the
    // comma are a fraction of a second, so ",5" is 500 ms. AM and PM are read in either case, and
    // 12 am is hour 0.
    const Case cases[] = {
        {"23:59", 23, 59, 0, 0}, {"0:00", 0, 0, 0, 0}, {"12.30", 12, 30, 0, 0}, {"8", 8, 0, 0, 0},
        {"08:05:09", 8, 5, 9, 0}, {"10.20.30", 10, 20, 30, 0}, {" 7:15 ", 7, 15, 0, 0},
        {"12:00:01,5", 12, 0, 1, 500}, {"1:30 PM", 13, 30, 0, 0}, {"12:10 am", 0, 10, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StrToTime(c.text, It), EncodeTime(c.h, c.n, c.s, c.z)) << c.text;
    // Rejected: hour 24, minute or second 60, a trailing separator, trailing text, an hour outside
    // 1 to 12 with AM/PM, four fraction digits and a sign.
    for (const char* bad : {"24:00", "12:60", "12:00:60", "", "12:", "12:30 x", "13:00 PM", "0:10 AM",
                            "ab", "12:00:00,1234", "-1:00"}) {
        try {
            StrToTime(bad, It);
            ADD_FAILURE() << bad;
        } catch (const EConvertError& e) {
            EXPECT_EQ(std::string(e.what()), "'" + std::string(bad) + "' is not a valid time");
        }
    }
}

TEST(DateText, DateAndTimeTogether)
{
    EXPECT_DOUBLE_EQ(StrToDateTime("31/12/2011 13:45:30", It),
                     EncodeDate(2011, 12, 31) + EncodeTime(13, 45, 30, 0));
    EXPECT_DOUBLE_EQ(StrToDateTime("31/12/2011", It), EncodeDate(2011, 12, 31));
    // A time alone gives date part 0.
    EXPECT_DOUBLE_EQ(StrToDateTime("13.45", It), EncodeTime(13, 45, 0, 0));
    // Day -1 plus 06:00 gives -1.25, not -0.75, so for a date before day 0 the time moves away
    // from zero.
    EXPECT_DOUBLE_EQ(StrToDateTime("29/12/1899 06:00", It), -1.25);
    try {
        StrToDateTime("31/12/2011 25:00", It);
        FAIL();
    } catch (const EConvertError& e) {
        // A combined value that fails gets its own wording, "date and time".
        EXPECT_STREQ(e.what(), "'31/12/2011 25:00' is not a valid date and time");
    }
}

TEST(DateText, FormatDateTimeSpecifiers)
{
    // One value whose every field differs from the others in width, so each specifier's padding
    // shows in the cases.
    const TDateTime v = EncodeDate(2024, 2, 29) + EncodeTime(14, 5, 9, 7); // a Thursday
    struct Case { const char* format; const char* text; };
    const Case cases[] = {
        {"dd/mm/yyyy", "29/02/2024"}, {"d/m/yy", "29/2/24"}, {"yyyymmdd", "20240229"},
        {"hh:nn:ss.zzz", "14:05:09.007"}, {"h:n:s z", "14:5:9 7"},
        {"hh:mm", "14:05"},                         // m right after an hour is the minute
        {"hh:nn dd/mm", "14:05 29/02"},
        {"ddd dddd", "gio gioved\xC3\xAC"}, {"mmm mmmm", "feb febbraio"},
        {"ddddd", "29/02/2024"}, {"dddddd", "gioved\xC3\xAC 29 febbraio 2024"},
        {"t", "14:05"}, {"tt", "14:05:09"}, {"c", "29/02/2024 14:05:09"},
        {"\"Oggi: \"dd 'mm' yyyy", "Oggi: 29 mm 2024"},
        {"h:nn am/pm", "2:05 pm"}, {"h:nn AM/PM", "2:05 PM"}, {"hh a/p", "02 p"},
        {"hh \"am/pm\"", "14 am/pm"},              // a quoted am/pm keeps the 24 hours
        {"DD-MM-YYYY", "29-02-2024"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDateTime(c.format, v, It), c.text) << c.format;
    // The '/' and ':' in a format are not copied as they are. They stand for the settings'
    // DateSeparator and TimeSeparator.
    FormatSettings dotted = It;
    dotted.DateSeparator = '.';
    dotted.TimeSeparator = '.';
    EXPECT_EQ(FormatDateTime("dd/mm hh:nn", v, dotted), "29.02 14.05");
}

TEST(DateText, DateTimeToStrAndBack)
{
    const TDateTime day = EncodeDate(2011, 1, 5);
    // The short date form pads the day and month to two digits.
    EXPECT_EQ(DateToStr(day, It), "05/01/2011");
    // A value whose time part is zero is written without a time.
    EXPECT_EQ(DateTimeToStr(day, It), "05/01/2011");
    EXPECT_EQ(DateTimeToStr(day + EncodeTime(9, 0, 0, 0), It), "05/01/2011 09:00:00");
    // Milliseconds are dropped, not rounded: .999 stays at second 59.
    EXPECT_EQ(TimeToStr(EncodeTime(23, 59, 59, 999), It), "23:59:59");
    // The round trip also holds at both ends of the calendar and for day -1, which is 1899-12-29.
    for (TDateTime v : {day, EncodeDate(1, 1, 1), EncodeDate(9999, 12, 31), -1.0})
        EXPECT_EQ(StrToDate(DateToStr(v, It), It), v);
}
