// Recording the payment of a listed document: the list row, the row of the
// yearly index and the header inside the document file get the paid flag and
// the date of payment; the archive stores the last two together.
#pragma once

#include <string>

namespace memtable {
class TnuvMemTable;
}

namespace archive {

class TArchivioDocumenti;

// The list's current row gets `pagato` and the date typed (empty or the empty
// mask "/  /": none). Unticking a paid row asks whether to clear its date too.
// False, with the user told why, when the date is not a date, or the document
// is not in the loaded index, or another program deleted or changed it; the
// list is then as it was.
bool ApplicaStatoPagamento(TArchivioDocumenti& archivio, memtable::TnuvMemTable& elenco, bool pagato,
                           const std::string& testoData);

} // namespace archive
