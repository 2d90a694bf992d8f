// The computed values of the VAT summary lines and their order for printing.
#include "documents/AggregazioneImporti.h"

#include "documents/ArrotondamentoImporti.h"

#include <algorithm>

namespace documents {

TRiepilogoIva::TRiepilogoIva(double imponibile, double aliquota, std::string codiceIva,
                             std::string dicituraIva)
    : imponibile_(imponibile), aliquota_(aliquota), codiceIva_(std::move(codiceIva)),
      dicituraIva_(std::move(dicituraIva))
{
}

double TRiepilogoIva::ImponibileArrotondato() const
{
    return static_cast<double>(ArrotondaTotale(imponibile_));
}

double TRiepilogoIva::Imposta() const
{
    // The taxable amount is rounded to the totals' decimals before the rate is applied, so the tax
    // matches the amount printed: 100.004 at 2 decimals becomes 100.00, and at a rate of 22 gives
    // 22.00.
    return static_cast<double>(ArrotondaCentesimi(ArrotondaTotale(imponibile_) * aliquota_ * 0.01L));
}

void OrdinaRiepilogoIva(TListaRiepilogoIva& righe)
{
    // The comparison is greater-than, so the order is descending; the pointers are moved, not
    // copied.
    std::stable_sort(righe.begin(), righe.end(),
                     [](const auto& a, const auto& b) { return a->Aliquota() > b->Aliquota(); });
}

} // namespace documents
