// The rules of the contributions registry that need no window: the number a
// new contribution takes (one more than the last row's, 0 for the first) and
// the check that no two contributions share a description.
#pragma once

#include <string>

namespace db {
class TDataSet;
}

namespace masterdata {

// IdContributo of the table's last row; -1 when the table is empty. The
// table's current row is kept.
int UltimoIdContributo(db::TDataSet& contributi);
// The number a new row takes.
int ProssimoIdContributo(db::TDataSet& contributi);

// The uniqueness check of a description about to be stored: in add mode
// (modifica false), and in modify mode when the text differs from the current
// row's stored description, a row whose DescContributo equals the text exactly
// refuses it. The refusal leaves that row current and returns the message for
// the information line; "" accepts.
std::string ControllaDescrizioneContributo(db::TDataSet& contributi, const std::string& descrizione, bool modifica);

} // namespace masterdata
