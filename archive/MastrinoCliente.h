// The customer ledger ("Mastrino Cliente"): for one customer and a date range
// within one year, a debit line for every invoice-archive document of that
// customer dated in the range, and a credit line on the payment date for each
// of them that is paid. The lines go to TabellaMastrino (ordered on Data),
// which the layout "Mastrino Cliente.frf" prints.
#pragma once

#include "platform/rtl/DateTime.h"

#include <string>

namespace data {
class TDC;
}

namespace archive {

class TArchivioDocumenti;

struct TotaliMastrino {
    long double Dare = 0, Avere = 0;
    long double Saldo() const { return Dare - Avere; }
};

// "E' possibile selezionare solo intervalli nello stesso anno." when the two
// dates fall in different years, else "".
std::string VerificaIntervalloMastrino(rtl::TDateTime da, rtl::TDateTime a);

// Makes the invoice archive current and fills TabellaMastrino from its index
// of the from date's year: the one TabellaFatture holds, brought up to date
// with its file (read again only where another program changed it), or else
// the file itself, read for the customer's rows without loading it
// (TabellaFatture stays as it is). Invoices, accompanying invoices and credit
// notes count alike with their stored amounts. A damaged index raises after
// the table was emptied.
TotaliMastrino CalcolaMastrino(data::TDC& dc, TArchivioDocumenti& archivio, const std::string& cliente,
                               rtl::TDateTime da, rtl::TDateTime a);

// The layout's path in the shared "Default" folder.
std::string PercorsoMastrino();

} // namespace archive
