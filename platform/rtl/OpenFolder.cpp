// The folders kept open, per thread, by the paths that name them.
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rtl {
namespace {

// One entry per name a kept folder answers to; AlsoNamed can add a second entry with the same fd
// under another name.
struct Kept {
    std::string path; // without the final "/"
    int fd;
};

// Per thread: At on a thread that kept nothing finds nothing and falls back to AT_FDCWD.
thread_local std::vector<Kept> kept;

} // namespace

// With O_PATH the folder is only held, not read; when open fails fd_ stays negative and AlsoNamed
// records nothing.
OpenFolder::OpenFolder(const std::string& path) : fd_(::open(path.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC))
{
    AlsoNamed(path);
}

void OpenFolder::AlsoNamed(const std::string& path)
{
    // Only absolute names other than "/" are kept, without their final "/" so At can test the
    // prefix followed by "/"; the same name and fd pair is never kept twice.
    const std::string name = ExcludeTrailingPathDelimiter(path);
    if (fd_ >= 0 && name.size() > 1 && name.front() == '/' &&
        std::none_of(kept.begin(), kept.end(), [&](const Kept& k) { return k.fd == fd_ && k.path == name; }))
        kept.push_back({name, fd_});
}

OpenFolder::~OpenFolder()
{
    if (fd_ < 0)
        return;
    // Every name of this fd goes before close, so At never hands out a closed descriptor whose
    // number may be reused.
    std::erase_if(kept, [this](const Kept& k) { return k.fd == fd_; });
    ::close(fd_);
}

// The longest kept folder that holds the path wins: with "/data" and "/data/ditta" kept,
// "/data/ditta/x.dat" matches both and gives the fd of "/data/ditta" with the name "x.dat".
AtPath At(std::string_view path)
{
    const Kept* found = nullptr;
    std::size_t rest = 0;
    for (const Kept& k : kept) {
        // The path must go past the folder name and a "/", so "/data" and "/data/" are not inside
        // "/data".
        if (path.size() <= k.path.size() + 1 || path.compare(0, k.path.size(), k.path) != 0 ||
            path[k.path.size()] != '/')
            continue;
        std::size_t from = k.path.size();
        // Extra slashes are skipped so the name passed to the *at call is relative ("/data//x"
        // gives "x"); a path that is only slashes after the folder is not inside it.
        while (from < path.size() && path[from] == '/')
            ++from;
        if (from < path.size() && (!found || k.path.size() > found->path.size())) {
            found = &k;
            rest = from;
        }
    }
    if (!found)
        return {AT_FDCWD, std::string(path)};
    return {found->fd, std::string(path.substr(rest))};
}

std::string NotRegularMessage(const std::string& path)
{
    return "Il file \"" + path +
           "\" non è un file normale (è una cartella, un collegamento o un file speciale): eliminarlo o "
           "rinominarlo e riprovare.";
}

int OpenRegular(const std::string& path, int flags, mode_t mode)
{
    const AtPath at = At(path);
    // Without waiting: a FIFO opens at once for reading, and for writing
    // fails (ENXIO, as a socket does) while nobody reads it. A link at the
    // name fails with ELOOP: what it names may lie outside the folder.
    const int fd = ::openat(at.dir, at.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, mode);
    // These errors mean something other than a regular file is at the name; any other failure
    // returns -1 with openat's errno.
    if (fd < 0) {
        if (errno == ENXIO || errno == EISDIR || errno == ELOOP)
            throw EFOpenError(NotRegularMessage(path));
        return -1;
    }
    // A folder opened read-only or a device passes openat, so the type is checked on the open file
    // itself.
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // errno is saved because close may change it.
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw EFOpenError(NotRegularMessage(path));
    }
    // O_NONBLOCK was added only for the open; it is cleared unless the caller asked for it.
    if (!(flags & O_NONBLOCK))
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool RegularFileExists(const std::string& path)
{
    struct stat info {};
    const AtPath at = At(path);
    if (::fstatat(at.dir, at.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // ENOTDIR (a component of the path is a file) counts as no file at that name.
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        throw EFOpenError("Impossibile leggere il file \"" + path + "\": " + FileErrorText(path, errno));
    }
    if (!S_ISREG(info.st_mode))
        throw EFOpenError(NotRegularMessage(path));
    return true;
}

std::string Reach(std::string_view path)
{
    const AtPath at = At(path);
    // With fd 7 kept and the name "x.dat" this gives "/proc/self/fd/7/x.dat".
    return at.dir == AT_FDCWD ? at.name : "/proc/self/fd/" + std::to_string(at.dir) + "/" + at.name;
}

} // namespace rtl
