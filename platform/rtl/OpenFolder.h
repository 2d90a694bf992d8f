// A folder this thread keeps open while one operation works in it (the
// outermost hold of its lock): calls by path to what lies inside it go
// relative to the open folder, instead of walking every folder of the path
// again, each a round trip on a network share that caches nothing. Nothing
// outlives the operation: a folder renamed, replaced or removed between two
// operations is met anew by the next.
#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

namespace rtl {

class OpenFolder {
public:
    // Opens the folder; when it cannot be opened, paths inside it go as they are.
    explicit OpenFolder(const std::string& path);
    ~OpenFolder();
    OpenFolder(const OpenFolder&) = delete;
    OpenFolder& operator=(const OpenFolder&) = delete;

    // The open folder (O_PATH), -1 when it could not be opened.
    int Fd() const { return fd_; }
    // Paths inside the folder by another of its names (its real path, say)
    // go relative to it too.
    void AlsoNamed(const std::string& path);

private:
    int fd_ = -1;
};

// A path as the *at calls take it: relative to the innermost folder this
// thread keeps open when the path lies inside it (the folder itself is not
// inside), else AT_FDCWD and the path as given.
struct AtPath {
    int dir;
    std::string name;
    const char* c_str() const { return name.c_str(); }
};
AtPath At(std::string_view path);
// Opens a file by its path as At() reaches it (the flags and mode of open;
// O_CLOEXEC always): the one open of a file in a data folder. Nothing at that
// name but a regular file is opened for good, no link is followed and nothing
// is waited on (a FIFO, a device): EFOpenError says so in a message that
// names the file. -1 with errno when the open fails otherwise (ENOENT: no
// file at that name).
int OpenRegular(const std::string& path, int flags, mode_t mode = 0666);
// The message of that refusal.
std::string NotRegularMessage(const std::string& path);
// True when a regular file lies at the name as At() reaches it, false when
// nothing does; anything else there (a link, a folder, a FIFO, a device)
// raises EFOpenError as OpenRegular does: a file that is not there and one
// that is no file are never taken for each other.
bool RegularFileExists(const std::string& path);
// The path for calls that take no folder (extended attributes, streams):
// through the open folder's entry in /proc when the path lies inside one,
// else the path as given.
std::string Reach(std::string_view path);

} // namespace rtl
