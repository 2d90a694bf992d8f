// Document templates: a document file named after the template in the shared
// "Templates" folder, with the extension "pnt", and beside it an optional
// description "name.nts" (plain text lines ended by CR LF). A template keeps
// its header's kind, so it fixes the kind of the documents made from it.
#pragma once

#include <string>

namespace rtl {
class TStringList;
}

namespace archive {

// The shared "Templates" folder, created when missing.
std::string CartellaModelli();

// Writes the in-document tables as the template of that name (trimmed) and the
// description beside it, replacing a template of the same name. False, with
// nothing written, when the name holds \ / : * ? " < > | or is empty; raises
// when a file cannot be written, and then both files are as they were.
bool SalvaModello(const std::string& nome, const rtl::TStringList& descrizione);

} // namespace archive
