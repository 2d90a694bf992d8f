// TBooleanField: stored as a 16-bit value, 0 false. DisplayValues ("True;False"
// by default) gives the texts shown and accepted; an empty text clears the field.
#pragma once

#include "platform/db/Field.h"

#include <cstdint>

namespace db {

class TBooleanField : public TField {
public:
    TBooleanField();
    const std::string& DisplayValues() const { return displayValues_; }
    void SetDisplayValues(std::string values);
    // The stored value of a boolean: the class library's true is all bits set.
    static std::int16_t Native(bool value) { return value ? -1 : 0; }

protected:
    std::string ReadString(const rtl::FormatSettings& fs) const override;
    void WriteString(const std::string& text, const rtl::FormatSettings& fs) override;
    bool ReadBoolean() const override;
    void WriteBoolean(bool value) override;
    Variant ReadVariant() const override;
    int DefaultDisplayWidth() const override { return 5; }

private:
    std::string displayValues_;
    std::string trueText_ = "True";
    std::string falseText_ = "False";
};

} // namespace db
