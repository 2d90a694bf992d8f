// Filling a menu from a table: one item per row, captioned with a field's text.
// The main window builds its company menu this way.
#pragma once

#include <functional>
#include <string>

class QAction;
class QMenu;

namespace db {
class TDataSet;
}

namespace data {

// Removes every item of the menu (last to first), then adds one per row of the
// data set from the first to the last, owned by the menu, captioned with the
// field's text, carrying the tag as its data and, when given, the handler as
// its click event. The data set's position is kept.
void RiempiMenuDaTabella(QMenu& menu, db::TDataSet& dataSet, const std::string& campo, int tag,
                         const std::function<void(QAction*)>& click);

} // namespace data
