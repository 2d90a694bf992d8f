// Temporary files live in one per-user folder (mode 0700) inside the system's
// temporary folder, under names that nobody else can take first: no fixed names
// in /tmp, in the program folder or in the current folder.
#pragma once

#include <string>

namespace rtl {

// The per-user temporary folder, made when missing, ending with "/". Raises
// EOSError when it cannot be made or is not a private folder of this user.
std::string UserTempFolder();

// Creates an empty file with a unique name prefix + random part + suffix in the
// per-user folder and returns its path. Raises EFCreateError on failure.
std::string CreateTempFile(const std::string& prefix, const std::string& suffix = {});

// Creates a private folder with a unique name in the per-user folder; the path ends with "/".
std::string CreateTempFolder(const std::string& prefix);

} // namespace rtl
