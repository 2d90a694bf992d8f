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

TnuvSharedPrefix FileSharedPrefix(const std::string& file, std::string_view bytes)
{
    const int fd = rtl::OpenRegular(file, O_RDONLY);
    const auto failed = [&] {
        return rtl::EReadError("Impossibile leggere il file \"" + file + "\": " + rtl::FileErrorText(file, errno));
    };
    if (fd < 0)
        throw failed();
    struct Closing {
        int fd;
        ~Closing() { ::close(fd); }
    } closing{fd};
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        throw failed();
    TnuvSharedPrefix shared{0, info.st_size};
    char block[1 << 16];
    for (;;) {
        const ssize_t n = ::pread(fd, block, sizeof block, shared.length);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw failed();
        if (n == 0)
            return shared;
        const std::size_t at = std::size_t(shared.length);
        const std::size_t count = std::min(std::size_t(n), bytes.size() - std::min(at, bytes.size()));
        const std::size_t same = SameBytes(block, bytes.data() + at, count);
        shared.length += std::int64_t(same);
        if (same != std::size_t(n))
            return shared;
    }
}

std::optional<TnuvUnchangedRows> UnchangedRows(const TnuvRowPlaces& places, const TnuvSharedPrefix& shared)
{
    const TnuvKeptBytes& before = places.bytes;
    if (!places.Known() || std::int64_t(before.size()) != places.end + 1)
        return std::nullopt;
    TnuvUnchangedRows kept;
    kept.listTag = (places.rows.empty() ? places.end : places.rows.front().offset) - 1;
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
