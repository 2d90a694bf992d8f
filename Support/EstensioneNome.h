// The extension of a name the user chose in a save dialog: what counts as one,
// and the default extension added to a name that has none. The dialog adds it
// before it asks whether to replace a file, so the question and the write are
// about the same file; exports that write page files name them from the base.
#pragma once

#include <string>

namespace support {

// The extension of a chosen name with its full stop, "" when it has none.
// Document names hold full stops ("Fattura 3.A - Rossi S.r.l. (1-3-2026)"):
// only a short run of two to five letters and digits after the last one is an
// extension ("Rossi S.p.A" has none).
std::string EstensioneNome(const std::string& nome);

// The chosen name with the default extension added (in lower case, without
// its "*") when the name has none; a name with an extension keeps it, in the
// user's case.
std::string NomeConEstensione(const std::string& nome, const std::string& estensione);

// The chosen name less its extension.
std::string NomeSenzaEstensione(const std::string& nome);

} // namespace support
