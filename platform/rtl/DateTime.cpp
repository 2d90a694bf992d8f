// Calendar arithmetic for TDateTime on the proleptic Gregorian calendar.
#include "platform/rtl/DateTime.h"

#include "platform/rtl/Exceptions.h"

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace rtl {

namespace {

// Days from 1970-01-01 to a civil date (any proleptic Gregorian date).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // Treats January and February as months 13 and 14 of the year before, so the leap day falls at
    // the end of the shifted year. An era is a 400-year cycle of 146097 days, rounded toward minus
    // infinity for negative years. 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe
    // 135080, and 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& year, int& month, int& day)
{
    // The inverse of DaysFromCivil. It shifts to a March-based count, finds the 400-year era, the
    // year within it and the day of that year, then the month with March as 0. mp values 10 and 11
    // become January and February of the following year.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

// Days from 1899-12-30 to 1970-01-01, joining the TDateTime day count to the 1970-based civil
// count.
constexpr std::int64_t kUnixEpochSerial = 25569; // 1970-01-01 as a day number
constexpr double kFirstDay = -693593.0;           // 0001-01-01
constexpr double kLastDay = 2958466.0;            // 10000-01-01

// Day number and milliseconds of a value, the milliseconds rounded and carried
// into the day. Returns false outside the calendar.
bool Split(TDateTime value, std::int64_t& days, std::int64_t& msecs)
{
    // The range check runs before truncation, because values just below kFirstDay truncate toward
    // zero onto it. The day range is therefore checked again after the carry. NaN and the
    // infinities fail isfinite.
    if (!std::isfinite(value) || value < kFirstDay - 1 || value >= kLastDay)
        return false;
    const double whole = std::trunc(value);
    days = static_cast<std::int64_t>(whole);
    // The fraction is taken as an absolute value, so negative dates still yield a positive time of
    // day, as -1.25 yields 6 hours.
    msecs = static_cast<std::int64_t>(std::nearbyint(std::fabs(value - whole) * MSecsPerDay));
    // A fraction that rounds to a full day, such as 0.9999999999, resets msecs to 0 and increments
    // days, keeping msecs within 0 to 86399999.
    if (msecs >= MSecsPerDay) {
        msecs -= MSecsPerDay;
        ++days;
    }
    return days >= static_cast<std::int64_t>(kFirstDay) && days < static_cast<std::int64_t>(kLastDay);
}

} // namespace

bool IsLeapYear(int year)
{
    // Gregorian rule: 1900 is not a leap year, but 2000 is.
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month)
{
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DaysInMonth(TDateTime value)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    return DaysInAMonth(y, m);
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInAMonth(year, month))
        return false;
    // 1899-12-30 is day -25569 counted from 1970, so it encodes as 0, and 1970-01-01 encodes as
    // 25569.
    result = static_cast<double>(DaysFromCivil(year, static_cast<unsigned>(month),
                                               static_cast<unsigned>(day)) + kUnixEpochSerial);
    return true;
}

TDateTime EncodeDate(int year, int month, int day)
{
    TDateTime result;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError("Invalid argument to date encode");
    return result;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result)
{
    if (hour < 0 || hour >= HoursPerDay || min < 0 || min >= 60 || sec < 0 || sec >= 60 ||
        msec < 0 || msec >= 1000)
        return false;
    // 12:00 is 43200000 of 86400000 ms, which is 0.5.
    result = (hour * 3600000.0 + min * 60000.0 + sec * 1000.0 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec)
{
    TDateTime result;
    if (!TryEncodeTime(hour, min, sec, msec, result))
        throw EConvertError("Invalid argument to time encode");
    return result;
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    const double day = std::trunc(date);
    // Only the fractional part of time counts, taken as positive. It is subtracted from a negative
    // day so the time still runs forward: date -1 and time 0.25 give -1.25.
    const double fraction = std::fabs(time - std::trunc(time));
    return day < 0 ? day - fraction : day + fraction;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day,
                    int& hour, int& min, int& sec, int& msec)
{
    std::int64_t days, ms;
    if (!Split(value, days, ms)) {
        year = month = day = hour = min = sec = msec = 0;
        return;
    }
    CivilFromDays(days - kUnixEpochSerial, year, month, day);
    // Split keeps ms below one day, so hour stays within 0 to 23.
    hour = static_cast<int>(ms / 3600000);
    min = static_cast<int>(ms / 60000 % 60);
    sec = static_cast<int>(ms / 1000 % 60);
    msec = static_cast<int>(ms % 1000);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day)
{
    int h, n, s, z;
    DecodeDateTime(value, year, month, day, h, n, s, z);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec)
{
    int y, m, d;
    DecodeDateTime(value, y, m, d, hour, min, sec, msec);
}

int DayOfWeek(TDateTime value)
{
    // Day 0 gives (0 + 6) % 7 + 1 = 7, Saturday. The second modulo keeps negative days in range,
    // so day -1 gives 6, Friday.
    std::int64_t days, ms;
    if (!Split(value, days, ms))
        return 0;
    // 1899-12-30 was a Saturday.
    return static_cast<int>(((days + 6) % 7 + 7) % 7) + 1;
}

TDateTime DateOf(TDateTime value)
{
    return std::trunc(value);
}

TDateTime TimeOf(TDateTime value)
{
    return std::fabs(value - std::trunc(value));
}

TDateTime Now()
{
    const auto now = std::chrono::system_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm local{};
    // The milliseconds come from the same clock reading as the whole seconds, so the date, the
    // time and the fraction agree.
    localtime_r(&seconds, &local);
    // tm_sec can reach 60 on a leap second, which EncodeTime would reject, so it is held at 59.
    return EncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           EncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec,
                      static_cast<int>(ms % 1000));
}

TDateTime Date()
{
    return std::trunc(Now());
}

TDateTime Time()
{
    return TimeOf(Now());
}

TTimeStamp DateTimeToTimeStamp(TDateTime value)
{
    // Past this many milliseconds either way the day number no longer fits the
    // stamp; NaN and the infinities fail the same test.
    constexpr double limit = (static_cast<double>(INT32_MAX) - DateDelta) * MSecsPerDay;
    const double ms = std::nearbyint(value * MSecsPerDay);
    // !(x <= limit) also rejects NaN, which compares false with everything.
    if (!(std::fabs(ms) <= limit)) {
        char text[32];
        std::snprintf(text, sizeof text, "%.15g", value);
        throw EConvertError("'" + std::string(text) + "' is not a valid date and time");
    }
    const auto total = static_cast<std::int64_t>(ms);
    TTimeStamp stamp;
    // Integer division truncates toward zero and the remainder is taken as absolute, following the
    // TDateTime rule: -1.25 gives Date 693593 and Time 21600000.
    stamp.Date = static_cast<std::int32_t>(DateDelta + total / MSecsPerDay);
    stamp.Time = static_cast<std::int32_t>((total < 0 ? -total : total) % MSecsPerDay);
    return stamp;
}

TDateTime TimeStampToDateTime(const TTimeStamp& stamp)
{
    const double day = static_cast<double>(stamp.Date - DateDelta) * MSecsPerDay;
    // Reverses that step: for a negative day the time is subtracted, so Date 693593 with Time
    // 21600000 is -1.25 again. A Date equal to DateDelta counts as non-negative.
    return day >= 0 ? (day + stamp.Time) / MSecsPerDay : (day - stamp.Time) / MSecsPerDay;
}

double TimeStampToMSecs(const TTimeStamp& stamp)
{
    // Milliseconds counted from stamp day 0, which is one day before 0001-01-01.
    return static_cast<double>(stamp.Date) * MSecsPerDay + stamp.Time;
}

TTimeStamp MSecsToTimeStamp(double msecs)
{
    TTimeStamp stamp;
    // Splits by truncation, so Time is whatever remains after the whole days.
    stamp.Date = static_cast<std::int32_t>(std::trunc(msecs / MSecsPerDay));
    stamp.Time = static_cast<std::int32_t>(msecs - static_cast<double>(stamp.Date) * MSecsPerDay);
    return stamp;
}

} // namespace rtl
