// Date, time and date-time fields over the class library's time stamp forms.
#include "platform/db/DateTimeFields.h"

#include "platform/rtl/DateText.h"
#include "platform/rtl/DateTime.h"

#include <cstdint>
#include <cstring>

namespace db {

void TDateTimeField::ToNative(TFieldType type, double dateTime, void* out)
{
    const rtl::TTimeStamp stamp = rtl::DateTimeToTimeStamp(dateTime);
    // Zeroed so the 4-byte date and time forms leave the other 4 bytes zero; out always receives 8
    // bytes, whatever the type.
    unsigned char raw[8] = {};
    if (type == ftDate) std::memcpy(raw, &stamp.Date, 4);
    else if (type == ftTime) std::memcpy(raw, &stamp.Time, 4);
    else {
        const double ms = rtl::TimeStampToMSecs(stamp);
        std::memcpy(raw, &ms, 8);
    }
    std::memcpy(out, raw, 8);
}

double TDateTimeField::FromNative(TFieldType type, const void* in)
{
    rtl::TTimeStamp stamp;
    if (type == ftDate) {
        std::memcpy(&stamp.Date, in, 4);
        stamp.Time = 0;
        // A day within some 270,000 years of the epoch is its number: the
        // conversion's product by the day's milliseconds and its quotient by
        // them are both exact there.
        constexpr std::int64_t ExactDays = 100'000'000;
        // The day number relative to the TDateTime epoch, returned directly so a date reads back
        // as a whole number without a round trip through milliseconds.
        const std::int64_t day = std::int64_t(stamp.Date) - rtl::DateDelta;
        if (day >= -ExactDays && day <= ExactDays)
            return double(day);
    } else if (type == ftTime) {
        std::memcpy(&stamp.Time, in, 4);
        // The stamp's day is the epoch, so the result holds only the time of day.
        stamp.Date = rtl::DateDelta;
    } else {
        double ms = 0;
        std::memcpy(&ms, in, 8);
        stamp = rtl::MSecsToTimeStamp(ms);
    }
    // Dates outside the exact range also come here, with a zero time.
    return rtl::TimeStampToDateTime(stamp);
}

double TDateTimeField::ReadDateTime() const
{
    unsigned char raw[8];
    // A null field reads as 0.0.
    return GetData(raw) ? FromNative(DataType(), raw) : 0.0;
}

void TDateTimeField::WriteDateTime(double value)
{
    unsigned char raw[8];
    ToNative(DataType(), value, raw);
    SetData(raw);
}

std::string TDateTimeField::ReadString(const rtl::FormatSettings& fs) const
{
    return GetText(false, fs);
}

void TDateTimeField::WriteString(const std::string& text, const rtl::FormatSettings& fs)
{
    // Empty text makes the field null rather than raising a conversion error.
    if (text.empty()) Clear();
    else if (DataType() == ftDate) WriteDateTime(rtl::StrToDate(text, fs));
    else if (DataType() == ftTime) WriteDateTime(rtl::StrToTime(text, fs));
    else WriteDateTime(rtl::StrToDateTime(text, fs));
}

Variant TDateTimeField::ReadVariant() const
{
    unsigned char raw[8];
    // Null stays a null Variant instead of 0.
    return GetData(raw) ? Variant::FromDateTime(FromNative(DataType(), raw)) : Variant::Null();
}

std::string TDateTimeField::GetText(bool displayText, const rtl::FormatSettings& fs) const
{
    unsigned char raw[8];
    // A null field shows as empty text, with or without a display format.
    if (!GetData(raw)) return {};
    const double value = FromNative(DataType(), raw);
    // The display format applies only to DisplayText; edit text uses the plain per-type
    // conversions.
    if (displayText && !displayFormat_.empty()) return rtl::FormatDateTime(displayFormat_, value, fs);
    if (DataType() == ftDate) return rtl::DateToStr(value, fs);
    if (DataType() == ftTime) return rtl::TimeToStr(value, fs);
    return rtl::DateTimeToStr(value, fs);
}

} // namespace db
