// A value met while preparing a report: what a field, a variable or an
// expression gives. Empty (nothing known), text, number, boolean or date
// (a TDateTime: days from 1899-12-30, the time as fraction).
#pragma once

#include <string>

namespace report {

struct TrpValue {
    enum class Kind { Empty, Text, Number, Boolean, Date };
    Kind kind = Kind::Empty;
    std::string text;
    long double number = 0;
    bool boolean = false;

    static TrpValue FromText(std::string t) { TrpValue v; v.kind = Kind::Text; v.text = std::move(t); return v; }
    static TrpValue FromNumber(long double n) { TrpValue v; v.kind = Kind::Number; v.number = n; return v; }
    static TrpValue FromBool(bool b) { TrpValue v; v.kind = Kind::Boolean; v.boolean = b; return v; }
    static TrpValue FromDate(double d) { TrpValue v; v.kind = Kind::Date; v.number = d; return v; }

    bool IsEmpty() const { return kind == Kind::Empty; }
    bool IsNumeric() const { return kind == Kind::Number; }
    bool operator==(const TrpValue&) const = default;
};

} // namespace report
