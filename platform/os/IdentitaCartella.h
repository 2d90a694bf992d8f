// The identity of a folder that programs lock: what its lock file holds. It is
// empty until a restore replaces the folder and writes a new identity into the
// new folder's lock file. Each program remembers the identity of every folder
// the first time it meets it (loading a company's tables, or holding its lock)
// and compares it at every later write, so that nothing it holds of a folder
// that was replaced since goes into the new one.
#pragma once

#include <string>

namespace os {

class BloccoCartella;

// What the folder's lock file holds now ("" when it holds nothing or is
// missing). Raises rtl::EFOpenError, naming it, when the lock file is not a
// regular file (a folder, a symbolic link, a pipe) or cannot be read.
std::string IdentitaCartella(const std::string& cartella);
// What the lock file open as fd holds.
std::string IdentitaDelFile(int fd);

// False when the folder holds another identity than the first time this
// program asked about it: a restore replaced it since. The first call for a
// folder notes its identity and gives true.
bool StessaCartella(const std::string& cartella);
// The same for the folder a lock holds, its identity read once while held.
bool StessaCartella(const BloccoCartella& blocco);

} // namespace os
