// Moving a file into a name without ever replacing what holds that name: the
// move and the check that the name is free are one step of the system where
// the filesystem offers it, so a file another program creates under the name
// at any moment is never lost. Network shares often offer less: there the
// file is linked under the new name and unlinked from the old one, or, where
// they know no links either, renamed once the name was seen free.
#pragma once

#include <string>

namespace rtl {

// Moves the file from one path to the other, which must not exist. False,
// with errno set, when the move failed: EEXIST when the name is taken, and
// the file then stays where it was. Where the filesystem cannot rename
// without replacing, the file is linked under the new name, then unlinked
// from the old one (LinkThenUnlink); where it cannot link either, it is
// renamed when the name is free (RenameIfAbsent), which is safe only while
// every program that writes the folder waits for the caller (a lock they all
// take). A move stopped between the link and the unlink leaves one file under
// both names (BothNamesOneFile); the other ways leave it under one of them.
bool RenameNoReplace(const std::string& from, const std::string& to);

// The fallbacks of RenameNoReplace alone. LinkThenUnlink: link, then unlink;
// a failed unlink leaves the file under both names and gives false with errno
// set. RenameIfAbsent: a plain rename after checking that the new name is free.
bool LinkThenUnlink(const std::string& from, const std::string& to);
bool RenameIfAbsent(const std::string& from, const std::string& to);

// True when both paths hold one file: one inode, as a link leaves it, or the
// same bytes, as the file's copy (a folder copied file by file, a share that
// numbers each name on its own) leaves it.
bool BothNamesOneFile(const std::string& one, const std::string& other);

} // namespace rtl
