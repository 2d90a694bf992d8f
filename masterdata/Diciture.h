// Print wordings: the labels of the totals summary under every document, keyed
// "Riep." + document part + "." + wording name. The program carries a built-in
// text for every key; a row of the wordings table (the data module's
// TabellaDiciture, passed in) replaces the text of its key.
#pragma once

#include <string>

namespace db {
class TDataSet;
}
namespace rtl {
class TStringList;
}

namespace masterdata {

// Builds the built-in list once (35 key=text lines: seven wordings for each of
// "FT", "PV", "DT", "AC", "NA") and returns it.
const rtl::TStringList& DicitureStandard();
// The built-in text of the key; the key itself when none.
std::string LeggiDicituraStandard(const std::string& chiave);
// Frees the built-in list; a second call does nothing, a later lookup builds it again.
void LiberaDicitureStandard();
// The text of the row whose IdDicitura equals the key exactly, else the built-in text.
std::string LeggiDicitura(const std::string& chiave, db::TDataSet& diciture);
// Gives every built-in key without a row of its own a row holding its built-in
// text, in the built-in order, so that each wording can be changed where it is
// listed; rows already there are left as they are. Prints read the same texts
// before and after.
void AggiungiDicitureStandard(db::TDataSet& diciture);

} // namespace masterdata
