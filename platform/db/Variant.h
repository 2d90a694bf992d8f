// A field value of any type, as data sets exchange them: Unassigned (no value
// given) and Null (the value is known to be missing) are two different states;
// besides them booleans, 32-bit integers, doubles, money (long double), date-times
// (days from 1899-12-30), UTF-8 texts, byte arrays and arrays of values (with a
// dimension count, so that searches can refuse arrays of arrays).
#pragma once

#include "platform/rtl/FormatSettings.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace db {

enum class TVarType : int {
    varEmpty,    // Unassigned
    varNull,
    varBoolean,
    varInteger,  // 32-bit signed
    varDouble,
    varCurrency, // money, long double
    varDate,     // days from 1899-12-30, time as the fraction
    varString,   // UTF-8
    varArray,    // values, one or more dimensions, lower bounds 0
    varBytes,    // a one-dimensional array of bytes
};
using enum TVarType;

class Variant {
public:
    Variant() = default; // Unassigned
    Variant(bool v) : type_(varBoolean), int_(v ? 1 : 0) {}
    Variant(int v) : type_(varInteger), int_(v) {}
    Variant(double v) : type_(varDouble), real_(v) {}
    Variant(long double v) : type_(varCurrency), real_(v) {}
    Variant(const char* v) : type_(varString), text_(v) {}
    Variant(std::string v) : type_(varString), text_(std::move(v)) {}
    Variant(std::vector<std::uint8_t> bytes);

    static Variant Null();
    static Variant Unassigned() { return {}; }
    static Variant FromDateTime(double dateTime);
    // A one-dimensional array of the given values (the class library's VarArrayOf).
    static Variant ArrayOf(std::vector<Variant> items);
    // An array of the given dimensions, each 0 .. bound, elements Unassigned.
    static Variant CreateArray(std::vector<int> highBounds);

    TVarType Type() const { return type_; }
    bool IsEmpty() const { return type_ == varEmpty; }
    bool IsNull() const { return type_ == varNull; }
    bool IsNullOrEmpty() const { return type_ == varEmpty || type_ == varNull; }
    bool IsArray() const { return type_ == varArray || type_ == varBytes; }
    bool IsNumeric() const;

    // Arrays: dimension count (0 for a plain value), bounds of one dimension and
    // element access of a one-dimensional array; bytes read as varInteger elements.
    int ArrayDimCount() const;
    int ArrayHighBound(int dim = 0) const;
    Variant ArrayItem(int index) const;
    void SetArrayItem(int index, Variant value);
    const std::vector<std::uint8_t>& Bytes() const; // varBytes only

    // Conversions. Text is parsed and produced with the given settings. Null and
    // Unassigned convert to no type (EConvertError), except to text, which gives "".
    // Failed conversions raise EConvertError with the class library's texts, for
    // example "'abc' is not a valid integer value".
    std::string AsString(const rtl::FormatSettings& fs = rtl::FormatSettings::Italian()) const;
    int AsInteger(const rtl::FormatSettings& fs = rtl::FormatSettings::Italian()) const;
    double AsFloat(const rtl::FormatSettings& fs = rtl::FormatSettings::Italian()) const;
    long double AsCurrency(const rtl::FormatSettings& fs = rtl::FormatSettings::Italian()) const;
    bool AsBoolean() const;
    double AsDateTime(const rtl::FormatSettings& fs = rtl::FormatSettings::Italian()) const;

    // Same type and same value; arrays element by element. Null equals Null.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    [[noreturn]] void CastError(const char* target) const;

    TVarType type_ = varEmpty;
    std::int64_t int_ = 0;
    long double real_ = 0;
    std::string text_;
    // Arrays share their elements until one is changed (copy on write).
    std::shared_ptr<std::vector<Variant>> items_;
    std::shared_ptr<std::vector<std::uint8_t>> bytes_;
    std::vector<int> bounds_;
};

// The class library's type names, for conversion error texts ("Null", "Integer"...).
const char* VarTypeName(TVarType type);

} // namespace db
