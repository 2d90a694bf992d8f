// The no-replace move through renameat2, with link and unlink, or a rename
// after a check, where the filesystem does not offer it.
#include "platform/rtl/RenameNoReplace.h"

#include "platform/rtl/OpenFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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
    const AtPath x = At(one), y = At(other);
    if (::fstatat(x.dir, x.c_str(), &a, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(y.dir, y.c_str(), &b, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(a.st_mode) || !S_ISREG(b.st_mode))
        return false;
    if (a.st_dev == b.st_dev && a.st_ino == b.st_ino)
        return true;
    if (a.st_size != b.st_size)
        return false;
    // Compared through the opens of files in a data folder: nothing put at
    // either name since is followed or waited on.
    const int first = OpenRegular(one, O_RDONLY);
    int second = -1;
    try {
        second = first < 0 ? -1 : OpenRegular(other, O_RDONLY);
    } catch (...) {
        ::close(first);
        throw;
    }
    bool same = first >= 0 && second >= 0;
    char p[8192], q[8192];
    for (off_t at = 0; same;) {
        const ssize_t n = ::pread(first, p, sizeof p, at), m = ::pread(second, q, sizeof q, at);
        same = n >= 0 && n == m && std::equal(p, p + n, q);
        if (n <= 0)
            break;
        at += n;
    }
    for (const int fd : {first, second})
        if (fd >= 0)
            ::close(fd);
    return same;
}

} // namespace rtl
