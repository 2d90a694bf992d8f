// The tick of a file system's clock, as file stamps are trusted by it, and
// the clock itself where a share keeps its own.
#include "platform/rtl/FileTick.h"

#include "platform/rtl/FolderNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

namespace rtl {

namespace {

std::int64_t SystemNow()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

} // namespace

std::int64_t FileSystemNow(const std::string& folder)
{
    // Elsewhere this machine's kernel stamps the files, with its own clock.
    if (!OnShare(folder))
        return SystemNow();
    // Touching the clock file has the share stamp it with its now; it moves
    // no folder's times, and nobody reads this file's.
    const std::string clock = folder + FolderClockFile;
    struct stat info {};
    if (::utimensat(AT_FDCWD, clock.c_str(), nullptr, AT_SYMLINK_NOFOLLOW) != 0 ||
        ::fstatat(AT_FDCWD, clock.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return StampOf(info).LatestNs();
}

bool TimesSettled(std::int64_t changedNs, std::int64_t takenNs)
{
    // Whole seconds: a tick of up to 2 s, and 1 s more; finer times: the
    // system clock's tick, 10 ms at the most, twice.
    constexpr std::int64_t Second = 1000000000;
    const std::int64_t tick = changedNs % Second == 0 ? 3 * Second : Second / 50;
    return takenNs > 0 && takenNs - changedNs >= tick;
}

} // namespace rtl
