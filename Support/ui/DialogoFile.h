// The program's file and folder dialogs: Qt's own dialog, the same on every
// desktop, in Italian whatever the system's language (column titles, file
// types "File PDF" and "Cartella", dates "14/12/2026 10:30", sizes with a
// decimal comma) and wide enough to show its columns. Filters in the class
// library's form ("File CSV (*.csv)|*.CSV") or in Qt's are shown with each
// mask once. A dialog given no folder opens where the last dialog of its
// kind (its title) was left, else in the user's documents folder, never in
// the program's working folder. In a save dialog a change of filter swaps only
// a filter's extension at the end of the name: Qt's dialog would replace
// whatever follows the last full stop ("Rossi S.r.l. (3-2-2026)").
#pragma once

#include <QString>

#include <memory>
#include <string>

class QFileDialog;
class QWidget;

namespace support {

// The filter as the dialog takes it: Qt's "description (masks)" entries
// joined by ";;", each mask written once.
QString FiltroDialogo(const std::string& filtro);

enum class ModoDialogoFile { Apri, Salva, Cartella };

// A dialog to open an existing file, to save one or to choose a folder, over
// the parent, opening in the folder or on the file the path names (a bare
// name or nothing: in the folder of its kind). The filter of that number
// (from 1) is chosen at the start. The folder of the accepted choice becomes
// the folder of its kind.
std::unique_ptr<QFileDialog> CreaDialogoFile(QWidget* parent, const std::string& titolo,
                                             const std::string& percorso, const std::string& filtro,
                                             ModoDialogoFile modo, int filtroIniziale = 1);

} // namespace support
