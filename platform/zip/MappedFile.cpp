// Opening an archive for reading: read whole when small, mapped otherwise (an
// empty file gives no bytes).
#include "platform/zip/MappedFile.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zip::detail {
namespace {

// Reads exactly size bytes from fd into bytes; false when the file gave fewer.
bool ReadAll(int fd, std::vector<std::uint8_t>& bytes, std::size_t size)
{
    bytes.resize(size);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::read(fd, bytes.data() + done, size - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

MappedFile::~MappedFile()
{
    if (mapped_)
        ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

bool MappedFile::Open(const std::string& path)
{
    refusal_.clear();
    if (path.empty())
        return false;
    // Reading leaves the access time as it was: a rebuild reading every
    // document of a year would otherwise leave the disk as many inodes to
    // write before the next flush. Only the file's owner may ask so.
    // The open of a file in a data folder: a document's name holding a FIFO,
    // a device or a link is refused at once (a rebuild would otherwise wait
    // for ever under the company's lock).
    int fd = -1;
    try {
        fd = rtl::OpenRegular(path, O_RDONLY | O_NOATIME);
        if (fd < 0 && errno == EPERM)
            fd = rtl::OpenRegular(path, O_RDONLY);
    } catch (const rtl::EFOpenError& e) {
        refusal_ = e.Message();
        return false;
    }
    if (fd < 0)
        return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (ok)
        stamp_ = rtl::StampOf(info);
    ok = ok && S_ISREG(info.st_mode);
    const auto size = static_cast<std::size_t>(info.st_size);
    if (ok && size > 0 && size <= kReadLimit) {
        ok = ReadAll(fd, read_, size);
        if (ok) {
            data_ = read_.data();
            size_ = size;
        }
    } else if (ok && size > 0) {
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        ok = map != MAP_FAILED;
        if (ok) {
            data_ = static_cast<const std::uint8_t*>(map);
            size_ = size;
            mapped_ = true;
        }
    }
    ::close(fd);
    return ok;
}

} // namespace zip::detail
