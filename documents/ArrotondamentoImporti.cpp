// The program-wide decimal counts and the rounding and formatting of amounts.
#include "documents/ArrotondamentoImporti.h"

#include "Support/Arrotondamento.h"
#include "Support/Configurazione.h"
#include "platform/rtl/NumberText.h"

#include <algorithm>

namespace documents {

namespace {

// The counts stay 0, rounding to whole units, until ImpostaDecimali or LeggiDecimali runs.
int decimaliTotali = 0;
int decimaliTotaliRiga = 0;
int decimaliPrezzi = 0;
int decimaliQuantita = 0;

int Limita(int n)
{
    // A count of -1 becomes 0, and one above MaxDecimaliImporti becomes that limit.
    return std::clamp(n, 0, MaxDecimaliImporti);
}

} // namespace

int DecimaliTotali() { return decimaliTotali; }
int DecimaliTotaliRiga() { return decimaliTotaliRiga; }
int DecimaliPrezzi() { return decimaliPrezzi; }
int DecimaliQuantita() { return decimaliQuantita; }

void ImpostaDecimali(int totali, int totaliRiga, int prezzi, int quantita)
{
    decimaliTotali = Limita(totali);
    decimaliTotaliRiga = Limita(totaliRiga);
    decimaliPrezzi = Limita(prezzi);
    decimaliQuantita = Limita(quantita);
}

void LeggiDecimali(const support::TConfigurazione& configurazione)
{
    const int totali = configurazione.ReadInteger("Fatture", "DecimaliTotali", 2);
    // The row totals default to the value read for the totals, not to 2: DecimaliTotali=3 with no
    // DecimaliTotaliRiga gives 3 for both.
    ImpostaDecimali(totali, configurazione.ReadInteger("Fatture", "DecimaliTotaliRiga", totali),
                    configurazione.ReadInteger("Fatture", "DecimaliPrezzi", 2),
                    configurazione.ReadInteger("Fatture", "DecimaliQuantita", 2));
}

long double ArrotondaImporto(long double x, int n)
{
    // The magnitude is rounded and the sign put back, so a negative amount rounds as the mirror of
    // its positive: -x gives minus the rounding of x.
    const long double r = x >= 0 ? support::RoundNormalD(x, n) : -support::RoundNormalD(-x, n);
    // A negative amount that rounds to nothing, such as -0.001 at 2 decimals, would give a
    // negative zero; it becomes plain 0.
    return r == 0 ? 0.0L : r;
}

long double ArrotondaTotale(long double x) { return ArrotondaImporto(x, decimaliTotali); }
long double ArrotondaTotaleRiga(long double x) { return ArrotondaImporto(x, decimaliTotaliRiga); }
long double ArrotondaPrezzo(long double x) { return ArrotondaImporto(x, decimaliPrezzi); }
long double ArrotondaQuantita(long double x) { return ArrotondaImporto(x, decimaliQuantita); }
long double ArrotondaCentesimi(long double x) { return ArrotondaImporto(x, 2); }

std::string FormattaImporto(long double x, int n, const rtl::FormatSettings& fs)
{
    return rtl::FormatFloat(FormatoVisualizzazione(n), ArrotondaImporto(x, n), fs);
}

std::string FormattaTotale(long double x)
{
    return FormattaImporto(x, decimaliTotali);
}

std::string FormatoVisualizzazione(int n)
{
    return FormatoVisualizzazione(n, '0');
}

std::string FormatoVisualizzazione(int n, char c)
{
    // Two decimals give ",0.00"; a negative count is taken as 0.
    return ",0." + std::string(static_cast<std::size_t>(std::max(n, 0)), c);
}

} // namespace documents
