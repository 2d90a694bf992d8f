// The results of the amount computation as the document view reads them: the
// totals of one document with its VAT summary, one VAT summary line and one
// line of the printed contributions summary. Nothing here is stored; each
// computation makes its own objects and frees them when done.
#pragma once

#include "platform/rtl/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace documents {

class TRiepilogoIva : public rtl::TObject {
public:
    TRiepilogoIva(double imponibile, double aliquota, std::string codiceIva, std::string dicituraIva);

    double Imponibile() const { return imponibile_; }
    void SetImponibile(double valore) { imponibile_ = valore; }
    double Aliquota() const { return aliquota_; }
    const std::string& CodiceIva() const { return codiceIva_; }
    const std::string& DicituraIva() const { return dicituraIva_; }

    // The taxable amount at the totals' decimals.
    double ImponibileArrotondato() const;
    // The VAT of the line: the rounded taxable amount at the rate, to the cent.
    double Imposta() const;

private:
    double imponibile_;
    double aliquota_;
    std::string codiceIva_;
    std::string dicituraIva_;
};

using TListaRiepilogoIva = std::vector<std::unique_ptr<TRiepilogoIva>>;

// Highest rate first; equal rates keep the order in which they were added.
// Rates are compared exactly, so 4 and 4.5 are two places.
void OrdinaRiepilogoIva(TListaRiepilogoIva& righe);

class TAggregazioneImporti : public rtl::TObject {
public:
    double ImportoTotale = 0;               // taxable amount after the line discounts
    double IvaTotale = 0;                   // VAT of the summary lines
    double AliquotaTotale = 0;              // contributions
    double RitenutaTotale = 0;              // withholding tax, negative for an invoice
    double RitenutaApplicataSu = 0;         // its base, not rounded
    double RitenutaEnasarcoTotale = 0;      // agents'-fund withholding, negative for an invoice
    double RitenutaEnasarcoApplicataSu = 0; // its base, not rounded
    double ScontoTotale = 0;                // line discounts
    TListaRiepilogoIva RiepilogoIva;
};

class TRiepilogoContributo : public rtl::TObject {
public:
    TRiepilogoContributo(double importoContributo, std::string codiceIva, double iva,
                         std::string dicituraIva)
        : ImportoContributo(importoContributo), CodiceIva(std::move(codiceIva)), Iva(iva),
          DicituraIva(std::move(dicituraIva))
    {
    }

    double ImportoContributo;
    std::string CodiceIva;
    double Iva;
    std::string DicituraIva;
};

} // namespace documents
