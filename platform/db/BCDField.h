// TBCDField: a decimal number with Size decimals (4 by default) and up to
// Precision digits (32 when 0), stored as the class library's 34-byte BCD
// record: byte 0 the number of digits, byte 1 the decimals (bit 7: negative),
// then 32 bytes of digits, two per byte, the first digit in the high half.
// Values are money (long double); an empty text clears the field.
#pragma once

#include "platform/db/NumericFields.h"

namespace db {

class TBCDField : public TNumericField {
public:
    explicit TBCDField(int size = 4) : TNumericField(ftBCD, size) {}
    int Precision() const { return precision_; }
    void SetPrecision(int p) { precision_ = p; }
    bool Currency() const { return currency_; }
    void SetCurrency(bool on) { currency_ = on; }
    // When either is not 0, values outside MinValue .. MaxValue are refused.
    long double MinValue() const { return minValue_; }
    void SetMinValue(long double v) { minValue_ = v; }
    long double MaxValue() const { return maxValue_; }
    void SetMaxValue(long double v) { maxValue_ = v; }

    // The stored record of a value (34 bytes at out) and back; false when the
    // value does not fit the digits.
    static bool ToNative(long double value, int precision, int decimals, void* out);
    static long double FromNative(const void* in);

protected:
    std::string ReadString(const rtl::FormatSettings& fs) const override;
    void WriteString(const std::string& text, const rtl::FormatSettings& fs) override;
    int ReadInteger() const override;
    void WriteInteger(int value) override { WriteCurrency(value); }
    double ReadFloat() const override { return static_cast<double>(ReadCurrency()); }
    void WriteFloat(double value) override { WriteCurrency(value); }
    long double ReadCurrency() const override;
    void WriteCurrency(long double value) override;
    Variant ReadVariant() const override;
    std::string GetText(bool displayText, const rtl::FormatSettings& fs) const override;

private:
    bool Read(long double& value) const;
    int precision_ = 0;
    bool currency_ = false;
    long double minValue_ = 0;
    long double maxValue_ = 0;
};

} // namespace db
