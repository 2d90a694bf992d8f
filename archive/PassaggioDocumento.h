// The text through which another program hands a ready document to the running
// program: "PENNAVERDE_OPEN_THIS_FATTURA:" + lines table file + "%$%" + header
// table file, on the command line or over the program's local socket. These
// helpers read it; the archive service checks the files and stores them.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace archive {

inline constexpr const char* PrefissoApriFattura = "PENNAVERDE_OPEN_THIS_FATTURA:";

// The document text of a program argument: the argument trimmed must begin
// with the prefix (exact case); the rest is trimmed and unquoted. None for any
// other argument.
std::optional<std::string> TestoApriFattura(const std::string& argomento);

// The arguments of a start, after the program's own path, that hand a
// document over (those TestoApriFattura reads), in their order.
std::vector<std::string> ArgomentiApriFattura(const std::vector<std::string>& argomenti);

// A text in double quotes without them (a doubled quote inside stands for one);
// any other text as it is.
std::string TogliVirgolette(const std::string& testo);

struct FileDocumentoEsterno {
    std::string righe;   // the lines table file
    std::string testata; // the header table file
};
// The two paths of a document text (unquoted first): before and after the
// first "%$%"; without the separator the header path is empty.
FileDocumentoEsterno DividiTestoDocumento(const std::string& testo);

} // namespace archive
