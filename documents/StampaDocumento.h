// What the print layouts of a document read, rebuilt from the data module's
// in-document tables at every preparation: the print table of the lines (with
// one extra line per contribution group when the contributions go in the
// body), the totals summary, the VAT summary (highest rate first), the table
// of computed values, and the named report values answered through OnGetValue
// ("Dicitura"n/"Importo"n, "CodiceIva"i..., the zero strings, the fiscal-code
// flags). The document view and the windows that print other documents with
// the same rules (multiple printing, layout editor) share it.
#pragma once

#include "documents/AggregazioneImporti.h"
#include "platform/rtl/StringList.h"

#include <memory>
#include <string>
#include <vector>

namespace data {
class TDC;
}
namespace db {
class TDataSet;
}
namespace report {
class TrpLayout;
struct TrpValue;
} // namespace report

namespace documents {

// The report's flags "CFDitta", "PIVADitta" (the company's codes in TabellaDitta),
// "PIVACliente" and "CFCliente" (the recipient's in TabellaClienteInFattura):
// true when that code is filled in, blanks alone counting as empty. False for
// any other name, whose value is left as it came.
bool ValoreCodiceCompilato(const data::TDC& dc, const std::string& nome, report::TrpValue& valore);

using TListaContributi = std::vector<std::unique_ptr<TRiepilogoContributo>>;

class TStampaDocumento {
public:
    // Both steps of a preparation: the lines' print table, then the summaries
    // of the header `TabellaClienteInFattura`.
    void PreparaDocumento();

    // Refills TabellaStampaArticoli from TabellaArticoliInFattura: prices net of
    // VAT at the prices' decimals, discounted and VAT-inclusive prices, line
    // totals, then the contribution lines.
    void PreparaStampaArticoli();
    // Adds a line's contribution to the group of its VAT code (exactly), or
    // starts a group; a zero amount adds nothing.
    static void AggiungiContributo(TListaContributi& gruppi, double importo, const std::string& codiceIva,
                                   double aliquotaIva, const std::string& dicituraIva);
    // One print line per group, when the header puts the contributions in the body.
    void AggiungiRigheContributi(const TListaContributi& gruppi);

    void PreparaRiepilogo(db::TDataSet& testata) { CalcolaRiepilogo(testata); }
    // The totals summary, the VAT summary, the computed values and the report
    // values; "Importo8", the amount to pay, is the stored total of the document.
    void CalcolaRiepilogo(db::TDataSet& testata);
    // Sorts the VAT lines (highest rate first, equal rates as they came) and
    // fills TabellaRiepilogoIva and the "…Iva"i values.
    void PreparaRiepilogoIva(TListaRiepilogoIva& righe);
    // A totals-summary row and its "Dicitura"n/"Importo"n values, unless the
    // amount is zero and `sempre` is false (a skipped row takes no number).
    void AggiungiRigaRiepilogo(const std::string& dicitura, long double importo, bool sempre);
    // Rebuilds TabellaDettaglioCalcolo with one float field per named value
    // (a TOggettoFloat per line of the list) and one record holding them.
    void PreparaDettaglioCalcolo(const rtl::TStringList& valori);

    // Number formats of the first page's memos shown through a custom format
    // string with 2 decimals: "Prz…" at the prices' decimals, "Qta…" at the
    // quantities' (optional digits), "Tot…" at the line totals', others at the totals'.
    static void ImpostaFormatiNumerici(report::TrpLayout& layout);

    // The report's OnGetValue: the four code flags (ValoreCodiceCompilato);
    // other names answer their stored text; an unknown name leaves the value as it came.
    void ReportGetValue(const std::string& nome, report::TrpValue& valore) const;
    // The text stored under a name, "" when none.
    std::string ValoreReport(const std::string& nome) const;

private:
    rtl::TStringList valori_;
    int numeroRiga_ = 1;
};

} // namespace documents
