// TDateTime: a double counting days from 1899-12-30, the time of day as its
// fraction. Dates before 1899-12-30 are negative with the time still added as a
// positive fraction of the day (-1.25 is 1899-12-29 06:00). Years 1 to 9999 of
// the Gregorian calendar; decoding rounds to the millisecond.
#pragma once

#include <cstdint>

namespace rtl {

using TDateTime = double;

inline constexpr int HoursPerDay = 24;
inline constexpr int MinsPerDay = 24 * 60;
inline constexpr int SecsPerDay = 24 * 60 * 60;
inline constexpr int MSecsPerDay = 24 * 60 * 60 * 1000;
// Days from 0001-01-01 (day 1) to 1899-12-30 in the time stamp's day count.
inline constexpr int DateDelta = 693594;

// The class library's time stamp: day number (0001-01-01 is 1) and
// milliseconds since midnight. Table files store dates and times in this form.
struct TTimeStamp {
    std::int32_t Time = 0;
    std::int32_t Date = 0;
};

bool IsLeapYear(int year);
// Days of a month of a year (28 to 31); 0 for a month outside 1 to 12.
int DaysInAMonth(int year, int month);
// Days of the month the date falls in.
int DaysInMonth(TDateTime value);

bool TryEncodeDate(int year, int month, int day, TDateTime& result);
// Raises EConvertError "Invalid argument to date encode" outside the calendar.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& result);
// Raises EConvertError "Invalid argument to time encode" outside 00:00:00.000 ... 23:59:59.999.
TDateTime EncodeTime(int hour, int min, int sec, int msec);
// A date (whole days) and a time of day (fraction) joined as one value.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// Year, month and day; all 0 for a value outside years 1 to 9999 (or not a number).
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day,
                    int& hour, int& min, int& sec, int& msec);

// 1 for Sunday ... 7 for Saturday.
int DayOfWeek(TDateTime value);
// The whole day (time dropped) and the time of day (date dropped).
TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);

// The local clock: date and time, today at midnight, and the time of day.
TDateTime Now();
TDateTime Date();
TDateTime Time();

// Raises EConvertError "'<value>' is not a valid date and time" when the day
// does not fit the stamp (NaN, the infinities, millions of years away).
TTimeStamp DateTimeToTimeStamp(TDateTime value);
TDateTime TimeStampToDateTime(const TTimeStamp& stamp);
double TimeStampToMSecs(const TTimeStamp& stamp);
TTimeStamp MSecsToTimeStamp(double msecs);

} // namespace rtl
