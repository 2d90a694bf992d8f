// The files linked to a customer or an article: every file of one folder per
// row inside the shared data folder ("Links/Clienti/" + name, "Links/Articoli/"
// + name). A link is a symbolic link to the user's file, a copy is a plain
// file; nothing else records them, the folder is the list. Links migrated from
// Windows (".lnk" files) are listed and can be deleted, but not opened.
#pragma once

#include <string>
#include <vector>

namespace masterdata {

// The folder of a row, created when missing: shared data folder + "Links/" +
// registro ("Clienti", "Articoli") + "/" + nome + "/". Raises rtl::Exception
// with the reason when the name cannot name a folder.
std::string CartellaCollegamenti(const std::string& registro, const std::string& nome);

// The names of the folder's files, in name order: plain files and links
// (also those whose file has gone); no folders and no hidden files. A folder
// that cannot be read gives none.
std::vector<std::string> ElencaFileCollegati(const std::string& cartella);

// A link named after the file, in the folder, to the file. A name already in
// the folder or a link that cannot be made: "MsgErr.CantCreateShortcut", false.
bool CreaCollegamentoFile(const std::string& cartella, const std::string& percorso);
// A copy of the file under its own name, never over an existing file; a copy
// that fails: "MsgErr.CantCopyFile", false.
bool CopiaFileCollegato(const std::string& cartella, const std::string& percorso);
// Asks, then deletes the link or the copy (a link's file stays where it is);
// true when deleted. A delete that fails: "MsgErr.CantDeleteFile".
bool EliminaCollegamento(const std::string& cartella, const std::string& nome);
// Opens the file, or the file a link leads to, on the desktop; a Windows link
// or a link whose file has gone is explained to the user instead. True when opened.
bool ApriCollegamento(const std::string& cartella, const std::string& nome);

} // namespace masterdata
