// Date and time fields. Their stored forms are the class library's time stamp:
// TDateField a 32-bit day number counted from 0001-01-01 (1899-12-30 is 693594),
// TTimeField 32-bit milliseconds since midnight, TDateTimeField the time stamp in
// milliseconds as a double. Values convert from and to TDateTime rounded to the
// millisecond, so a value read and written again keeps the same bytes.
#pragma once

#include "platform/db/Field.h"

namespace db {

class TDateTimeField : public TField {
public:
    TDateTimeField() : TDateTimeField(ftDateTime) {}
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(std::string f) { displayFormat_ = std::move(f); }

    // The stored form of a TDateTime for a field of the given type (8 bytes
    // written at out), and back.
    static void ToNative(TFieldType type, double dateTime, void* out);
    static double FromNative(TFieldType type, const void* in);

protected:
    explicit TDateTimeField(TFieldType type) : TField(type, 0) {}
    std::string ReadString(const rtl::FormatSettings& fs) const override;
    void WriteString(const std::string& text, const rtl::FormatSettings& fs) override;
    double ReadFloat() const override { return ReadDateTime(); }
    void WriteFloat(double value) override { WriteDateTime(value); }
    double ReadDateTime() const override;
    void WriteDateTime(double value) override;
    Variant ReadVariant() const override;
    std::string GetText(bool displayText, const rtl::FormatSettings& fs) const override;
    int DefaultDisplayWidth() const override { return 18; }

private:
    std::string displayFormat_;
};

class TDateField : public TDateTimeField {
public:
    TDateField() : TDateTimeField(ftDate) {}
protected:
    int DefaultDisplayWidth() const override { return 10; }
};

class TTimeField : public TDateTimeField {
public:
    TTimeField() : TDateTimeField(ftTime) {}
protected:
    int DefaultDisplayWidth() const override { return 10; }
};

} // namespace db
