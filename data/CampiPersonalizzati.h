// The user-defined fields ("CstPn_" + name) of the customer and article tables,
// copied into the tables that carry their values (in-document and print tables).
#pragma once

namespace memtable {
class TnuvMemTable;
}
namespace rtl {
class TStringList;
}

namespace data {

// For each name of the list, the source's definition "CstPn_" + name (a name
// without one is skipped) updates the target's definition of that name, in its
// place, or is appended to the target's definitions. The target is then made
// again from its definitions, which empties it, and opened.
void AggiornaCampiPersonalizzati(memtable::TnuvMemTable& sorgente, memtable::TnuvMemTable& destinazione,
                                 const rtl::TStringList& nomi);

} // namespace data
