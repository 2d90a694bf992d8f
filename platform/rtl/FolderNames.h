// Telling one state of a file from another without reading it, and the names
// of a large folder looked up without case from one listing kept in step by
// its owner, instead of a listing at every lookup of a name it does not hold.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace rtl {

// A file replaced by an atomic save has a new inode; one rewritten in place a
// new size or modification time.
struct FileStamp {
    bool exists = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modifiedNs = 0;
    // The same file, whatever was written into it.
    bool SameFile(const FileStamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode;
    }
    bool operator==(const FileStamp&) const = default;
};
// The stamp of the path as given (no case resolution); not existing when stat fails.
FileStamp StampOf(const std::string& path);

// A file name folded for comparison without case, as ResolvePathCase compares.
std::string FoldFileNameCase(std::string_view name);

// The names of one folder, compared without case, from one listing that is
// kept while the folder does not change behind its owner (its modification
// time is the one seen last). The owner reports the names it creates and
// removes itself.
class FolderNames {
public:
    // folder + the entry that matches name as ResolvePathCase would find it:
    // the exact name when it exists, else the first other spelling in byte
    // order, else the name as given.
    std::string Resolve(const std::string& folder, const std::string& name);
    // The owner made or removed an entry of the folder.
    void Created(const std::string& folder, const std::string& name);
    void Removed(const std::string& folder, const std::string& name);

private:
    bool Current(const std::string& folder) const;
    void List(const std::string& folder);

    std::string folder_;
    FileStamp stamp_;
    std::map<std::string, std::set<std::string>> names_; // folded name -> spellings
};

} // namespace rtl
