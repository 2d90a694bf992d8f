// Atomic save. The bytes go to a nameless temporary file in the target's folder
// (O_TMPFILE), are flushed, and the file gets a name only at the end: linked
// under a temporary name and renamed over the target at once. Where the file
// system has no nameless files, a named temporary file is written instead.
// Temporary names are "." + target name + "." + writer's process id + "." +
// six random characters, so that the next save of the same target (or a
// clearing of the whole folder) removes those left by a writer that was killed
// half way; files of a running writer, and names of any other form, are never
// touched. New files get the usual
// permissions (0666 less the umask).
#include "platform/rtl/AtomicSave.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

std::atomic<void (*)(AtomicSaveStage)> stageHook{nullptr};

void Stage(AtomicSaveStage stage)
{
    if (auto hook = stageHook.load())
        hook(stage);
}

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

constexpr std::string_view SuffixChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::size_t SuffixLength = 6;

std::string RandomSuffix()
{
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, SuffixChars.size() - 1);
    std::string suffix(SuffixLength, 'x');
    for (char& c : suffix)
        c = SuffixChars[pick(generator)];
    return suffix;
}

std::string TempPrefix(const std::string& name)
{
    return "." + name + ".";
}

// A temporary file's name taken apart: its target's name and its writer's
// process id (0 when the entry has not the program's form).
struct ParsedTempName {
    std::string target;
    pid_t writer = 0;
};

ParsedTempName ParseTempName(const std::string& entry)
{
    // "." target "." pid "." suffix, read from the end: the target may hold dots.
    if (entry.size() < 1 + 1 + 1 + 1 + 1 + SuffixLength || entry[0] != '.')
        return {};
    const std::size_t suffixDot = entry.size() - SuffixLength - 1;
    if (entry[suffixDot] != '.')
        return {};
    for (std::size_t i = suffixDot + 1; i < entry.size(); ++i)
        if (SuffixChars.find(entry[i]) == std::string_view::npos)
            return {};
    const std::size_t pidDot = entry.rfind('.', suffixDot - 1);
    if (pidDot == std::string::npos || pidDot <= 1 || suffixDot - pidDot - 1 == 0 || suffixDot - pidDot - 1 > 10)
        return {};
    long long pid = 0;
    for (std::size_t i = pidDot + 1; i < suffixDot; ++i) {
        if (entry[i] < '0' || entry[i] > '9')
            return {};
        pid = pid * 10 + (entry[i] - '0');
    }
    if (pid <= 0 || pid > 0x7FFFFFFF)
        return {};
    return {entry.substr(1, pidDot - 1), static_cast<pid_t>(pid)};
}

bool WriterGone(pid_t pid)
{
    // This process may be saving the same file on another thread.
    if (pid == ::getpid())
        return false;
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Removes the temporary files that a writer no longer running left behind:
// those of one target, or of every target when the name is empty. Failures
// are ignored: the save itself does not depend on it.
void RemoveLeftovers(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const ParsedTempName temp = ParseTempName(entry->d_name);
        struct stat info {};
        if (temp.writer != 0 && (name.empty() || temp.target == name) && WriterGone(temp.writer) &&
            ::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

std::string TempName(const std::string& folder, const std::string& name)
{
    return folder + TempPrefix(name) + std::to_string(::getpid()) + "." + RandomSuffix();
}

} // namespace

bool IsAtomicSaveTemp(const std::string& fileName)
{
    return ParseTempName(fileName).writer != 0;
}

void RemoveAtomicSaveLeftovers(const std::string& folder)
{
    RemoveLeftovers(folder, std::string());
}

void SetAtomicSaveHook(void (*hook)(AtomicSaveStage))
{
    stageHook.store(hook);
}

void AtomicSave(const std::string& target, std::string_view bytes, FolderFlush flush)
{
    AtomicSave(
        target,
        [bytes](TStream& stream) { stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size())); },
        flush);
}

void AtomicSave(const std::string& target, const std::function<void(TStream&)>& writer, FolderFlush flush)
{
    const std::string resolved = ResolvePathCase(target);
    const std::string folder = ExtractFilePath(resolved);
    const std::string name = ExtractFileName(resolved);
    RemoveLeftovers(folder, name);

    struct stat info {};
    const mode_t mode = stat(resolved.c_str(), &info) == 0 ? (info.st_mode & 07777) : (0666 & ~CurrentUmask());

    // A nameless file first; a named one where the file system has none.
    std::string temp;
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp = TempName(folder, name);
            fd = ::open(temp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0 && errno != EEXIST)
                break;
        }
    }
    if (fd < 0)
        throw EFCreateError("Cannot create file \"" + target + "\". " + std::strerror(errno));

    // Drops the temporary file (closing it first while it is open) and reports the error.
    auto fail = [&](int error, bool open) {
        if (open)
            ::close(fd);
        if (!temp.empty())
            ::unlink(temp.c_str());
        throw EWriteError(SaveError(target, error));
    };

    if (fchmod(fd, mode) != 0)
        fail(errno, true);
    Stage(AtomicSaveStage::Opened);
    try {
        THandleStream stream(fd);
        writer(stream);
    } catch (...) {
        ::close(fd);
        if (!temp.empty())
            ::unlink(temp.c_str());
        throw;
    }
    if (fsync(fd) != 0)
        fail(errno, true);
    Stage(AtomicSaveStage::Written);
    if (temp.empty()) {
        // The nameless file gets its temporary name only now.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            temp = TempName(folder, name);
            error = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
        }
        if (error != 0) {
            temp.clear();
            fail(error, true);
        }
    }
    if (::close(fd) != 0)
        fail(errno, false);
    Stage(AtomicSaveStage::Named);
    if (std::rename(temp.c_str(), resolved.c_str()) != 0)
        fail(errno, false);
    // The rename is durable once the folder entry is on disk too.
    if (flush == FolderFlush::ByCaller)
        return;
    const int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
}

} // namespace rtl
