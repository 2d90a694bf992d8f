// File stamps and the kept listing of a folder's names. On a local file system
// an inotify watch, set before the listing is read, reports every entry made
// or removed since, by whatever program; the listing takes them in order at
// each lookup, so another program's new file costs a read of its notice. Where
// the system reports no changes (network and user-space file systems, or no
// watch to be had) the folder's stamp decides, and a changed folder is listed
// again.
#include "platform/rtl/FolderNames.h"

#include "platform/rtl/FileTick.h"
#include "platform/rtl/OpenFolder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include <dirent.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace rtl {

FileStamp StampOf(const std::string& path)
{
    struct stat info {};
    const AtPath at = At(path);
    if (::fstatat(at.dir, at.c_str(), &info, 0) != 0)
        return {};
    return StampOf(info);
}

FileStamp StampOf(const struct stat& info)
{
    return {true, static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
            static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
}

std::int64_t Nanoseconds(const struct timespec& time)
{
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

bool OnShare(const std::string& folder)
{
    struct statfs info {};
    return ::statfs(folder.empty() ? "." : folder.c_str(), &info) == 0 &&
           ShareKind(static_cast<unsigned long>(info.f_type));
}

bool ShareKind(unsigned long fileSystemType)
{
    switch (fileSystemType) {
    case 0x6969UL:     // NFS
    case 0x517BUL:     // SMB
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x65735546UL: // FUSE
    case 0x01021997UL: // 9P
    case 0x00C36400UL: // Ceph
    case 0x564CUL:     // NCP
    case 0x5346414FUL: // AFS
    case 0x73757245UL: // Coda
        return true;
    default:
        return false;
    }
}

namespace {

std::uint64_t FoldedHash(std::string_view name)
{
    return std::hash<std::string>{}(FoldFileNameCase(name));
}

// The names one listing read, packed in one block and found by the hash of
// their folded form, with the names made and removed since beside them.
class Names {
public:
    void Read(const std::string& folder)
    {
        DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
        if (!dir)
            return;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            listed_.push_back({FoldedHash(name), std::uint32_t(block_.size())});
            block_.append(name);
            block_.push_back('\0');
        }
        ::closedir(dir);
        std::sort(listed_.begin(), listed_.end());
    }
    void Add(const std::string& name)
    {
        if (Listed(name))
            removed_.erase(name);
        else
            added_.insert(name);
    }
    void Remove(const std::string& name)
    {
        if (added_.erase(name) == 0 && Listed(name))
            removed_.insert(name);
    }
    // The first spelling of name in byte order, or nothing.
    std::optional<std::string> Find(const std::string& name) const
    {
        const std::string folded = FoldFileNameCase(name);
        std::optional<std::string> first;
        const auto consider = [&](std::string_view spelling) {
            if (FoldFileNameCase(spelling) == folded && (!first || spelling < *first))
                first = std::string(spelling);
        };
        const std::uint64_t hash = std::hash<std::string>{}(folded);
        for (auto at = std::lower_bound(listed_.begin(), listed_.end(), std::pair<std::uint64_t, std::uint32_t>{hash, 0});
             at != listed_.end() && at->first == hash; ++at) {
            const std::string_view spelling = block_.data() + at->second;
            if (!removed_.count(std::string(spelling)))
                consider(spelling);
        }
        for (const std::string& spelling : added_)
            consider(spelling);
        return first;
    }

private:
    bool Listed(const std::string& name) const
    {
        const std::uint64_t hash = FoldedHash(name);
        for (auto at = std::lower_bound(listed_.begin(), listed_.end(), std::pair<std::uint64_t, std::uint32_t>{hash, 0});
             at != listed_.end() && at->first == hash; ++at)
            if (name == block_.data() + at->second)
                return true;
        return false;
    }

    std::string block_;                                     // the listed names, each ended by a NUL
    std::vector<std::pair<std::uint64_t, std::uint32_t>> listed_; // folded hash, place in block_
    std::unordered_set<std::string> added_, removed_;      // since the listing
};

constexpr std::uint32_t Watched =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t OutOfStep = IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

} // namespace

struct FolderNames::Listing {
    std::string folder;
    pid_t owner = ::getpid(); // the process whose watch reports
    int watch = -1;          // the inotify descriptor, while the system reports the folder's changes
    FileStamp stamp;         // the folder when its listing began, where the system reports nothing
    std::int64_t taken = 0;  // when that stamp was read (FileSystemNow)
    Names names;

    explicit Listing(std::string f) : folder(std::move(f))
    {
        // A share's changes made by other machines or its server go unreported.
        if (!OnShare(folder)) {
            watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
            if (watch >= 0 && ::inotify_add_watch(watch, folder.c_str(), Watched) < 0) {
                ::close(watch);
                watch = -1;
            }
        }
        Restamp();
        names.Read(folder);
    }
    ~Listing()
    {
        if (watch >= 0)
            ::close(watch);
    }
    Listing(const Listing&) = delete;
    Listing& operator=(const Listing&) = delete;

    // The listing of that folder, kept by this process (a forked one shares
    // its parent's watch, whose notices only one of them reads).
    bool Keeps(const std::string& f) const { return folder == f && owner == ::getpid(); }
    void Restamp()
    {
        taken = FileSystemNow(folder);
        stamp = StampOf(folder);
    }
    // Takes in the changes reported since; false when the names may no longer
    // be the folder's. Without notices, a stamp read within the tick of the
    // folder's last change does not show an entry made in that same tick.
    bool InStep()
    {
        if (watch < 0)
            return StampOf(folder) == stamp && StampSettled(stamp, taken);
        alignas(inotify_event) char buffer[16 * 1024];
        for (;;) {
            const ssize_t n = ::read(watch, buffer, sizeof buffer);
            if (n <= 0)
                return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                if (event->mask & OutOfStep)
                    return false;
                if (event->len == 0)
                    continue;
                const std::string name(event->name);
                if (event->mask & (IN_CREATE | IN_MOVED_TO))
                    names.Add(name);
                else if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                    names.Remove(name);
            }
        }
    }
};

FolderNames::FolderNames() = default;
FolderNames::~FolderNames() = default;
FolderNames::FolderNames(FolderNames&&) noexcept = default;
FolderNames& FolderNames::operator=(FolderNames&&) noexcept = default;

std::string FolderNames::Resolve(const std::string& folder, const std::string& name)
{
    const std::string given = folder + name;
    struct stat info {};
    if (::lstat(given.c_str(), &info) == 0)
        return given;
    if (!(listing_ && listing_->Keeps(folder)) || !listing_->InStep()) {
        listing_.reset();
        listing_ = std::make_unique<Listing>(folder);
    }
    const std::optional<std::string> found = listing_->names.Find(name);
    return found ? folder + *found : given;
}

void FolderNames::Created(const std::string& folder, const std::string& name)
{
    if (!(listing_ && listing_->Keeps(folder)) || listing_->watch >= 0)
        return;
    listing_->names.Add(name);
    listing_->Restamp();
}

void FolderNames::Removed(const std::string& folder, const std::string& name)
{
    if (!(listing_ && listing_->Keeps(folder)) || listing_->watch >= 0)
        return;
    listing_->names.Remove(name);
    listing_->Restamp();
}

} // namespace rtl
