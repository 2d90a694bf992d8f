// The longest prefix of a table file's bytes that another writer kept, in
// whole rows after an unchanged head.
#include "memtable/formats/TnuvUnchangedRows.h"

#include "memtable/formats/TnuvTableFileRows.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace memtable {

// Whole pieces compared at once, then the one that differs byte by byte.
std::size_t SameBytes(const char* a, const char* b, std::size_t count)
{
    constexpr std::size_t piece = 4096;
    std::size_t at = 0;
    while (at + piece <= count && std::memcmp(a + at, b + at, piece) == 0)
        at += piece;
    while (at < count && a[at] == b[at])
        ++at;
    return at;
}

namespace {

// How many of the last count bytes before a and b are the same.
std::size_t SameBytesBefore(const char* a, const char* b, std::size_t count)
{
    constexpr std::size_t piece = 4096;
    std::size_t at = 0;
    while (at + piece <= count && std::memcmp(a - at - piece, b - at - piece, piece) == 0)
        at += piece;
    while (at < count && a[-1 - std::ptrdiff_t(at)] == b[-1 - std::ptrdiff_t(at)])
        ++at;
    return at;
}

rtl::EReadError ReadFailed(const std::string& file)
{
    return rtl::EReadError("Impossibile leggere il file \"" + file + "\": " + rtl::FileErrorText(file, errno));
}

// The file open for reading, closed when it goes.
struct OpenFile {
    int fd;
    const std::string& file;
    explicit OpenFile(const std::string& name) : fd(rtl::OpenRegular(name, O_RDONLY)), file(name)
    {
        if (fd < 0)
            throw ReadFailed(file);
    }
    ~OpenFile() { ::close(fd); }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    // Up to count bytes from offset at (fewer at the file's end); raises
    // when the file cannot be read.
    std::size_t ReadAt(char* into, std::size_t count, std::int64_t at) const
    {
        for (;;) {
            const ssize_t n = ::pread(fd, into, count, at);
            if (n >= 0)
                return std::size_t(n);
            if (errno != EINTR)
                throw ReadFailed(file);
        }
    }
};

} // namespace

std::int64_t FileSharedSuffix(const std::string& file, std::string_view bytes, std::int64_t fileSize,
                              std::int64_t limit)
{
    const OpenFile open(file);
    limit = std::min({limit, fileSize, std::int64_t(bytes.size())});
    char block[1 << 16];
    std::int64_t shared = 0;
    while (shared < limit) {
        const std::int64_t want = std::min<std::int64_t>(sizeof block, limit - shared);
        const std::int64_t from = fileSize - shared - want;
        if (open.ReadAt(block, std::size_t(want), from) != std::size_t(want))
            return shared;
        const std::size_t same =
            SameBytesBefore(block + want, bytes.data() + bytes.size() - std::size_t(shared), std::size_t(want));
        shared += std::int64_t(same);
        if (same != std::size_t(want))
            return shared;
    }
    return shared;
}

std::optional<TnuvByteRanges> FileDifferences(const std::string& file, std::string_view bytes, std::int64_t from,
                                              std::int64_t to, std::size_t most, std::int64_t mostBytes)
{
    // Bytes alike between two that differ, fewer than this, join their ranges.
    constexpr std::int64_t gap = 256;
    // From this many bytes in the ranges on, ranges that hold more than half
    // the bytes compared so far end the comparison: the bytes differ
    // throughout (rows written anew or renumbered), not in a few runs. The
    // first blocks are small, for that to cost little.
    constexpr std::int64_t denseFrom = 4096;
    const OpenFile open(file);
    if (to > std::int64_t(bytes.size()))
        return std::nullopt;
    TnuvByteRanges ranges;
    std::int64_t held = 0;
    char block[1 << 16];
    std::int64_t blockSize = denseFrom;
    for (std::int64_t at = from; at < to;) {
        const std::int64_t want = std::min(blockSize, to - at);
        blockSize = std::min<std::int64_t>(blockSize * 2, sizeof block);
        if (open.ReadAt(block, std::size_t(want), at) != std::size_t(want))
            return std::nullopt;
        const char* kept = bytes.data() + at;
        for (std::size_t i = 0; i < std::size_t(want);) {
            i += SameBytes(block + i, kept + i, std::size_t(want) - i);
            if (i == std::size_t(want))
                break;
            const std::int64_t differs = at + std::int64_t(i);
            while (i < std::size_t(want) && block[i] != kept[i])
                ++i;
            if (!ranges.empty() && differs - ranges.back().second < gap) {
                held += at + std::int64_t(i) - ranges.back().second;
                ranges.back().second = at + std::int64_t(i);
            } else if (ranges.size() == most) {
                return std::nullopt;
            } else {
                ranges.emplace_back(differs, at + std::int64_t(i));
                held += at + std::int64_t(i) - differs;
            }
            if (held > mostBytes || (held >= denseFrom && held * 2 > at + std::int64_t(i) - from))
                return std::nullopt;
        }
        at += want;
    }
    return ranges;
}

TnuvSharedPrefix FileSharedPrefix(const std::string& file, std::string_view bytes)
{
    const OpenFile open(file);
    struct stat info {};
    if (::fstat(open.fd, &info) != 0)
        throw ReadFailed(file);
    TnuvSharedPrefix shared{0, info.st_size};
    char block[1 << 16];
    for (;;) {
        const std::size_t n = open.ReadAt(block, sizeof block, shared.length);
        if (n == 0)
            return shared;
        const std::size_t at = std::size_t(shared.length);
        const std::size_t count = std::min(n, bytes.size() - std::min(at, bytes.size()));
        const std::size_t same = SameBytes(block, bytes.data() + at, count);
        shared.length += std::int64_t(same);
        if (same != n)
            return shared;
    }
}

std::optional<TnuvUnchangedRows> UnchangedRows(const TnuvRowPlaces& places, const TnuvSharedPrefix& shared)
{
    const TnuvKeptBytes& before = places.bytes;
    if (!places.Known() || std::int64_t(before.size()) != places.end + 1)
        return std::nullopt;
    TnuvUnchangedRows kept;
    kept.listTag = places.OffsetOf(0) - 1;
    if (kept.listTag < 0 || before[std::size_t(kept.listTag)] != char(rtl::TValueType::vaList))
        return std::nullopt;
    if (shared.length == places.end + 1 && shared.fileSize == shared.length) {
        kept.same = true;
        kept.rows = places.rows.size();
        kept.offset = places.end;
        return kept;
    }
    if (shared.length <= kept.listTag)
        return std::nullopt;
    if (shared.length >= places.end) {
        kept.rows = places.rows.size();
        kept.offset = places.end;
        return kept;
    }
    // The last place that begins within the prefix holds the first byte that differs.
    const auto from = std::upper_bound(places.rows.begin(), places.rows.end(), shared.length,
                                       [](std::int64_t at, const TnuvRowPlace& p) { return at < p.offset; });
    kept.rows = std::size_t(from - places.rows.begin()) - 1;
    kept.offset = places.rows[kept.rows].offset;
    return kept;
}

} // namespace memtable
