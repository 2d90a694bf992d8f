// TDateTime calendar: known day numbers, dates before 1899-12-30, the
// millisecond carry into the next day, leap years and the time stamp form.
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace rtl;

// Day 0 is 1899-12-30. 1900 has no 29 February, so 1900-03-01 is day 61, and the range runs from
// year 1 (-693593) to 9999-12-31 (2958465).
TEST(DateTime, KnownDayNumbersEncodeAndDecode)
{
    struct Case { int y, m, d; double serial; };
    const Case cases[] = {
        {1899, 12, 30, 0}, {1899, 12, 29, -1}, {1900, 1, 1, 2}, {1900, 3, 1, 61},
        {2000, 1, 1, 36526}, {2000, 2, 29, 36585}, {2024, 2, 29, 45351},
        {1, 1, 1, -693593}, {9999, 12, 31, 2958465},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        int y, m, d;
        // A time of 0.75 is added so that decoding is shown to ignore the time part, negative days
        // included.
        DecodeDate(ComposeDateTime(c.serial, 0.75), y, m, d);
        EXPECT_EQ(y, c.y);
        EXPECT_EQ(m, c.m);
        EXPECT_EQ(d, c.d);
    }
}

TEST(DateTime, InvalidPartsRaiseTheEncodeErrors)
{
    // Invalid parts: 29 February in a non-leap year, months 13 and 0, years 0 and 10000, 31 April
    // and day 0.
    for (auto [y, m, d] : {std::tuple{2023, 2, 29}, {2011, 13, 1}, {2011, 0, 1}, {0, 1, 1},
                           {10000, 1, 1}, {2011, 4, 31}, {2011, 1, 0}}) {
        TDateTime v;
        EXPECT_FALSE(TryEncodeDate(y, m, d, v));
        try {
            EncodeDate(y, m, d);
            ADD_FAILURE() << y << "-" << m << "-" << d;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), "Invalid argument to date encode");
        }
    }
    // EncodeTime takes hours 0 to 23, minutes 0 to 59 and milliseconds 0 to 999, and throws
    // outside these ranges.
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(12, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(12, 0, 0, 1000), EConvertError);
    // Eighteen hours are three quarters of a day.
    EXPECT_DOUBLE_EQ(EncodeTime(18, 0, 0, 0), 0.75);
}

TEST(DateTime, TimeDecodesToTheMillisecondWithCarry)
{
    int h, n, s, z;
    DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, z);
    EXPECT_EQ((std::array{h, n, s, z}), (std::array{23, 59, 59, 999}));
    // A hair below midnight rounds to the next day at 00:00.
    int y, m, d;
    // 0.9999999999 of a day is about 86399999.99 ms. That rounds to 86400000, a whole day, so the
    // carry moves the date to 2012-01-01 as well.
    DecodeDateTime(EncodeDate(2011, 12, 31) + 0.9999999999, y, m, d, h, n, s, z);
    EXPECT_EQ((std::array{y, m, d, h, n, s, z}), (std::array{2012, 1, 1, 0, 0, 0, 0}));
}

TEST(DateTime, DatesBeforeTheEpochKeepAPositiveTime)
{
    const TDateTime v = ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0));
    EXPECT_DOUBLE_EQ(v, -1.25);
    int y, m, d, h, n, s, z;
    DecodeDateTime(v, y, m, d, h, n, s, z);
    EXPECT_EQ((std::array{y, m, d, h}), (std::array{1899, 12, 29, 6}));
    // TimeOf gives the positive fraction 0.25 and DateOf the integer part -1, not the floor -2.
    EXPECT_DOUBLE_EQ(TimeOf(v), 0.25);
    EXPECT_DOUBLE_EQ(DateOf(v), -1);
}

TEST(DateTime, CalendarFacts)
{
    EXPECT_TRUE(IsLeapYear(2000));
    EXPECT_TRUE(IsLeapYear(2024));
    EXPECT_FALSE(IsLeapYear(1900));
    EXPECT_FALSE(IsLeapYear(2023));
    EXPECT_EQ(DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(DaysInAMonth(2100, 2), 28);
    EXPECT_EQ(DaysInAMonth(2011, 4), 30);
    EXPECT_EQ(DaysInMonth(EncodeDate(2011, 12, 5)), 31);
    // Days of the week are numbered from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(DayOfWeek(0), 7);                          // 1899-12-30, a Saturday
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 2, 29)), 5);    // a Thursday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 24)), 1);   // a Sunday
    int y, m, d;
    // Day 1e9 lies past 9999-12-31, and DecodeDate gives all zeros instead of throwing.
    DecodeDate(1e9, y, m, d);
    EXPECT_EQ((std::array{y, m, d}), (std::array{0, 0, 0}));
}

TEST(DateTime, TimeStampFormRoundTrips)
{
    struct Case { TDateTime value; std::int32_t date, time; };
    // Date is DateDelta plus the day number, and Time is milliseconds since midnight. Day -1.25
    // gives DateDelta - 1 and 6 h. 2011-12-31 is day 40908, and 13:45:30.250 is 46800000 + 2700000
    // + 30000 + 250 = 49530250 ms.
    const Case cases[] = {
        {0, DateDelta, 0},
        {-1.25, DateDelta - 1, 6 * 3600000},
        {EncodeDate(2011, 12, 31) + EncodeTime(13, 45, 30, 250), DateDelta + 40908, 49530250},
    };
    for (const Case& c : cases) {
        const TTimeStamp ts = DateTimeToTimeStamp(c.value);
        EXPECT_EQ(ts.Date, c.date) << c.value;
        EXPECT_EQ(ts.Time, c.time) << c.value;
        EXPECT_DOUBLE_EQ(TimeStampToDateTime(ts), c.value);
        // The same stamp is also carried through a single millisecond count and back.
        const TTimeStamp back = MSecsToTimeStamp(TimeStampToMSecs(ts));
        EXPECT_EQ(back.Date, ts.Date);
        EXPECT_EQ(back.Time, ts.Time);
    }
}

TEST(DateTime, TimeStampRefusesADayItCannotHold)
{
    // The farthest day the stamp can still hold goes through; past it, and
    // values that are no day at all, are refused instead of wrapping.
    const double farthest = static_cast<double>(INT32_MAX - DateDelta);
    // The largest day that fits maps exactly onto INT32_MAX.
    EXPECT_EQ(DateTimeToTimeStamp(farthest).Date, INT32_MAX);
    // The negative side accepts the same distance below DateDelta.
    EXPECT_EQ(DateTimeToTimeStamp(-farthest).Date, DateDelta - (INT32_MAX - DateDelta));
    // One day past either end, NaN and infinities all throw instead of wrapping the 32-bit field.
    for (const double bad : {farthest + 1, -farthest - 1, -1e300, std::nan(""), HUGE_VAL})
        EXPECT_THROW(DateTimeToTimeStamp(bad), EConvertError) << bad;
    try {
        DateTimeToTimeStamp(1e300);
        ADD_FAILURE() << "1e300 was accepted";
    } catch (const EConvertError& e) {
        // The value is shown in exponent form in the message.
        EXPECT_STREQ(e.what(), "'1e+300' is not a valid date and time");
    }
}

TEST(DateTime, NowIsTodayPlusTheTime)
{
    const TDateTime now = Now();
    EXPECT_GT(now, EncodeDate(2024, 1, 1));
    // Date() is today's date part, so the difference from Now() is the time of day, within [0, 1).
    EXPECT_GE(now - Date(), 0);
    EXPECT_LT(now - Date(), 1.0);
}
