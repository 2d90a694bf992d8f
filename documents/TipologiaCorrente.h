// The document part of the shown document's kind ("FT", "NA", "AC", "DT",
// "PV"), read from the header record of the data module's in-document tables.
// A header without a kind counts as an invoice everywhere a wording key or a
// layout name is built from it.
#pragma once

#include <string>

namespace documents {

// The header's `Tipologia`; "FT" when it is empty or there is no header record.
std::string TipologiaCorrente();

} // namespace documents
