// The read-only map of an archive (an empty file maps to no bytes).
#include "platform/zip/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zip::detail {

MappedFile::~MappedFile()
{
    if (size_ > 0)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

bool MappedFile::Open(const std::string& path)
{
    if (path.empty())
        return false;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (ok && info.st_size > 0) {
        void* map = ::mmap(nullptr, static_cast<std::size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        ok = map != MAP_FAILED;
        if (ok) {
            data_ = static_cast<const std::uint8_t*>(map);
            size_ = static_cast<std::size_t>(info.st_size);
        }
    }
    ::close(fd);
    return ok;
}

} // namespace zip::detail
