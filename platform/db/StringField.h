// TStringField: text of at most Size characters. In memory the program works in
// UTF-8; the stored form is Size + 1 bytes of zero-terminated Windows-1252, so a
// character that code page cannot hold is refused with an EDatabaseError naming
// the field, and a longer text is cut to Size characters.
#pragma once

#include "platform/db/Field.h"

namespace db {

class TStringField : public TField {
public:
    explicit TStringField(int size = 20) : TField(ftString, size) {}

protected:
    std::string ReadString(const rtl::FormatSettings& fs) const override;
    std::string_view ReadStringView(std::string& scratch, const rtl::FormatSettings& fs) const override;
    void WriteString(const std::string& text, const rtl::FormatSettings& fs) override;
    int ReadInteger() const override;
    void WriteInteger(int value) override;
    double ReadFloat() const override;
    void WriteFloat(double value) override;
    bool ReadBoolean() const override;
    void WriteBoolean(bool value) override;
    double ReadDateTime() const override;
    void WriteDateTime(double value) override;
    Variant ReadVariant() const override;
    int DefaultDisplayWidth() const override { return Size(); }
};

} // namespace db
