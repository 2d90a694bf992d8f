// Net, discounted and VAT-inclusive unit prices of a document line.
#include "documents/PrezziRiga.h"

#include "documents/ArrotondamentoImporti.h"
#include "platform/rtl/Exceptions.h"

namespace documents {

long double PrezzoScontato(long double prezzo, long double sconto, bool scontoPercentuale)
{
    // For example, price 50 with 10 percent gives 50 − 5 = 45, and with an amount discount of 10
    // it gives 40.
    return scontoPercentuale ? prezzo - prezzo * sconto * 0.01L : prezzo - sconto;
}

long double PrezziRiga::Importo(long double quantita) const
{
    return ArrotondaTotaleRiga(Scontato * quantita);
}

long double PrezziRiga::Sconto(long double quantita) const
{
    // The per-unit discount is multiplied by the quantity and rounded once.
    return ArrotondaTotaleRiga((Netto - Scontato) * quantita);
}

PrezziRiga CalcolaPrezziRiga(long double prezzo, long double sconto, bool scontoPercentuale, long double iva,
                             bool ivato, long double segno)
{
    const long double prezzoConSegno = segno * prezzo;
    // For a credit note a percentage keeps its sign; price −10 with 10 percent gives −9.
    const long double scontoConSegno = scontoPercentuale ? sconto : segno * sconto;
    PrezziRiga r;
    if (ivato) {
        if (100 + iva == 0)
            throw rtl::EConvertError("Aliquota IVA non valida per un prezzo IVA inclusa: " + FormattaImporto(iva, 2) +
                                     "%");
        // For example, 122 VAT-inclusive at 22 percent gives 122 × 100 / 122 = 100 net, and Ivato
        // keeps the 122 as entered.
        r.Netto = ArrotondaPrezzo(prezzoConSegno * 100 / (100 + iva));
        r.Scontato = PrezzoScontato(r.Netto, scontoConSegno, scontoPercentuale);
        r.Ivato = prezzoConSegno;
    } else {
        r.Netto = ArrotondaPrezzo(prezzoConSegno);
        r.Scontato = PrezzoScontato(r.Netto, scontoConSegno, scontoPercentuale);
        // VAT is added to the discounted price before it is rounded.
        r.Ivato = r.Scontato + r.Scontato * iva * 0.01L;
    }
    // Scontato is rounded only after the non-inclusive branch has derived Ivato from its unrounded
    // value.
    r.Scontato = ArrotondaPrezzo(r.Scontato);
    return r;
}

} // namespace documents
