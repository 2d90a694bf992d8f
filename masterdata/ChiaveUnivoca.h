// The uniqueness check of a registry's key (a customer's name, an article's
// name) about to be stored: a modify that keeps the current row's key is
// accepted; an add, or a modify that changes the key, is refused when a row
// holds the value exactly (letter case counts), and that row becomes current.
#pragma once

#include <string>

namespace db {
class TDataSet;
}

namespace masterdata {

// "" when accepted, else "Esiste già un record con campo '" + caption + "'
// valorizzato a '" + value + "'" for the information line.
std::string ControllaChiaveUnivoca(db::TDataSet& tabella, const std::string& campo, const std::string& didascalia,
                                   const std::string& valore, bool modifica);

} // namespace masterdata
