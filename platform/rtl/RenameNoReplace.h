// Moving a file into a name without ever replacing what holds that name: the
// move and the check that the name is free are one step of the system, so a
// file another program creates under the name at any moment is never lost.
#pragma once

#include <string>

namespace rtl {

// Moves the file from one path to the other, which must not exist. False,
// with errno set, when the move failed: EEXIST when the name is taken, and
// the file then stays where it was. Where the filesystem cannot rename
// without replacing, the file is linked under the new name, then unlinked
// from the old one.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The fallback of RenameNoReplace alone: link, then unlink. Between the two
// steps the file has both names; a failed unlink leaves it so and gives
// false with errno set.
bool LinkThenUnlink(const std::string& from, const std::string& to);

} // namespace rtl
