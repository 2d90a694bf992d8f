// The tick of a file system's clock, as file stamps are trusted by it, and
// the clock itself where a share keeps its own.
#include "platform/rtl/FileTick.h"

#include "platform/rtl/FolderNames.h"
#include "platform/rtl/OpenFolder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rtl {

namespace {

constexpr std::int64_t Second = 1000000000;

std::int64_t SystemNow()
{
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return Nanoseconds(now);
}

// The clocks read by this process, each by its folder and the device that
// folder lay on (another mount at the same place is another clock; the
// system clock apart): the highest "now" each gave, whether each share keeps
// a time of change of its own, and the spans a clock was found to repeat.
using Clock = std::pair<std::uint64_t, std::string>;
const Clock SystemClock{std::numeric_limits<std::uint64_t>::max(), {}};
std::mutex clocksMutex;
std::map<Clock, std::int64_t> highest;
std::map<Clock, bool> ownChangeTime;
std::vector<std::pair<std::int64_t, std::int64_t>> repeated;

// When each folder was last cleared of clock files left over, by its
// share's clock.
std::map<std::string, std::int64_t> cleared;

std::int64_t Noted(const Clock& clock, std::int64_t now)
{
    const std::lock_guard<std::mutex> lock(clocksMutex);
    std::int64_t& seen = highest[clock];
    if (now < seen)
        repeated.emplace_back(now, seen);
    seen = std::max(seen, now);
    return now;
}

const std::string ClockFilePrefix = std::string(FolderClockFile) + ".ora-";

// The name of a clock file: the prefix, a process number, "-" and a count.
bool IsClockFileName(std::string_view name)
{
    if (name.substr(0, ClockFilePrefix.size()) != ClockFilePrefix)
        return false;
    name.remove_prefix(ClockFilePrefix.size());
    const std::size_t dash = name.find('-');
    const auto digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(name.substr(0, dash)) && digits(name.substr(dash + 1));
}

// A program killed between the making and the removal of its clock file
// leaves it behind. Removed here, at most once a minute for each
// folder: only regular files of a clock file's name (no link is followed,
// nothing else touched) whose times, the share's own, are all more than a
// minute before the share's now just read. A living program's clock file
// lasts from its making to its removal, a few calls, and its time of change
// is the share's time of one of them: never that far back, on this machine
// or another, unless its program stood still that long between them (it then
// finds its file gone, and has no time of the share that once).
void RemoveLeftOverClockFiles(const std::string& folder, std::int64_t now)
{
    constexpr std::int64_t Minute = 60 * Second;
    {
        const std::lock_guard<std::mutex> lock(clocksMutex);
        const auto last = cleared.find(folder);
        if (last != cleared.end() && now >= last->second && now - last->second < Minute)
            return;
        cleared[folder] = now;
    }
    const AtPath at = At(folder);
    const int fd = ::openat(at.dir, at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsClockFileName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            StampOf(info).LatestNs() < now - Minute)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// A file made anew in the folder, with the times the share gave it, and
// removed; 0 when none can be made, or the share's time of change is not its
// own. Its name is this process's and a count, tried again when another
// machine's process of the same number holds it. Once for each share, its
// time of data is set a day back: a time of change that follows it is not
// the share's own (noted in ownChangeTime).
std::int64_t NewFileTime(const std::string& folder)
{
    static std::atomic<unsigned> count{0};
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::string path = folder + FolderClockFile + ".ora-" + std::to_string(::getpid()) + "-" +
                                 std::to_string(count.fetch_add(1));
        const AtPath at = At(path);
        const int fd = ::openat(at.dir, at.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return 0;
        struct stat made {};
        const bool stamped = ::fstat(fd, &made) == 0;
        const Clock share{std::uint64_t(made.st_dev), folder};
        std::optional<bool> own;
        {
            const std::lock_guard<std::mutex> lock(clocksMutex);
            if (const auto known = ownChangeTime.find(share); known != ownChangeTime.end())
                own = known->second;
        }
        if (stamped && !own) {
            const struct timespec back {made.st_mtim.tv_sec - 24 * 60 * 60, 0};
            const struct timespec times[2] = {back, back};
            struct stat after {};
            if (::futimens(fd, times) == 0 && ::fstat(fd, &after) == 0) {
                own = Nanoseconds(after.st_ctim) > Nanoseconds(back);
                const std::lock_guard<std::mutex> lock(clocksMutex);
                ownChangeTime[share] = *own;
            }
        }
        ::close(fd);
        ::unlinkat(at.dir, at.c_str(), 0);
        if (!stamped || !own.value_or(false))
            return 0;
        const std::int64_t now = Noted(share, StampOf(made).LatestNs());
        RemoveLeftOverClockFiles(folder, now);
        return now;
    }
    return 0;
}

// FAT and exFAT keep no time of change: theirs is the time of data.
bool ChangeTimeFollowsData(unsigned long fileSystemType)
{
    return fileSystemType == 0x4d44UL || fileSystemType == 0x2011BAB0UL;
}

} // namespace

std::int64_t FileSystemNow(const std::string& folder)
{
    // One look at the folder's file system tells whether it is a share and
    // whether it keeps a time of change (a kind of none when it cannot be read).
    struct statfs system {};
    const unsigned long kind = ::statfs(folder.empty() ? "." : folder.c_str(), &system) == 0
                                   ? static_cast<unsigned long>(system.f_type)
                                   : 0;
    // Elsewhere this machine's kernel stamps the files, with its own clock.
    if (!ShareKind(kind))
        return ChangeTimeFollowsData(kind) ? 0 : Noted(SystemClock, SystemNow());
    // Read only in a data folder: the one whose lock this thread holds (its
    // calls go relative to it), or one where the lock file lies.
    const AtPath clock = At(folder + FolderClockFile);
    const bool held = clock.dir != AT_FDCWD && clock.name == FolderClockFile;
    struct stat info {};
    if (!held && (::fstatat(clock.dir, clock.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)))
        return 0;
    return NewFileTime(folder);
}

bool NowHeld(std::int64_t timeNs)
{
    const std::lock_guard<std::mutex> lock(clocksMutex);
    return std::none_of(repeated.begin(), repeated.end(),
                        [&](const auto& span) { return timeNs >= span.first && timeNs <= span.second; });
}

bool TimesSettled(std::int64_t changedNs, std::int64_t takenNs)
{
    // Whole seconds: a tick of up to 2 s, and 1 s more; finer times: the
    // system clock's tick, 10 ms at the most, twice.
    const std::int64_t tick = changedNs % Second == 0 ? 3 * Second : Second / 50;
    return takenNs > 0 && takenNs - changedNs >= tick && NowHeld(takenNs);
}

} // namespace rtl
