// The reason of a failed system call as the program tells it to its users, in
// Italian: the C library's own texts are English, and reach nobody.
#pragma once

#include <string>

namespace rtl {

// "permesso negato" for EACCES, and so on; an error without a text of its own
// is told by its number ("errore di sistema 123").
std::string SystemErrorText(int code);

} // namespace rtl
