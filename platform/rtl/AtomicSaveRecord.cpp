// The record of the temporary names of atomic saves. A record holds lines
// "+<path>" (the name is about to be taken) and "-<path>" (it was another
// file's); it is emptied, once it has grown, when no save of its process
// holds a name. Names it lists that no longer exist are passed over. A
// forked child leaves its parent's record to the parent and starts its own.
#include "platform/rtl/AtomicSaveRecord_p.h"

#include "platform/rtl/SpecialFolders.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <cstddef>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl::atomicsaverecord {

namespace {

std::mutex mutex;
int recordFd = -1;
int inFlight = 0;
// What this process wrote into its record since it last emptied it.
std::size_t recordSize = 0;
// A record is emptied, while no save holds a name, once it passes this.
constexpr std::size_t RecordLimit = 64 * 1024;
bool forkHandled = false;

std::string RecordFolder()
{
    return SpecialFolderPath(SpecialFolder::AppData) + "Ventoblu/SalvataggiInCorso/";
}

std::string OwnName()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return std::string(host) + "." + std::to_string(::getpid());
}

bool MakeFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return true;
}

std::string ReadAll(int fd)
{
    std::string text;
    char block[4096];
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, block, sizeof block, at);
        if (n <= 0)
            break;
        text.append(block, std::size_t(n));
        at += n;
    }
    return text;
}

// The paths a record names as taken, from its whole lines.
std::set<std::string> Listed(int fd)
{
    std::set<std::string> paths;
    const std::string text = ReadAll(fd);
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        if (end - start < 2)
            continue;
        const std::string path = text.substr(start + 1, end - start - 1);
        if (text[start] == '+')
            paths.insert(path);
        else if (text[start] == '-')
            paths.erase(path);
    }
    return paths;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void RemoveListed(int fd)
{
    for (const std::string& path : Listed(fd))
        if (IsRegularFile(path))
            ::unlink(path.c_str());
}

void ForkPrepare()
{
    mutex.lock();
}

void ForkParent()
{
    mutex.unlock();
}

// The child's copy of the record stays its parent's: the parent keeps its
// lock, and the child opens a record of its own at its first save.
void ForkChild()
{
    if (recordFd >= 0)
        ::close(recordFd);
    recordFd = -1;
    inFlight = 0;
    recordSize = 0;
    mutex.unlock();
}

// Opens and locks this process's record, under the mutex; false when it
// cannot be had.
bool OpenOwn()
{
    if (recordFd >= 0)
        return true;
    if (!forkHandled)
        forkHandled = ::pthread_atfork(ForkPrepare, ForkParent, ForkChild) == 0;
    const std::string folder = RecordFolder();
    if (!MakeFolders(folder))
        return false;
    const std::string path = folder + OwnName();
    // A clean-up may remove the file between its opening and its locking:
    // the record is the file locked under the name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0)
            return false;
        struct stat opened {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 || ::stat(path.c_str(), &named) != 0 ||
            opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        // An ended process of the same number left this record.
        if (opened.st_size > 0) {
            RemoveListed(fd);
            if (::ftruncate(fd, 0) != 0) {
                ::close(fd);
                return false;
            }
        }
        recordFd = fd;
        return true;
    }
    return false;
}

void Append(char sign, const std::string& path)
{
    const std::string line = sign + path + '\n';
    if (recordFd < 0)
        return;
    recordSize += line.size();
    if (::write(recordFd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
        // A record cut short could name what it should not: it is given up.
        ::close(recordFd);
        recordFd = -2;
    }
}

void Release()
{
    if (--inFlight == 0 && recordFd >= 0 && recordSize > RecordLimit) {
        (void)!::ftruncate(recordFd, 0);
        recordSize = 0;
    }
}

} // namespace

void Taken(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (recordFd != -2 && OpenOwn())
        Append('+', path);
    ++inFlight;
}

void Refused(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(mutex);
    Append('-', path);
    Release();
}

void Done()
{
    const std::lock_guard<std::mutex> lock(mutex);
    Release();
}

void RemoveLeftovers()
{
    const std::string folder = RecordFolder();
    const std::string own = OwnName();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || name == own)
            continue;
        const std::string path = folder + name;
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        // Its process holds the lock while it lives.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            RemoveListed(fd);
            ::unlink(path.c_str());
        }
        ::close(fd);
    }
    ::closedir(dir);
}

std::vector<std::string> Existing()
{
    std::vector<std::string> existing;
    const std::string folder = RecordFolder();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return existing;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const int fd = ::open((folder + name).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        for (const std::string& path : Listed(fd))
            if (IsRegularFile(path))
                existing.push_back(path);
        ::close(fd);
    }
    ::closedir(dir);
    return existing;
}

} // namespace rtl::atomicsaverecord
