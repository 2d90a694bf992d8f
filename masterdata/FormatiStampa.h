// The print formats registry apart from its window: the kind choices ("FT -
// Fatture", ...) in the order of the document kinds, and the styles of a
// document part found among the company's layout files ("FT.Elegante.frf"
// gives the style "Elegante" to the part "FT").
#pragma once

#include <string>
#include <vector>

namespace memtable {
class TnuvMemTable;
}
namespace rtl {
class TStringList;
}

namespace masterdata {

// One item per kind of the document kinds table: code + " - " + plural name.
std::vector<std::string> VociTipologieFormati(memtable::TnuvMemTable& tipologie);

// Empties the list and adds the style of every "*.frf" file of the folder
// whose name before its first "." equals the part (compared in upper case):
// the text between the first and the second ".". "Predefinito" lives in the
// shared "Default" folder and is never listed from here.
void ElencoFormatiStampa(rtl::TStringList& lista, const std::string& cartellaLayout, const std::string& parte);

} // namespace masterdata
