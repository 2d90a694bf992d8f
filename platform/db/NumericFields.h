// Numeric fields: TIntegerField (32-bit) with TSmallintField (16-bit), TWordField
// (unsigned 16-bit) and TAutoIncField; TFloatField (double) with TCurrencyField.
// An empty text clears the field; MinValue/MaxValue limit the value when either
// is set; DisplayFormat/EditFormat are the class library's number formats.
#pragma once

#include "platform/db/Field.h"

#include <cstdint>

namespace db {

// The base of the integer and float fields, holding their two format strings. Float fields build
// their text through NumberText; integer fields apply the formats directly.
class TNumericField : public TField {
public:
    const std::string& DisplayFormat() const { return displayFormat_; }
    void SetDisplayFormat(std::string f) { displayFormat_ = std::move(f); }
    const std::string& EditFormat() const { return editFormat_; }
    void SetEditFormat(std::string f) { editFormat_ = std::move(f); }

protected:
    TNumericField(TFieldType type, int size);
    // Text of a value: the display (or edit) format when set; else money with
    // the settings' decimals (and currency text when shown), else the plain number.
    std::string NumberText(long double value, bool displayText, bool currency, const rtl::FormatSettings& fs) const;

private:
    // An empty format means that none is set.
    std::string displayFormat_;
    std::string editFormat_;
};

// Stores a 16- or 32-bit value depending on the data type. Reads widen it to 64 bits; writes check
// it against the stored range and the custom limits.
class TIntegerField : public TNumericField {
public:
    TIntegerField() : TIntegerField(ftInteger) {}
    int MinValue() const { return minValue_; }
    void SetMinValue(int v) { minValue_ = v; }
    int MaxValue() const { return maxValue_; }
    void SetMaxValue(int v) { maxValue_ = v; }

protected:
    explicit TIntegerField(TFieldType type);
    std::string ReadString(const rtl::FormatSettings& fs) const override;
    void WriteString(const std::string& text, const rtl::FormatSettings& fs) override;
    int ReadInteger() const override;
    void WriteInteger(int value) override;
    // Goes through ReadInteger, so a null value reads as 0.
    double ReadFloat() const override { return ReadInteger(); }
    void WriteFloat(double value) override;
    Variant ReadVariant() const override;
    std::string GetText(bool displayText, const rtl::FormatSettings& fs) const override;
    // Each width fits the longest text of the type: "-2147483648" is 11 characters, "-32768" is 6
    // and "65535" is 5.
    int DefaultDisplayWidth() const override { return 11; }

private:
    bool Read(std::int64_t& value) const;
    // Set by the constructor from the data type. WriteFloat checks only this range, while
    // WriteInteger also checks the custom limits.
    std::int64_t lowest_, highest_; // the stored form's range
    // When both limits are 0, only the stored range applies.
    int minValue_ = 0;
    int maxValue_ = 0;
};

class TSmallintField : public TIntegerField {
public:
    TSmallintField() : TIntegerField(ftSmallint) {}
protected:
    int DefaultDisplayWidth() const override { return 6; }
};

class TWordField : public TIntegerField {
public:
    TWordField() : TIntegerField(ftWord) {}
protected:
    int DefaultDisplayWidth() const override { return 5; }
};

// Uses the 32-bit range and the default width of 11.
class TAutoIncField : public TIntegerField {
public:
    TAutoIncField() : TIntegerField(ftAutoInc) {}
};

// Stores a double in its 8-byte native form. A value is limited only by MinValue and MaxValue,
// when either is set.
class TFloatField : public TNumericField {
public:
    TFloatField() : TFloatField(ftFloat) {}
    bool Currency() const { return currency_; }
    void SetCurrency(bool on) { currency_ = on; }
    int Precision() const { return precision_; }
    void SetPrecision(int p) { precision_ = p; }
    double MinValue() const { return minValue_; }
    void SetMinValue(double v) { minValue_ = v; }
    double MaxValue() const { return maxValue_; }
    void SetMaxValue(double v) { maxValue_ = v; }

protected:
    explicit TFloatField(TFieldType type);
    std::string ReadString(const rtl::FormatSettings& fs) const override;
    void WriteString(const std::string& text, const rtl::FormatSettings& fs) override;
    int ReadInteger() const override;
    // Goes through WriteFloat, so the float limits apply to integers as well.
    void WriteInteger(int value) override { WriteFloat(value); }
    double ReadFloat() const override;
    void WriteFloat(double value) override;
    long double ReadCurrency() const override { return ReadFloat(); }
    Variant ReadVariant() const override;
    std::string GetText(bool displayText, const rtl::FormatSettings& fs) const override;

private:
    bool currency_ = false;
    int precision_ = 15;
    // When both limits are 0, no range check is made.
    double minValue_ = 0;
    double maxValue_ = 0;
};

class TCurrencyField : public TFloatField {
public:
    // A float field with the currency flag set, so its texts take the money form unless a format
    // is given.
    TCurrencyField() : TFloatField(ftCurrency) { SetCurrency(true); }
};

} // namespace db
