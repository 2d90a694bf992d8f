// The no-replace move through renameat2, with link and unlink where the
// filesystem does not offer it.
#include "platform/rtl/RenameNoReplace.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace rtl {

bool RenameNoReplace(const std::string& from, const std::string& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    // EINVAL: the filesystem knows no such flag; ENOSYS: neither the call.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return LinkThenUnlink(from, to);
}

bool LinkThenUnlink(const std::string& from, const std::string& to)
{
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    return ::unlink(from.c_str()) == 0;
}

} // namespace rtl
