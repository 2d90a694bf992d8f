// The no-replace move through renameat2, with link and unlink, or a rename
// after a check, where the filesystem does not offer it.
#include "platform/rtl/RenameNoReplace.h"

#include "platform/rtl/OpenFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    const AtPath a = At(from), b = At(to);
    if (::renameat2(a.dir, a.c_str(), b.dir, b.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL: the filesystem knows no such flag; ENOSYS: neither the call.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (LinkThenUnlink(from, to))
        return true;
    // EPERM (what Linux answers for a filesystem without hard links),
    // EOPNOTSUPP or ENOSYS: no links here. Nothing was made under the new name.
    if (errno != EPERM && errno != EOPNOTSUPP && errno != ENOSYS)
        return false;
    return RenameIfAbsent(from, to);
}

bool LinkThenUnlink(const std::string& from, const std::string& to)
{
    const AtPath a = At(from), b = At(to);
    if (::linkat(a.dir, a.c_str(), b.dir, b.c_str(), 0) != 0)
        return false;
    return ::unlinkat(a.dir, a.c_str(), 0) == 0;
}

bool RenameIfAbsent(const std::string& from, const std::string& to)
{
    struct stat info {};
    const AtPath a = At(from), b = At(to);
    if (::fstatat(a.dir, a.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    if (::fstatat(b.dir, b.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return ::renameat(a.dir, a.c_str(), b.dir, b.c_str()) == 0;
}

bool BothNamesOneFile(const std::string& one, const std::string& other)
{
    struct stat a {}, b {};
    if (::lstat(one.c_str(), &a) != 0 || ::lstat(other.c_str(), &b) != 0 || !S_ISREG(a.st_mode) ||
        !S_ISREG(b.st_mode))
        return false;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;
    if (a.st_size != b.st_size)
        return false;
    std::ifstream first(one, std::ios::binary), second(other, std::ios::binary);
    if (!first || !second)
        return false;
    char x[8192], y[8192];
    while (first && second) {
        first.read(x, sizeof x);
        second.read(y, sizeof y);
        if (first.gcount() != second.gcount() || !std::equal(x, x + first.gcount(), y))
            return false;
    }
    return first.eof() && second.eof();
}

} // namespace rtl
