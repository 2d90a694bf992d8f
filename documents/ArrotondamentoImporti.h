// One rounding and one text form for every amount of a document. The four
// program-wide decimal counts come from section "Fatture" of the user settings
// and are 0 until read; they are kept between 0 and MaxDecimaliImporti, so a
// wrong setting can neither overflow the scale nor round to tens. Rounding is
// half away from zero, symmetric for negative amounts, on long double.
#pragma once

#include "platform/rtl/FormatSettings.h"

#include <string>

namespace support {
class TConfigurazione;
}

namespace documents {

inline constexpr int MaxDecimaliImporti = 8;

int DecimaliTotali();
int DecimaliTotaliRiga();
int DecimaliPrezzi();
int DecimaliQuantita();
// Sets the four counts, each brought into 0..MaxDecimaliImporti.
void ImpostaDecimali(int totali, int totaliRiga, int prezzi, int quantita);
// Reads "DecimaliTotali", "DecimaliPrezzi", "DecimaliQuantita" (default 2 each)
// and "DecimaliTotaliRiga" (default: the value read for "DecimaliTotali").
void LeggiDecimali(const support::TConfigurazione& configurazione);

// x at n decimals, half away from zero (n < 0: tens, hundreds...). A zero result
// is always +0, so no "-0,00" reaches a text.
long double ArrotondaImporto(long double x, int n);
long double ArrotondaTotale(long double x);
long double ArrotondaTotaleRiga(long double x);
long double ArrotondaPrezzo(long double x);
long double ArrotondaQuantita(long double x);
long double ArrotondaCentesimi(long double x);

// ArrotondaImporto(x, n) with thousands separators and exactly n decimals:
// 1234.5 at 2 is "1.234,50" in the program's Italian settings.
std::string FormattaImporto(long double x, int n,
                            const rtl::FormatSettings& fs = rtl::FormatSettings::Italian());
std::string FormattaTotale(long double x);

// Display formats of numeric fields and report objects: ",0." and n times "0"
// (decimals always shown) or n times c ("#": shown when not zero).
std::string FormatoVisualizzazione(int n);
std::string FormatoVisualizzazione(int n, char c);

} // namespace documents
