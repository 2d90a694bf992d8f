// Streams: the base operations, descriptor and file streams (POSIX calls, reads
// and writes retried until complete), memory and string streams.
#include "platform/rtl/Streams.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderRights.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace rtl {

std::int64_t TStream::Size()
{
    // The size is found by seeking to the end, and the earlier position is then restored. Calling
    // Size therefore leaves the stream where it was, but it costs three Seek calls. Derived
    // streams that know their size, like TMemoryStream, override it.
    const std::int64_t position = Seek(0, soCurrent);
    const std::int64_t size = Seek(0, soEnd);
    Seek(position, soBeginning);
    return size;
}

// The base stream keeps no size of its own, so setting one does nothing unless a derived stream
// overrides this.
void TStream::SetSize(std::int64_t) {}

void TStream::ReadBuffer(void* buffer, std::int64_t count)
{
    // A zero count never calls Read, so it cannot fail. A short read raises instead of returning
    // the partial count: asking for 16 bytes with 10 left before the end throws EReadError.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError("Stream write error");
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count)
{
    // Count 0 means the whole source: it is rewound and its full size taken. A source at position
    // 100 of 300 bytes still copies all 300.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    // The buffer is capped at 0xF000 (61440) bytes, so a copy of 100000 bytes moves 61440 and then
    // 38560. Count 0 on an empty source gives an empty buffer and no pass of the loop.
    std::vector<char> buffer(static_cast<std::size_t>(std::min<std::int64_t>(count, 0xF000)));
    std::int64_t left = count;
    while (left > 0) {
        const std::int64_t chunk = std::min<std::int64_t>(left, static_cast<std::int64_t>(buffer.size()));
        // ReadBuffer and WriteBuffer raise on any short transfer, so a chunk is either moved whole
        // or the copy stops with an exception. The return value is therefore always the requested
        // count.
        source.ReadBuffer(buffer.data(), chunk);
        WriteBuffer(buffer.data(), chunk);
        left -= chunk;
    }
    return count;
}

namespace {

// Repeats a read or write step until count bytes moved, the end of the file or
// an error other than an interruption; returns the bytes moved.
template <typename Step>
std::int64_t Repeat(std::int64_t count, Step step)
{
    std::int64_t done = 0;
    while (done < count) {
        // The step gets the offset already moved and the bytes still left. A read that delivers 4
        // of 10 bytes is followed by a call for the remaining 6 at offset 4.
        const ssize_t n = step(done, static_cast<std::size_t>(count - done));
        // An interrupted call moved nothing and is simply tried again.
        if (n < 0 && errno == EINTR)
            continue;
        // Zero means end of file, or nothing written; a negative result is another error, with
        // errno left for the caller. Either way the bytes moved so far are returned.
        if (n <= 0)
            break;
        done += n;
    }
    return done;
}

} // namespace

std::int64_t THandleStream::Read(void* buffer, std::int64_t count)
{
    return Repeat(count, [&](std::int64_t done, std::size_t left) {
        return ::read(handle_, static_cast<char*>(buffer) + done, left);
    });
}

std::int64_t THandleStream::Write(const void* buffer, std::int64_t count)
{
    return Repeat(count, [&](std::int64_t done, std::size_t left) {
        return ::write(handle_, static_cast<const char*>(buffer) + done, left);
    });
}

std::int64_t THandleStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    // Each TSeekOrigin maps to one lseek whence. The result is lseek's own, so a failed seek gives
    // -1.
    const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
    return ::lseek(handle_, offset, whence);
}

void THandleStream::SetSize(std::int64_t size)
{
    // The position is saved before truncating and clamped afterwards. Shrinking a 100-byte file to
    // 40 while at 70 leaves the position at 40; growing the file keeps it.
    const std::int64_t position = Position();
    if (::ftruncate(handle_, size) != 0)
        throw EStreamError("Stream write error");
    Seek(std::min(position, size), soBeginning);
}

TFileStream::TFileStream(const std::string& fileName, std::uint16_t mode)
    : fileName_(ResolvePathCase(fileName))
{
    // fmCreate sets every bit of the high byte, so it is tested by equality. Creating opens
    // read-write and truncates an existing file. Otherwise the low two bits choose the access, and
    // the share bits have no effect.
    const bool create = (mode & fmCreate) == fmCreate;
    int flags = O_CLOEXEC;
    if (create)
        flags |= O_RDWR | O_TRUNC;
    else if ((mode & 3) == fmOpenWrite)
        flags |= O_WRONLY;
    else if ((mode & 3) == fmOpenReadWrite)
        flags |= O_RDWR;
    else
        flags |= O_RDONLY;

    // Only a regular file, and never a wait on anything else at the name;
    // a new one takes the rights its folder gives.
    handle_ = create ? OpenCreating(fileName_, flags) : OpenRegular(fileName_, flags);
    if (handle_ < 0) {
        // errno is saved before the message is built, since building it may call things that
        // overwrite errno.
        const int error = errno;
        if (create)
            throw EFCreateError("Impossibile creare il file \"" + fileName + "\": " + FileErrorText(fileName_, error) + ".");
        throw EFOpenError("Impossibile aprire il file \"" + fileName + "\": " + FileErrorText(fileName_, error) + ".");
    }
}

TFileStream::~TFileStream()
{
    if (handle_ >= 0)
        ::close(handle_);
}

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count)
{
    // Seek does not clamp the position, so a negative one or one past the end reads nothing.
    if (position_ < 0 || count <= 0 || position_ >= Size())
        return 0;
    const std::int64_t n = std::min(count, Size() - position_);
    std::memcpy(buffer, data_.data() + position_, static_cast<std::size_t>(n));
    position_ += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count)
{
    if (position_ < 0 || count <= 0)
        return 0;
    // Writing past the end grows the buffer, and resize zero-fills any gap. Writing at position 10
    // of a 4-byte stream leaves bytes 4 to 9 as zeros.
    if (position_ + count > Size())
        data_.resize(static_cast<std::size_t>(position_ + count));
    std::memcpy(data_.data() + position_, buffer, static_cast<std::size_t>(count));
    position_ += count;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    // The new position is not clamped. A position past the end is allowed and a later Write fills
    // the gap; a negative one makes Read and Write return 0.
    const std::int64_t base = origin == soBeginning ? 0 : origin == soCurrent ? position_ : Size();
    position_ = base + offset;
    return position_;
}

void TMemoryStream::SetSize(std::int64_t size)
{
    // A negative size empties the buffer, and the position is pulled back to the new end if it lay
    // beyond it.
    data_.resize(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)));
    position_ = std::min(position_, Size());
}

void TMemoryStream::Clear()
{
    data_.clear();
    position_ = 0;
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    // The source is rewound and its whole size read in one ReadBuffer. data_ is replaced only
    // after that read succeeds, so a source shorter than its Size raises EReadError and the old
    // content stays.
    source.SetPosition(0);
    const std::int64_t size = source.Size();
    std::vector<char> bytes(static_cast<std::size_t>(size));
    source.ReadBuffer(bytes.data(), size);
    data_ = std::move(bytes);
    position_ = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    TFileStream file(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& target)
{
    target.WriteBuffer(data_.data(), Size());
}

void TMemoryStream::SaveToFile(const std::string& fileName)
{
    AtomicSave(fileName, std::string_view(data_.data(), data_.size()));
}

TStringStream::TStringStream(const std::string& bytes)
{
    data_.assign(bytes.begin(), bytes.end());
}

std::string TStringStream::ReadString(std::int64_t count)
{
    // The count is limited to the bytes between the position and the end, with negative results
    // taken as 0. At position 8 of 10, a count of 5 gives 2 bytes. The string is then trimmed to
    // what Read actually returned.
    std::string bytes(static_cast<std::size_t>(std::max<std::int64_t>(0, std::min(count, Size() - position_))), '\0');
    bytes.resize(static_cast<std::size_t>(Read(bytes.data(), static_cast<std::int64_t>(bytes.size()))));
    return bytes;
}

} // namespace rtl
