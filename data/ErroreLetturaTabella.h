// The user's message of a table file that ends before its table does.
#pragma once

#include <string>

namespace rtl {
class EReadError;
}

namespace data {

// In the handler of a table file's read error: raises one whose data ended
// before the table did (the stream's own words) as the user's message naming
// the file, any other again as it is.
[[noreturn]] void ErroreLetturaTabella(const rtl::EReadError& errore, const std::string& percorso);

} // namespace data
