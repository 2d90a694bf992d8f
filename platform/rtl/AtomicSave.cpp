// Atomic save. The bytes go to a nameless temporary file in the target's folder
// (O_TMPFILE), are flushed, and the file gets a name only at the end: linked
// under a temporary name and renamed over the target at once. Where the file
// system has no nameless files, a named temporary file is written instead.
// Temporary names are "." + target name + "." + writer's process id + "." +
// six random characters. Each is recorded by its exact path before a file
// takes it (AtomicSaveRecord_p.h), so that the next save, or a clearing of
// leftovers, removes those that a writer killed half way left, and nothing
// else: files of a running writer stay, and a file that is not in a record is
// never touched, whatever its name. A new file in the data gets the rights
// its folder gives (FolderRights.h), one elsewhere the usual permissions
// (0666 less the umask), before it takes its name.
#include "platform/rtl/AtomicSave.h"

#include "platform/rtl/AtomicSaveRecord_p.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderRights.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SystemErrorText.h"

#include <atomic>
#include <cerrno>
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
    return "Impossibile salvare il file \"" + target + "\": " + FileErrorText(target, error) + ".";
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

std::string TempName(const std::string& folder, const std::string& name)
{
    return folder + TempPrefix(name) + std::to_string(::getpid()) + "." + RandomSuffix();
}

} // namespace

namespace {

// The operations this thread is in, and whether the leftovers were cleared in them.
thread_local int operations = 0;
thread_local bool clearedInOperation = false;

} // namespace

AtomicSaveOperation::AtomicSaveOperation()
{
    if (operations++ == 0)
        clearedInOperation = false;
}

AtomicSaveOperation::~AtomicSaveOperation()
{
    if (--operations == 0)
        clearedInOperation = false;
}

void RemoveAtomicSaveLeftovers()
{
    atomicsaverecord::RemoveLeftovers();
    clearedInOperation = operations > 0;
}

std::vector<std::string> AtomicSaveTemporaries()
{
    return atomicsaverecord::Existing();
}

void SetAtomicSaveHook(void (*hook)(AtomicSaveStage))
{
    stageHook.store(hook);
}

void AtomicSave(const std::string& target, std::string_view bytes, FolderFlush flush, FileFlush fileFlush)
{
    AtomicSave(
        target,
        [bytes](TStream& stream) { stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size())); },
        flush, fileFlush);
}

void AtomicSave(const std::string& target, const std::function<void(TStream&)>& writer, FolderFlush flush,
                FileFlush fileFlush)
{
    // A target there as spelled is the one ResolvePathCase would find, and
    // its status gives the mode; only a name not there is looked for in
    // other cases.
    struct stat info {};
    const AtPath given = At(target);
    const bool there = ::fstatat(given.dir, given.c_str(), &info, 0) == 0;
    const std::string resolved = there ? target : ResolvePathCase(target);
    const AtPath at = At(resolved);
    const bool replaces = there || (resolved != target && ::fstatat(at.dir, at.c_str(), &info, 0) == 0);
    const std::string folder = ExtractFilePath(resolved);
    const std::string name = ExtractFileName(resolved);
    if (operations == 0 || !clearedInOperation)
        RemoveAtomicSaveLeftovers();
    // The record names each temporary file by its absolute path.
    const std::string tempFolder = AbsolutePath(folder);

    // A nameless file first; a named one where the file system has none.
    std::string temp;
    const AtPath atFolder = At(folder.empty() ? "." : folder);
    int fd = ::openat(atFolder.dir, atFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            temp = TempName(tempFolder, name);
            atomicsaverecord::Taken(temp);
            const AtPath atTemp = At(temp);
            fd = ::openat(atTemp.dir, atTemp.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (fd < 0) {
                const int error = errno;
                atomicsaverecord::Refused(temp);
                temp.clear();
                errno = error;
                if (error != EEXIST)
                    break;
            }
        }
    }
    if (fd < 0) {
        const int error = errno;
        throw EFCreateError("Impossibile creare il file \"" + target + "\": " +
                            FileErrorText(folder.empty() ? "." : folder, error) + ".");
    }

    // Drops the temporary file (closing it first while it is open) and reports the error.
    auto dropTemp = [&] {
        if (temp.empty())
            return;
        const AtPath atTemp = At(temp);
        ::unlinkat(atTemp.dir, atTemp.c_str(), 0);
        atomicsaverecord::Done();
    };
    auto fail = [&](int error, bool open) {
        if (open)
            ::close(fd);
        dropTemp();
        throw EWriteError(SaveError(target, error));
    };

    // The file keeps the rights and group of the one it replaces; a new one
    // in the data takes its folder's, elsewhere the umask's.
    std::string why;
    if (replaces)
        why = GiveRights(fd, resolved, {info.st_gid, 0, mode_t(info.st_mode & 07777)}, GroupChange::WherePermitted);
    else if (TakesFolderRights(resolved))
        why = GiveRights(fd, resolved, RightsGivenBy(folder), GroupChange::WherePermitted);
    else if (fchmod(fd, 0666 & ~CurrentUmask()) != 0)
        fail(errno, true);
    if (!why.empty()) {
        ::close(fd);
        dropTemp();
        throw EWriteError(why);
    }
    Stage(AtomicSaveStage::Opened);
    try {
        THandleStream stream(fd);
        writer(stream);
    } catch (...) {
        ::close(fd);
        dropTemp();
        throw;
    }
    // Bytes the caller flushes are only started (a failure to write them
    // comes out in that flush); a file replaced gets them flushed all the
    // same, never fewer bytes than it had.
    if (fileFlush == FileFlush::ByCaller && !replaces)
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    else if (fsync(fd) != 0)
        fail(errno, true);
    Stage(AtomicSaveStage::Written);
    if (temp.empty()) {
        // The nameless file gets its temporary name only now.
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            temp = TempName(tempFolder, name);
            atomicsaverecord::Taken(temp);
            const AtPath atTemp = At(temp);
            error = ::linkat(AT_FDCWD, self.c_str(), atTemp.dir, atTemp.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
            if (error != 0) {
                atomicsaverecord::Refused(temp);
                temp.clear();
            }
        }
        if (error != 0)
            fail(error, true);
    }
    if (::close(fd) != 0)
        fail(errno, false);
    Stage(AtomicSaveStage::Named);
    const AtPath atTemp = At(temp);
    if (::renameat(atTemp.dir, atTemp.c_str(), at.dir, at.c_str()) != 0)
        fail(errno, false);
    atomicsaverecord::Done();
    // The rename is durable once the folder entry is on disk too.
    if (flush == FolderFlush::ByCaller)
        return;
    const int dir = ::openat(atFolder.dir, atFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        fsync(dir);
        ::close(dir);
    }
}

namespace {

// Opens the path with the flags and flushes what it opened; false, with errno,
// when either fails.
bool OpenAndFlush(const std::string& path, int flags)
{
    const AtPath at = At(path);
    const int fd = ::openat(at.dir, at.c_str(), flags | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool flushed = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    errno = error;
    return flushed;
}

} // namespace

bool FlushFolder(const std::string& folder)
{
    return OpenAndFlush(folder, O_RDONLY | O_DIRECTORY);
}

bool FlushFile(const std::string& file)
{
    // Never through a link, nor waiting on a special file put at the name.
    return OpenAndFlush(file, O_RDONLY | O_NOFOLLOW | O_NONBLOCK);
}

} // namespace rtl
