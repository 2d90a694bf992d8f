// The checks of the numbers and dates that enter the program.
#include "data/ValoriAmmessi.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"

#include <cmath>

namespace data {

namespace {

// Float, currency and BCD fields are the ones checked against the limit; integer fields fall
// through ErroreValoreCampo unchecked.
bool Numerico(db::TFieldType tipo)
{
    return tipo == db::ftFloat || tipo == db::ftCurrency || tipo == db::ftBCD;
}

// A time field holds a count of milliseconds: always a time.
bool Data(db::TFieldType tipo)
{
    return tipo == db::ftDate || tipo == db::ftDateTime;
}

} // namespace

std::string ErroreNumero(double valore, const std::string& campo)
{
    // Infinities and NaN are caught here first: a NaN compares false with the bound below and
    // would otherwise pass.
    if (!std::isfinite(valore))
        return "Il campo \"" + campo + "\" non contiene un numero valido.";
    // The bound itself is allowed: 999999999999.0 returns "", while 999999999999.5 gets the
    // out-of-range message.
    if (std::fabs(valore) > ValoreMassimoAmmesso)
        return "Il valore " + rtl::FloatToStr(valore, rtl::FormatSettings::Italian()) + " del campo \"" + campo +
               "\" è fuori dai limiti ammessi (da -999.999.999.999 a 999.999.999.999).";
    return {};
}

std::string ErroreValoreCampo(const db::TField& campo)
{
    const db::TFieldType tipo = campo.DataType();
    // Null fields and other types leave before any conversion, so AsFloat and AsDateTime only read
    // fields that hold a value.
    if ((!Numerico(tipo) && !Data(tipo)) || campo.IsNull())
        return {};
    if (Numerico(tipo))
        return ErroreNumero(campo.AsFloat(), campo.FieldName());
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(campo.AsDateTime(), anno, mese, giorno);
    // A decoded year of 0 is taken as a date outside years 1 to 9999.
    if (anno == 0)
        return "Il campo \"" + campo.FieldName() + "\" non contiene una data valida (anni da 1 a 9999).";
    return {};
}

std::string ErroreValoriRecord(db::TDataSet& ds)
{
    // Fields are checked in order and the first reason ends the loop.
    for (int i = 0; i < ds.Fields().Count(); ++i)
        if (std::string errore = ErroreValoreCampo(*ds.Fields()[i]); !errore.empty())
            return errore;
    return {};
}

} // namespace data
