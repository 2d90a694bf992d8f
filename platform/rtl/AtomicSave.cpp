// Atomic save through mkstemp in the target folder, fsync, rename and a sync of
// the folder entry. New files get the usual permissions (0666 less the umask).
#include "platform/rtl/AtomicSave.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// The process umask without changing it (umask() would race with other threads).
mode_t CurrentUmask()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    return 022;
}

std::string SaveError(const std::string& target, int error)
{
    return "Impossibile salvare il file \"" + target + "\". " + std::strerror(error);
}

} // namespace

void AtomicSave(const std::string& target, std::string_view bytes)
{
    AtomicSave(target, [bytes](TStream& stream) {
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    });
}

void AtomicSave(const std::string& target, const std::function<void(TStream&)>& writer)
{
    const std::string resolved = ResolvePathCase(target);
    const std::string folder = ExtractFilePath(resolved);
    std::string temp = folder + "." + ExtractFileName(resolved) + ".XXXXXX";
    const int fd = mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        throw EFCreateError("Cannot create file \"" + target + "\". " + std::strerror(errno));

    // Drops the temporary file (closing it first while it is open) and reports the error.
    auto fail = [&](int error, bool open) {
        if (open)
            ::close(fd);
        ::unlink(temp.c_str());
        throw EWriteError(SaveError(target, error));
    };

    struct stat info {};
    const mode_t mode = stat(resolved.c_str(), &info) == 0 ? (info.st_mode & 07777) : (0666 & ~CurrentUmask());
    if (fchmod(fd, mode) != 0)
        fail(errno, true);

    try {
        THandleStream stream(fd);
        writer(stream);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    if (fsync(fd) != 0)
        fail(errno, true);
    if (::close(fd) != 0)
        fail(errno, false);
    if (std::rename(temp.c_str(), resolved.c_str()) != 0)
        fail(errno, false);
    // The rename is durable once the folder entry is on disk too.
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
}

} // namespace rtl
