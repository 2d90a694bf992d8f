// The extension of a name the user chose in a file dialog: what counts as one,
// and the default extension added to a name that has none. The save dialog
// adds it before it asks whether to replace a file, so the question and the
// write are about the same file; the open dialog tries it on a name that
// names no file; exports that write page files name them from the base.
#pragma once

#include <string>
#include <vector>

namespace support {

// The extensions a dialog's filter names, in lower case with their full stop
// (".pdf" for "*.pdf" or "*.PDF"), each once, in the filter's order; masks
// such as "*" and "*.*" name none. The filter reads as Qt's ("File PDF
// (*.pdf);;Tutti i file (*)") or as the class library's pairs ("File PDF
// (*.pdf)|*.PDF").
std::vector<std::string> EstensioniFiltro(const std::string& filtro);

// The extension of a chosen name with its full stop when it is one of the
// known ones (whatever its case), "" otherwise. Names hold full stops
// ("Fattura 3.A - Rossi S.r.l. (1-3-2026)", "backup 15.12"): only an
// extension the dialog knows is one.
std::string EstensioneNome(const std::string& nome, const std::vector<std::string>& note);

// The chosen name less its extension, when it is one of the known ones.
std::string NomeSenzaEstensione(const std::string& nome, const std::vector<std::string>& note);

// The chosen name with the default extension added (in lower case, without
// its "*") unless it already ends with that extension or one the filter
// names; an extension it keeps stays in the user's case.
std::string NomeConEstensione(const std::string& nome, const std::string& estensione,
                              const std::string& filtro = "");

// The file an open dialog opens for a typed path: the path as typed when a
// file has that name, else the path with the default extension when that file
// exists (as a save dialog would have named it), else the path as typed.
std::string FileDaAprire(const std::string& percorso, const std::string& estensione,
                         const std::string& filtro = "");

} // namespace support
