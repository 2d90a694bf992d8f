// The reason of a failed system call as the program tells it to its users, in
// Italian: the C library's own texts are English, and reach nobody. A refusal
// of rights on a file also names whose the file is.
#pragma once

#include <string>
#include <sys/types.h>

namespace rtl {

// "permesso negato" for EACCES, and so on; an error without a text of its own
// is told by its number ("errore di sistema 123").
std::string SystemErrorText(int code);

// The reason a file operation on the path failed: SystemErrorText, and for a
// refusal of rights whose is the file, or the folder it would be made in when
// it is not there: 'permesso negato all'utente "anna" (il file
// "/d/FT2027.DAT" è dell'utente "bruno" e del gruppo "bruno", permessi
// rw-r--r--)'.
std::string FileErrorText(const std::string& path, int code);

// A user's and a group's name; the number when the system knows no name.
std::string UserName(uid_t user);
std::string GroupName(gid_t group);

} // namespace rtl
