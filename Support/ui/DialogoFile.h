// The program's file dialogs: Qt's own dialog, the same on every desktop, in
// Italian (dates "14/12/2026 10:30", sizes with a decimal comma) and wide
// enough to show its columns. A filter in the class library's form
// ("File CSV (*.csv)|*.CSV") is turned into Qt's. In a save dialog a change of
// filter swaps only a filter's extension at the end of the name: Qt's dialog
// would replace whatever follows the last full stop ("Rossi S.r.l. (3-2-2026)").
#pragma once

#include <QString>

#include <memory>
#include <string>

class QFileDialog;
class QWidget;

namespace support {

// The filter as the dialog takes it: "description|mask" pairs become Qt's
// "description (masks)" entries; a filter already in Qt's form is kept.
QString FiltroDialogo(const std::string& filtro);

// A dialog to open an existing file (salva false) or to save one, over the
// parent, opening in the folder or on the file the path names.
std::unique_ptr<QFileDialog> CreaDialogoFile(QWidget* parent, const std::string& titolo,
                                             const std::string& percorso, const std::string& filtro, bool salva);

} // namespace support
