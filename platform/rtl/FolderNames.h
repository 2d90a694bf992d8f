// Telling one state of a file from another without reading it, and the names
// of a large folder looked up without case from one listing kept in step,
// instead of a listing at every lookup of a name it does not hold. The listing
// is read at the first lookup that needs another spelling; on a local disk the
// system's change notices keep it in step with every program's changes,
// elsewhere the folder's modification time tells when to list it again.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct stat;
struct timespec;

namespace rtl {

// A file replaced by an atomic save has a new inode; one rewritten in place a
// new size or modification time, or, where the writer put its time of data
// back, a new time of change, which no program can set.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0, changedNs = 0;
    // The later of the two times: any change since moves it.
    std::int64_t LatestNs() const { return modifiedNs > changedNs ? modifiedNs : changedNs; }
    // The same file, whatever was written into it.
    bool SameFile(const FileStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode;
    }
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the path as given (no case resolution); not existing when stat fails.
FileStamp StampOf(const std::string& path);
// The stamp of a file whose status was read (by stat or fstat).
FileStamp StampOf(const struct stat& info);
// A time a file's status gives, in nanoseconds.
std::int64_t Nanoseconds(const struct timespec& time);
// Whether the folder lies on a share: a file system that another machine or
// a user-space server changes and stamps with its own clock.
bool OnShare(const std::string& folder);
// The same for a file system of that kind (statfs's f_type), for a caller
// that asks the folder's file system more than this.
bool ShareKind(unsigned long fileSystemType);

// A file name folded for comparison without case, as ResolvePathCase compares.
std::string FoldFileNameCase(std::string_view name);

// The names of one folder, compared without case. A name that exists as given
// costs one stat; another spelling is looked up in the kept listing.
class FolderNames {
public:
    FolderNames();
    ~FolderNames();
    FolderNames(FolderNames&&) noexcept;
    FolderNames& operator=(FolderNames&&) noexcept;

    // folder + the entry that matches name as ResolvePathCase would find it:
    // the exact name when it exists, else the first other spelling in byte
    // order, else the name as given.
    std::string Resolve(const std::string& folder, const std::string& name);
    // The owner made or removed an entry of the folder (needed where the
    // system tells no changes).
    void Created(const std::string& folder, const std::string& name);
    void Removed(const std::string& folder, const std::string& name);

private:
    struct Listing;
    std::unique_ptr<Listing> listing_;
};

} // namespace rtl
