// Boolean fields: a 16-bit stored value and the texts of DisplayValues.
#include "platform/db/BooleanField.h"

#include <cstdint>
#include <strings.h>

namespace db {

TBooleanField::TBooleanField() : TField(ftBoolean, 0) {}

void TBooleanField::SetDisplayValues(std::string values)
{
    displayValues_ = std::move(values);
    const auto sep = displayValues_.find(';');
    // An empty DisplayValues brings back the defaults "True" and "False".
    if (displayValues_.empty()) {
        trueText_ = "True";
        falseText_ = "False";
    } else if (sep == std::string::npos) {
        trueText_ = displayValues_;
        falseText_.clear();
    } else {
        // Text is split at the first ';'. For example, "Sì;No" gives "Sì" and "No".
        trueText_ = displayValues_.substr(0, sep);
        falseText_ = displayValues_.substr(sep + 1);
    }
}

bool TBooleanField::ReadBoolean() const
{
    std::int16_t v = 0;
    // A null field reads as false.
    return GetData(&v) && v != 0;
}

void TBooleanField::WriteBoolean(bool value)
{
    // True is stored as -1 and false as 0. Reading treats any non-zero value as true.
    const std::int16_t v = Native(value);
    SetData(&v);
}

std::string TBooleanField::ReadString(const rtl::FormatSettings&) const
{
    std::int16_t v = 0;
    if (!GetData(&v)) return {};
    // A null field gives an empty text, unlike ReadBoolean.
    return v != 0 ? trueText_ : falseText_;
}

void TBooleanField::WriteString(const std::string& text, const rtl::FormatSettings&)
{
    // A text matches a value when it is the start of that value's text, without case.
    const auto startsText = [&](const std::string& value) {
        // Matching is by prefix without case, so "t" or "TR" matches "True". An empty value text
        // never matches, because the text is not empty here.
        return text.size() <= value.size() && strncasecmp(text.c_str(), value.c_str(), text.size()) == 0;
    };
    if (text.empty()) Clear();
    else if (startsText(falseText_)) WriteBoolean(false);
    else if (startsText(trueText_)) WriteBoolean(true);
    else FieldError("'" + text + "' is not a valid boolean value for field '" + DisplayName() + "'");
}

Variant TBooleanField::ReadVariant() const
{
    std::int16_t v = 0;
    return GetData(&v) ? Variant(v != 0) : Variant::Null();
}

} // namespace db
