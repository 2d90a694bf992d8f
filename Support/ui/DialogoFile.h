// The program's file and folder dialogs: Qt's own dialog, the same on every
// desktop, in Italian whatever the system's language (column titles, file
// types "File PDF" and "Cartella", dates "14/12/2026 10:30", sizes with a
// decimal comma) and wide enough to show its columns. Filters in the class
// library's form ("File CSV (*.csv)|*.CSV") or in Qt's are shown with each
// mask once. Each kind of dialog (its title) opens where it was last left,
// whatever folder the caller proposes; the first time in that folder, else
// in the user's documents folder, never in the program's working folder. In
// a save dialog a change of filter swaps only a filter's extension at the end
// of the name: Qt's dialog would replace whatever follows the last full stop
// ("Rossi S.r.l. (3-2-2026)"). The name column takes the width the others
// leave.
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
// the parent, opening in the folder its kind was last left in, else in the
// folder the path names (a bare name or nothing: the documents folder), with
// the path's file name proposed. The filter of that number (from 1) is chosen
// at the start. A save dialog adds the extension (".bkp"; none when empty) to
// a name that does not end with it or with one the filters name, before it
// asks whether to replace the file; an open dialog adds it to a name that
// names no file when the name with it does, and its button opens that name as
// Enter does. A typed name is read as Qt's dialog reads it ("~", "~utente",
// relative and absolute paths) before any of this: a folder selected in the
// list or typed is entered whatever the name field holds, and a typed file
// gets its extension in the folder it names. A name whose folder does not
// exist, or, saving, one this user cannot write in, is refused there with the
// reason in a message box, the name kept for the user to correct. The folder
// of the accepted choice becomes the folder of its kind.
std::unique_ptr<QFileDialog> CreaDialogoFile(QWidget* parent, const std::string& titolo,
                                             const std::string& percorso, const std::string& filtro,
                                             ModoDialogoFile modo, int filtroIniziale = 1,
                                             const std::string& estensione = "");

// The kind of a file as the dialogs name it: "Cartella", "File PDF", "File".
QString TipoFile(const QString& nome, bool cartella);

// A file's size as the dialogs show it ("12,5 kB").
QString TestoDimensione(qint64 byte);

} // namespace support
