// Variant values: construction, arrays and the conversions between types. Text
// conversions go through the runtime layer's number and date functions with the
// settings the caller passes.
#include "platform/db/Variant.h"

#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/TextCompare.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace db {

// Gives the type names used in the CastError messages.
const char* VarTypeName(TVarType type)
{
    switch (type) {
    case varEmpty: return "Empty";
    case varNull: return "Null";
    case varBoolean: return "Boolean";
    case varInteger: return "Integer";
    case varDouble: return "Double";
    case varCurrency: return "Currency";
    case varDate: return "Date";
    case varString: return "String";
    case varArray: return "Array Variant";
    case varBytes: return "Array Byte";
    }
    // Reached only by a value outside the enumerators.
    return "Unknown";
}

Variant::Variant(std::vector<std::uint8_t> bytes)
    : type_(varBytes), bytes_(std::make_shared<std::vector<std::uint8_t>>(std::move(bytes)))
{
    // The bound is the highest index, size - 1; an empty vector gives -1, so ArrayItem refuses
    // every index.
    bounds_ = {static_cast<int>(bytes_->size()) - 1};
}

Variant Variant::Null()
{
    Variant v;
    v.type_ = varNull;
    return v;
}

Variant Variant::FromDateTime(double dateTime)
{
    Variant v;
    v.type_ = varDate;
    v.real_ = dateTime;
    return v;
}

Variant Variant::ArrayOf(std::vector<Variant> items)
{
    Variant v;
    v.type_ = varArray;
    v.bounds_ = {static_cast<int>(items.size()) - 1};
    v.items_ = std::make_shared<std::vector<Variant>>(std::move(items));
    return v;
}

Variant Variant::CreateArray(std::vector<int> highBounds)
{
    // The element count is the product of (bound + 1) over the dimensions. A negative bound counts
    // as 0, and no dimensions give no elements: {2, 3} gives 3 * 4 = 12.
    std::size_t count = highBounds.empty() ? 0 : 1;
    for (int b : highBounds) count *= static_cast<std::size_t>(b < 0 ? 0 : b + 1);
    Variant v;
    v.type_ = varArray;
    v.bounds_ = std::move(highBounds);
    v.items_ = std::make_shared<std::vector<Variant>>(count);
    return v;
}

bool Variant::IsNumeric() const
{
    return type_ == varInteger || type_ == varDouble || type_ == varCurrency;
}

int Variant::ArrayDimCount() const
{
    return IsArray() ? static_cast<int>(bounds_.size()) : 0;
}

int Variant::ArrayHighBound(int dim) const
{
    if (dim < 0 || dim >= ArrayDimCount())
        throw rtl::ERangeError("Variant array index out of bounds");
    return bounds_[static_cast<std::size_t>(dim)];
}

// Only one-dimensional arrays give elements. A CreateArray with two bounds has two dimensions, so
// every index is refused.
Variant Variant::ArrayItem(int index) const
{
    if (ArrayDimCount() != 1 || index < 0 || index > bounds_[0])
        throw rtl::ERangeError("Variant array index out of bounds");
    if (type_ == varBytes) return Variant(static_cast<int>((*bytes_)[static_cast<std::size_t>(index)]));
    return (*items_)[static_cast<std::size_t>(index)];
}

void Variant::SetArrayItem(int index, Variant value)
{
    if (ArrayDimCount() != 1 || index < 0 || index > bounds_[0])
        throw rtl::ERangeError("Variant array index out of bounds");
    if (type_ == varBytes) {
        // The byte vector is copied before the write while another Variant shares it, so the other
        // keeps its old bytes. The value is cut to its low byte: 300 becomes 44.
        if (bytes_.use_count() > 1) bytes_ = std::make_shared<std::vector<std::uint8_t>>(*bytes_);
        (*bytes_)[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value.AsInteger());
        return;
    }
    if (items_.use_count() > 1) items_ = std::make_shared<std::vector<Variant>>(*items_);
    (*items_)[static_cast<std::size_t>(index)] = std::move(value);
}

const std::vector<std::uint8_t>& Variant::Bytes() const
{
    if (type_ != varBytes) CastError("Array Byte");
    return *bytes_;
}

void Variant::CastError(const char* target) const
{
    // Gives, for example, "Could not convert variant of type (Null) into type (Integer)".
    throw rtl::EConvertError(std::string("Could not convert variant of type (") + VarTypeName(type_) +
                             ") into type (" + target + ")");
}

std::string Variant::AsString(const rtl::FormatSettings& fs) const
{
    // Empty and Null give "", while arrays and byte arrays throw.
    switch (type_) {
    case varEmpty:
    case varNull: return {};
    case varBoolean: return int_ ? "True" : "False";
    case varInteger: return std::to_string(int_);
    case varDouble: return rtl::FloatToStr(static_cast<double>(real_), fs);
    case varCurrency: return rtl::FloatToStr(static_cast<double>(real_), fs);
    case varDate: return rtl::DateTimeToStr(static_cast<double>(real_), fs);
    case varString: return text_;
    default: CastError("String");
    }
}

// Empty, Null and arrays throw. Text that TryStrToFloat cannot read with fs throws as well.
double Variant::AsFloat(const rtl::FormatSettings& fs) const
{
    switch (type_) {
    case varBoolean:
    case varInteger: return static_cast<double>(int_);
    case varDouble:
    case varCurrency:
    case varDate: return static_cast<double>(real_);
    case varString: {
        double v = 0;
        if (!rtl::TryStrToFloat(text_, v, fs)) CastError("Double");
        return v;
    }
    default: CastError("Double");
    }
}

long double Variant::AsCurrency(const rtl::FormatSettings& fs) const
{
    switch (type_) {
    case varDouble:
    case varCurrency:
    case varDate: return real_;
    case varString: {
        double v = 0;
        if (!rtl::TryStrToFloat(text_, v, fs)) CastError("Currency");
        // Text is read as a double, so a money value parsed from text has a double's precision,
        // not a long double's.
        return v;
    }
    case varBoolean:
    case varInteger: return static_cast<long double>(int_);
    default: CastError("Currency");
    }
}

int Variant::AsInteger(const rtl::FormatSettings& fs) const
{
    long double v = 0;
    switch (type_) {
    // True converts to -1, not 1.
    case varBoolean: return int_ ? -1 : 0;
    case varInteger: return static_cast<int>(int_);
    case varDouble:
    case varCurrency:
    case varDate: v = real_; break;
    case varString: {
        // Whole numbers first, then anything that reads as a number (rounded).
        char* end = nullptr;
        // errno is cleared so that a value left by an earlier call is not taken for an overflow.
        errno = 0;
        const long long n = std::strtoll(text_.c_str(), &end, 10);
        // The whole text must be digits, without blanks, because strtoll would skip leading ones,
        // and it must fit an int. "42" returns here. "2.5" stops at '.', and "3000000000" is out
        // of range, so both go on to TryStrToFloat.
        if (!text_.empty() && *end == '\0' && errno == 0 && n >= std::numeric_limits<int>::min() &&
            n <= std::numeric_limits<int>::max() && text_.find_first_of(" \t") == std::string::npos)
            return static_cast<int>(n);
        double d = 0;
        if (!rtl::TryStrToFloat(text_, d, fs)) CastError("Integer");
        v = d;
        break;
    }
    default: CastError("Integer");
    }
    // With the default rounding mode, ties go to the even integer: 2.5 gives 2 and 3.5 gives 4.
    // Infinite and NaN values, and results outside int, such as 3e9, throw.
    const long double r = std::nearbyint(v); // the class library rounds half to even here
    if (!std::isfinite(v) || r < std::numeric_limits<int>::min() || r > std::numeric_limits<int>::max())
        CastError("Integer");
    return static_cast<int>(r);
}

bool Variant::AsBoolean() const
{
    switch (type_) {
    case varBoolean:
    case varInteger: return int_ != 0;
    case varDouble:
    case varCurrency:
    case varDate: return real_ != 0;
    case varString:
        // Texts matching "True" or "False" by SameText come first. Then any whole integer text
        // counts: "0" is false and "5" is true. Anything else throws.
        if (rtl::SameText(text_, "True")) return true;
        if (rtl::SameText(text_, "False")) return false;
        {
            char* end = nullptr;
            const long long n = std::strtoll(text_.c_str(), &end, 10);
            if (!text_.empty() && *end == '\0') return n != 0;
        }
        CastError("Boolean");
    default: CastError("Boolean");
    }
}

double Variant::AsDateTime(const rtl::FormatSettings& fs) const
{
    // Booleans, Empty and Null are refused. An integer counts as whole days.
    switch (type_) {
    case varInteger: return static_cast<double>(int_);
    case varDouble:
    case varCurrency:
    case varDate: return static_cast<double>(real_);
    case varString: return rtl::StrToDateTime(text_, fs);
    default: CastError("Date");
    }
}

bool operator==(const Variant& a, const Variant& b)
{
    // Types must match, so Integer 1 differs from Double 1.0. Two Nulls are equal, and so are two
    // Unassigned values.
    if (a.type_ != b.type_) return false;
    switch (a.type_) {
    case varEmpty:
    case varNull: return true;
    case varBoolean:
    case varInteger: return a.int_ == b.int_;
    case varDouble:
    case varCurrency:
    case varDate: return a.real_ == b.real_;
    case varString: return a.text_ == b.text_;
    // Arrays compare their bounds, then their elements one by one through this operator.
    case varArray: return a.bounds_ == b.bounds_ && *a.items_ == *b.items_;
    case varBytes: return *a.bytes_ == *b.bytes_;
    }
    return false;
}

} // namespace db
