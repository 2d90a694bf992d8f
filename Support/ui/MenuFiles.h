// Menus filled from a folder: one item per file matching a wildcard path, as
// the templates menu shows the saved document templates.
#pragma once

#include <QAction>
#include <functional>
#include <string>

class QMenu;

namespace support {

// Removes every item of the menu (last to first), creates the wildcard path's
// folder with its parents when missing, then adds one item per matching file in
// name order: the caption is the file name without extension, the action's data
// holds the tag, and the handler, when given, runs on a click. The items belong
// to the menu.
void CaricaMenuFiles(QMenu& voce, const std::string& modello, int tag,
                     const std::function<void(QAction&)>& gestore = {});

} // namespace support
