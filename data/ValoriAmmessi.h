// The numbers and dates the program takes in from outside, checked where they
// enter: typed into a window, read from a CSV file, handed over by another
// program. A number must be finite and within ±999.999.999.999, so that
// quantities, prices and their products stay exact to the cent and every
// computed total stays a number; a date must fall in the years 1 to 9999.
// Nothing here changes a value: the caller refuses the record with the reason.
#pragma once

#include <string>

namespace db {
class TDataSet;
class TField;
} // namespace db

namespace data {

inline constexpr double ValoreMassimoAmmesso = 999999999999.0;

// "" when the number may be stored; otherwise why not, naming the field.
std::string ErroreNumero(double valore, const std::string& campo);

// "" when the field's value may be stored (a null, text or boolean value
// always may); otherwise why not, in Italian, naming the field.
std::string ErroreValoreCampo(const db::TField& campo);

// The first such reason among the fields of the data set's current record.
std::string ErroreValoriRecord(db::TDataSet& ds);

} // namespace data
