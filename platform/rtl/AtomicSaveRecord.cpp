// The records of what processes are writing. A record of temporary files
// holds lines "+<path>" (the name is about to be taken) and "-<path>" (it was
// another file's); it is emptied, once it has grown, when no save of its
// process holds a name. A record of work folders ("<host>.<pid>.cartelle")
// holds the same lines for the folders of long runs. Names a record lists
// that no longer exist are passed over. A forked child leaves its parent's
// records to the parent and starts its own.
#include "platform/rtl/AtomicSaveRecord_p.h"
#include "platform/rtl/RecordFolders.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FileTick.h"
#include "platform/rtl/FolderRights.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/SpecialFolders.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <pthread.h>
#include <set>
#include <tuple>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

const char* const RecordFolderName = ".in-corso";

namespace {

const std::string WorkSuffix = ".cartelle";
constexpr std::size_t SuffixLength = 6;

struct DataFolder {
    std::string path; // without the final "/"
    std::string real; // its real path, "" when it cannot be had
};

struct OwnRecord {
    int fd = -1;
    std::size_t size = 0;
};

std::mutex mutex;
std::vector<DataFolder> dataFolders;
// The data folders' real paths, and their paths as given, under a lock of
// their own: read while the records' lock may be held.
std::mutex rootsMutex;
std::vector<std::string> dataRoots;
std::vector<std::string> dataPaths;
// This process's records, by their paths; a record given up stays with fd -1.
std::map<std::string, OwnRecord> own;
int inFlight = 0;
// A record is emptied, while no save holds a name, once it passes this.
constexpr std::size_t RecordLimit = 64 * 1024;
bool forkHandled = false;
// Each record folder as it was last listed for leftovers: its stamp read
// right before, and the records then of processes at work, kept open. While
// the folder keeps a stamp read past the tick of its last change
// (FileTick.h), no record came or went since, and only the end of one of
// those processes, which frees its record's lock, can have left anything.
struct Listing {
    FileStamp stamp;
    std::vector<int> atWork;
};
std::mutex listingsMutex;
std::map<std::string, Listing> listings;

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string WithoutSlash(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string RealPath(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(path.c_str(), buffer) ? std::string(buffer) : std::string();
}

bool Inside(const std::string& path, const std::string& folder)
{
    return !folder.empty() &&
           (path == folder ||
            (path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 &&
             (folder == "/" || path[folder.size()] == '/')));
}

std::string PerUserFolder()
{
    return SpecialFolderPath(SpecialFolder::AppData) + "Ventoblu/SalvataggiInCorso/";
}

std::string RecordFolderOf(const DataFolder& data)
{
    return data.path + "/" + RecordFolderName + "/";
}

std::string OwnName()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return std::string(host) + "." + std::to_string(::getpid());
}

// A record folder to read: its path and the real path of its data folder
// ("" for the per-user one, whose records may name a file in any data folder).
struct Place {
    std::string folder;
    std::string root;
};

std::vector<Place> Places()
{
    std::vector<Place> places;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        for (const DataFolder& data : dataFolders)
            places.push_back({RecordFolderOf(data), data.real});
    }
    places.push_back({PerUserFolder(), ""});
    return places;
}

// The data folder a path lies in (the innermost), or none.
const DataFolder* DataFolderOf(const std::string& path)
{
    const DataFolder* found = nullptr;
    for (const DataFolder& data : dataFolders)
        if ((Inside(path, data.path) || Inside(path, data.real)) &&
            (!found || data.path.size() > found->path.size()))
            found = &data;
    return found;
}

// The per-user record folder, with its parents, private to the user.
bool MakePrivateFolders(const std::string& folder)
{
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1))
        if (::mkdir(folder.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    return true;
}

// A data folder's record folder, made with the data folder's rights and
// group so that whoever may write the data may keep a record there.
bool MakeRecordFolder(const DataFolder& data)
{
    struct stat info {};
    if (::stat(data.path.c_str(), &info) != 0)
        return false;
    try {
        MakeFolders(RecordFolderOf(data));
        return true;
    } catch (const Exception&) {
        return false;
    }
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

// The process number a record's name ("<host>.<pid>") tells; 0 for any other name.
long RecordProcess(const std::string& name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size() ||
        name.find_first_not_of("0123456789", dot + 1) != std::string::npos || name.size() - dot > 10)
        return 0;
    return std::atol(name.c_str() + dot + 1);
}

// The temporary's own shape: "." + target name + "." + the writer's process
// number + "." + six letters or digits.
bool TemporaryOf(const std::string& name, long process)
{
    const std::string middle = "." + std::to_string(process) + ".";
    if (name.size() < 1 + 1 + middle.size() + SuffixLength || name.front() != '.')
        return false;
    const std::size_t suffix = name.size() - SuffixLength;
    for (std::size_t i = suffix; i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i])))
            return false;
    return name.compare(suffix - middle.size(), middle.size(), middle) == 0 && suffix - middle.size() > 1;
}

bool IsRegularFile(const std::string& path)
{
    struct stat info {};
    const AtPath at = At(path);
    return ::fstatat(at.dir, at.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode);
}

// Whether a folder lies in the data folder of that real path; with none
// (a record of the user's own), in any data folder: a file of a temporary's
// shape elsewhere may be anybody's, and stays.
bool InsideRoot(const std::string& folder, const std::string& root)
{
    if (!root.empty())
        return Inside(folder, root);
    const std::lock_guard<std::mutex> lock(rootsMutex);
    return std::any_of(dataRoots.begin(), dataRoots.end(), [&](const std::string& r) { return Inside(folder, r); });
}

// The temporary files a record of the process names that it may name: of the
// temporary's shape, inside the record's data folder.
std::vector<std::string> Trusted(int fd, long process, const std::string& root)
{
    std::vector<std::string> trusted;
    for (const std::string& path : Listed(fd)) {
        const std::size_t slash = path.rfind('/');
        if (path.empty() || path.front() != '/' || slash == std::string::npos ||
            !TemporaryOf(path.substr(slash + 1), process))
            continue;
        // A name whose file is gone (renamed into place or removed) asks
        // nothing more: its folder's real path is a call for each folder.
        if (!IsRegularFile(path))
            continue;
        if (InsideRoot(RealPath(slash == 0 ? "/" : path.substr(0, slash)), root))
            trusted.push_back(path);
    }
    return trusted;
}

// Opens a record of another process without waiting on anything: a regular
// file only; -1 for anything else.
int OpenRecord(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat info {};
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Calls visit for every record in the place whose name ends (or not) with the
// work suffix, other than this process's own, with the record open; false
// when a record could not be opened.
template <class Visit>
bool EachRecord(const Place& place, bool work, bool others, Visit visit)
{
    const std::string ownName = OwnName() + (work ? WorkSuffix : "");
    DIR* dir = ::opendir(place.folder.c_str());
    if (!dir)
        return true;
    bool opened = true;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const bool isWork = EndsWith(name, WorkSuffix);
        if (name == "." || name == ".." || isWork != work || (others && name == ownName))
            continue;
        const long process = RecordProcess(work ? name.substr(0, name.size() - WorkSuffix.size()) : name);
        if (process <= 0)
            continue;
        const int fd = OpenRecord(place.folder + name);
        opened = opened && fd >= 0;
        if (fd < 0)
            continue;
        visit(place.folder + name, fd, process);
        ::close(fd);
    }
    ::closedir(dir);
    return opened;
}

void RemoveTrusted(int fd, long process, const std::string& root)
{
    for (const std::string& path : Trusted(fd, process, root)) {
        const AtPath at = At(path);
        ::unlinkat(at.dir, at.c_str(), 0);
    }
}

void CloseOwn()
{
    for (auto& [path, record] : own)
        if (record.fd >= 0)
            ::close(record.fd);
    own.clear();
}

// A process that ends with no save at work leaves no record of temporary
// files: nobody has to clear it after. (One killed leaves it to the next save.)
struct RecordsAtExit {
    ~RecordsAtExit()
    {
        const std::unique_lock<std::mutex> lock(mutex, std::try_to_lock);
        if (!lock.owns_lock() || inFlight > 0)
            return;
        for (auto& [path, record] : own)
            if (record.fd >= 0 && !EndsWith(path, WorkSuffix)) {
                struct stat opened {}, named {};
                if (::fstat(record.fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
                    opened.st_ino == named.st_ino && opened.st_dev == named.st_dev)
                    ::unlink(path.c_str());
                ::close(record.fd);
                record.fd = -1;
            }
    }
} recordsAtExit;

void ForkPrepare()
{
    listingsMutex.lock();
    mutex.lock();
}

void ForkParent()
{
    mutex.unlock();
    listingsMutex.unlock();
}

// The child's copies of the records stay its parent's: the parent keeps
// their locks, and the child opens records of its own at its first save.
// Nor does it keep the records of other processes open: a lock it took
// through them would stay with their parent's copies.
void ForkChild()
{
    CloseOwn();
    inFlight = 0;
    mutex.unlock();
    for (auto& [folder, listing] : listings)
        for (const int fd : listing.atWork)
            ::close(fd);
    listings.clear();
    listingsMutex.unlock();
}

// Once, under the mutex: the records' state is set right in a forked child.
void HandleFork()
{
    if (!forkHandled)
        forkHandled = ::pthread_atfork(ForkPrepare, ForkParent, ForkChild) == 0;
}

// A record is read by every user of its folder, whatever this user's umask:
// it gets the folder's group and read and write bits (a private folder keeps
// it private).
void ShareAsFolder(int fd, const std::string& path)
{
    (void)GiveRights(fd, path, RightsGivenBy(path.substr(0, path.rfind('/') + 1)), GroupChange::WherePermitted);
}

// Opens and locks this process's record at the path, under the mutex; -1
// when it cannot be had. A record that no longer lies at its path (a restore
// replaced its folder) is opened anew.
int OpenOwn(const std::string& path, const std::string& root)
{
    HandleFork();
    OwnRecord& record = own[path];
    if (record.fd == -2)
        return -1;
    if (record.fd >= 0) {
        struct stat opened {}, named {};
        if (::fstat(record.fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_ino == named.st_ino &&
            opened.st_dev == named.st_dev)
            return record.fd;
        ::close(record.fd);
        record = {};
    }
    // A clean-up may remove the file between its opening and its locking:
    // the record is the file locked under the name.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0666);
        if (fd < 0)
            return -1;
        struct stat opened {}, named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) ||
            ::stat(path.c_str(), &named) != 0 || opened.st_ino != named.st_ino || opened.st_dev != named.st_dev) {
            ::close(fd);
            continue;
        }
        ShareAsFolder(fd, path);
        // An ended process of the same number left this record of
        // temporary files (a record of work folders keeps its lines for
        // the clean-up once this process ended too).
        if (opened.st_size > 0 && !EndsWith(path, WorkSuffix)) {
            RemoveTrusted(fd, long(::getpid()), root);
            if (::ftruncate(fd, 0) != 0) {
                ::close(fd);
                return -1;
            }
        }
        record.fd = fd;
        return fd;
    }
    return -1;
}

bool OwnOpen(const std::string& path)
{
    const auto record = own.find(path);
    return record != own.end() && record->second.fd >= 0;
}

// The path of this process's record for a temporary file, and the real path
// of the data folder it lies in ("" outside every data folder). A record
// this process has open asks for no record folder: opening it checks that it
// is still there (OpenOwn), else the folder is made again.
std::pair<std::string, std::string> SaveRecordFor(const std::string& temporary, bool make = false)
{
    const DataFolder* data = DataFolderOf(temporary.substr(0, temporary.rfind('/')));
    if (data && ((!make && OwnOpen(RecordFolderOf(*data) + OwnName())) || MakeRecordFolder(*data)))
        return {RecordFolderOf(*data) + OwnName(), data->real};
    if (!MakePrivateFolders(PerUserFolder()))
        return {};
    return {PerUserFolder() + OwnName(), ""};
}

// The path of this process's record of work folders.
std::string WorkRecord()
{
    if (!dataFolders.empty() && MakeRecordFolder(dataFolders.front()))
        return RecordFolderOf(dataFolders.front()) + OwnName() + WorkSuffix;
    return MakePrivateFolders(PerUserFolder()) ? PerUserFolder() + OwnName() + WorkSuffix : std::string();
}

bool Append(const std::string& path, char sign, const std::string& line)
{
    OwnRecord& record = own[path];
    const std::string text = sign + line + '\n';
    if (record.fd < 0)
        return false;
    record.size += text.size();
    if (::write(record.fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
        // A record cut short could name what it should not: it is given up.
        ::close(record.fd);
        record.fd = -2;
        return false;
    }
    return true;
}

void Release()
{
    if (--inFlight > 0)
        return;
    for (auto& [path, record] : own)
        if (record.fd >= 0 && record.size > RecordLimit && !EndsWith(path, WorkSuffix)) {
            (void)!::ftruncate(record.fd, 0);
            record.size = 0;
        }
}

} // namespace

void SetDataFolders(const std::vector<std::string>& folders)
{
    const std::lock_guard<std::mutex> lock(mutex);
    const std::lock_guard<std::mutex> rootsLock(rootsMutex);
    dataFolders.clear();
    dataRoots.clear();
    dataPaths.clear();
    for (const std::string& folder : folders)
        if (!folder.empty()) {
            dataFolders.push_back({WithoutSlash(folder), RealPath(WithoutSlash(folder))});
            dataPaths.push_back(dataFolders.back().path);
            if (!dataFolders.back().real.empty())
                dataRoots.push_back(dataFolders.back().real);
        }
}

bool InsideDataFolder(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(rootsMutex);
    const auto inside = [&](const std::string& folder) { return Inside(path, folder); };
    return std::any_of(dataPaths.begin(), dataPaths.end(), inside) ||
           std::any_of(dataRoots.begin(), dataRoots.end(), inside);
}

std::vector<std::string> DataRecordFolders()
{
    const std::lock_guard<std::mutex> lock(mutex);
    std::vector<std::string> folders;
    for (const DataFolder& data : dataFolders)
        folders.push_back(RecordFolderOf(data));
    return folders;
}

bool WorkFolderTaken(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(mutex);
    const std::string record = WorkRecord();
    return !record.empty() && OpenOwn(record, "") >= 0 && Append(record, '+', path);
}

void WorkFolderDone(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(mutex);
    const std::string record = WorkRecord();
    if (record.empty() || OpenOwn(record, "") < 0 || !Append(record, '-', path))
        return;
    // A record that names nothing goes: a record of this process made later
    // is a new file.
    OwnRecord& mine = own[record];
    if (Listed(mine.fd).empty()) {
        ::unlink(record.c_str());
        ::close(mine.fd);
        own.erase(record);
    }
}

std::vector<std::string> RecordedWorkFolders()
{
    std::set<std::string> folders;
    for (const Place& place : Places())
        EachRecord(place, true, false, [&](const std::string&, int fd, long) {
            for (const std::string& path : Listed(fd))
                folders.insert(path);
        });
    return {folders.begin(), folders.end()};
}

void RemoveEndedWorkFolders(const std::function<bool(const std::string&)>& remove)
{
    for (const Place& place : Places())
        EachRecord(place, true, true, [&](const std::string& record, int fd, long) {
            // Its process holds the lock while it lives.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
                return;
            bool all = true;
            for (const std::string& path : Listed(fd))
                all = remove(path) && all;
            if (all)
                ::unlink(record.c_str());
        });
}

namespace atomicsaverecord {

void Taken(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(mutex);
    auto [record, root] = SaveRecordFor(path);
    bool open = !record.empty() && OpenOwn(record, root) >= 0;
    if (!open) {
        std::tie(record, root) = SaveRecordFor(path, true);
        open = !record.empty() && OpenOwn(record, root) >= 0;
    }
    if (open)
        Append(record, '+', path);
    ++inFlight;
}

void Refused(const std::string& path)
{
    const std::lock_guard<std::mutex> lock(mutex);
    const std::string record = SaveRecordFor(path).first;
    if (!record.empty())
        Append(record, '-', path);
    Release();
}

void Done()
{
    const std::lock_guard<std::mutex> lock(mutex);
    Release();
}

void RemoveLeftovers()
{
    const std::lock_guard<std::mutex> lock(listingsMutex);
    {
        const std::lock_guard<std::mutex> recordsLock(mutex);
        HandleFork();
    }
    for (const Place& place : Places()) {
        const std::int64_t taken = FileSystemNow(place.folder);
        const FileStamp stamp = StampOf(place.folder);
        const auto known = listings.find(place.folder);
        if (known != listings.end()) {
            const Listing& listing = known->second;
            if (stamp == listing.stamp &&
                std::none_of(listing.atWork.begin(), listing.atWork.end(),
                             [](int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }))
                continue;
            // The lock taken, if any, goes with the record kept open.
            for (const int fd : listing.atWork)
                ::close(fd);
            listings.erase(known);
        }
        if (!stamp.exists)
            continue;
        Listing listing{stamp, {}};
        bool unread = false;
        const bool opened = EachRecord(place, false, true, [&](const std::string& record, int fd, long process) {
            // Its process holds the lock while it lives.
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const int kept = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
                unread = unread || kept < 0;
                if (kept >= 0)
                    listing.atWork.push_back(kept);
                return;
            }
            RemoveTrusted(fd, process, place.root);
            ::unlink(record.c_str());
        });
        // A record that cannot be opened, or a listing within the tick of
        // the folder's last change, asks for the next listing too.
        if (opened && !unread && StampSettled(stamp, taken))
            listings.emplace(place.folder, std::move(listing));
        else
            for (const int fd : listing.atWork)
                ::close(fd);
    }
}

std::vector<std::string> Existing()
{
    std::vector<std::string> existing;
    for (const Place& place : Places())
        EachRecord(place, false, false, [&](const std::string&, int fd, long process) {
            for (const std::string& path : Trusted(fd, process, place.root))
                existing.push_back(path);
        });
    return existing;
}

} // namespace atomicsaverecord

} // namespace rtl
