// The records of the CBI bank-receipt file ("Ri.Ba.", the Italian collection
// order): fixed 120-character records of printable ASCII, one per line ended by
// CR LF. Position 1 is a blank, 2-3 the record type, 4-10 the receipt's
// progressive number in the seven records of each receipt. Order in the file:
//
//   IB                      header: SIA 4-8, ABI 9-13, creation date 14-19,
//                           medium name 20-39, "E" at 114
//   14 20 30 40 50 51 70    per receipt: 14 due date 23-28, "30000" 29-33,
//                           amount in cents 34-46, "-" 47, creditor ABI 48-52,
//                           CAB 53-57, account 58-69, debtor ABI 70-74, CAB
//                           75-79, SIA 92-96, code type 97, debtor code 98-113,
//                           "E" 120; 20 creditor name 11-106; 30 debtor 11-70,
//                           tax code 71-86; 40 address 11-40, postal code
//                           41-45, town 46-68, province 69-70, bank 71-120;
//                           50 reference 11-90, creditor tax code 101-116;
//                           51 position 11-20, creditor name 21-40, tax-office
//                           province 41-55, authorisation 56-65 and its date
//                           66-71; 70 flags 101-103, control key 104-120
//   EF                      trailer: 4-39 as IB, receipts 46-52, total in
//                           cents 53-67, zeros 68-82, records 83-89, "E" 114
//
// Dates are "ddmmyy" (6 blanks for none); numeric fields are zero-filled on
// the left; texts are blank-filled on the right and cut to their width.
#pragma once

#include "archive/DatiRiba.h"

#include <string>
#include <string_view>

namespace archive {

// Text as the bank file holds it: accented letters lose their accent, every
// other character outside printable ASCII becomes a blank.
std::string TestoCBI(std::string_view utf8);

// The most cents an amount field of 13 digits holds: 99.999.999.999,99.
inline constexpr long long CentesimiMassimiCBI = 9'999'999'999'999;

// The whole number of cents of an amount rounded to two decimals half away
// from zero. Raises rtl::ERangeError for an amount that is no number or whose
// cents a field of 13 digits cannot hold: the file never carries a cut amount.
long long CentesimiCBI(double importo);

// The record builders; each adds 1 to the run's number of records, record 14
// also counts the receipt and adds its amount to the run's totals. Record 14
// raises rtl::ERangeError, naming the document, for an amount CentesimiCBI
// refuses; the trailer for a total its 15 digits cannot hold.
std::string RecordIB(const TDatiAziendaCBI& azienda, TDatiRibaCBI& run);
std::string Record14(const TDatiAziendaCBI& azienda, const TDisposizioneCBI& d, TDatiRibaCBI& run);
std::string Record20(const TDatiAziendaCBI& azienda, const TDisposizioneCBI& d, TDatiRibaCBI& run);
std::string Record30(const TDisposizioneCBI& d, TDatiRibaCBI& run);
std::string Record40(const TDisposizioneCBI& d, TDatiRibaCBI& run);
std::string Record50(const TDatiAziendaCBI& azienda, const TDisposizioneCBI& d, TDatiRibaCBI& run);
std::string Record51(const TDatiAziendaCBI& azienda, const TDisposizioneCBI& d, TDatiRibaCBI& run);
std::string Record70(const TDisposizioneCBI& d, TDatiRibaCBI& run);
std::string RecordEF(const TDatiAziendaCBI& azienda, TDatiRibaCBI& run);

} // namespace archive
