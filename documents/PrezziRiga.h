// The unit prices of one document line, the single place where the entered
// price is taken net of VAT, the line discount applied and the credit-note sign
// given. The totals, the print table and the amount shown while a line is typed
// all start from here, so a line prints and stores the same amounts.
#pragma once

namespace documents {

// price − price × discount × 0.01 for a percentage, else price − discount; not rounded.
long double PrezzoScontato(long double prezzo, long double sconto, bool scontoPercentuale);

struct PrezziRiga {
    long double Netto = 0;    // unit price net of VAT, at the prices' decimals
    long double Scontato = 0; // Netto after the line discount, at the prices' decimals
    long double Ivato = 0;    // VAT-inclusive unit price: as entered, or the discounted price plus VAT; not rounded

    // Quantity × discounted price at the line totals' decimals, and the discount it carries.
    long double Importo(long double quantita) const;
    long double Sconto(long double quantita) const;
};

// The prices of a line from its fields. segno is −1 for a credit note: it signs the
// price and an amount discount, never a percentage or the VAT rate. A VAT-inclusive
// price at a rate of −100 cannot be taken apart and throws EConvertError.
PrezziRiga CalcolaPrezziRiga(long double prezzo, long double sconto, bool scontoPercentuale, long double iva,
                             bool ivato, long double segno = 1);

} // namespace documents
