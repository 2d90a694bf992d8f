// Central directory reading with every offset and length checked against the
// file before it is used.
#include "platform/zip/ZipDirectory.h"

#include "platform/zip/EntryName.h"
#include "platform/zip/ZipFormat.h"

#include <algorithm>
#include <numeric>

namespace zip {

using namespace detail;

namespace {

// The offset of the end record, or npos.
std::size_t FindEndRecord(std::span<const std::uint8_t> archive)
{
    // An archive shorter than the 22-byte end record cannot hold one.
    if (archive.size() < kEndSize)
        return std::string::npos;
    const std::size_t last = archive.size() - kEndSize;
    // The end record's comment is at most 0xFFFF bytes long, so the record starts no further than
    // that before the last position where it could fit.
    const std::size_t first = last > 0xFFFF ? last - 0xFFFF : 0;
    // Scans backward from the last possible start down to first inclusive, so the record nearest
    // the end wins; testing before decrementing keeps the unsigned index from wrapping when first
    // is 0.
    for (std::size_t at = last + 1; at-- > first;) {
        // A signature whose stated comment length would run past the end of the file is passed
        // over, so the same bytes met inside data or a comment are not taken for the record.
        if (Get32(archive, at) == kEndSignature && at + kEndSize + Get16(archive, at + 20) <= archive.size())
            return at;
    }
    return std::string::npos;
}

// Marks each entry whose local header and data start inside those of an entry
// stored at a lower offset (the first of equal offsets keeps its bytes).
void MarkOverlapping(std::vector<ZipEntry>& entries)
{
    // Indices are sorted rather than the entries themselves, so the caller keeps directory order.
    std::vector<std::size_t> order(entries.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    // The sort is stable, so among entries at equal offsets the one earlier in the directory comes
    // first and keeps its bytes.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return entries[a].localOffset < entries[b].localOffset; });
    std::size_t end = 0;
    bool first = true;
    for (const std::size_t i : order) {
        ZipEntry& entry = entries[i];
        // An entry overlaps when its header starts before the furthest data end seen so far: A at
        // 0 with data from 40 for 100 bytes gives end 140, so B at 100 is marked and C at 140 is
        // not.
        entry.overlapping = !first && entry.localOffset < end;
        // The end is kept as a maximum, so a long early entry still covers entries that lie past a
        // shorter one.
        end = std::max(end, entry.dataOffset + entry.compressedSize);
        first = false;
    }
}

} // namespace

bool ReadZipDirectory(std::span<const std::uint8_t> archive, std::vector<ZipEntry>& entries,
                      std::string& error)
{
    // On failure, entries holds the entries read before the fault.
    entries.clear();
    const std::size_t end = FindEndRecord(archive);
    if (end == std::string::npos) {
        error = "Il file non è un archivio zip o è incompleto.";
        return false;
    }
    const unsigned count = Get16(archive, end + 10);
    const std::size_t directorySize = Get32(archive, end + 12);
    const std::size_t directoryOffset = Get32(archive, end + 16);
    // Nonzero disk numbers, or a count on this disk that differs from the total, mean a multi-disk
    // archive.
    if (Get16(archive, end + 4) != 0 || Get16(archive, end + 6) != 0 || Get16(archive, end + 8) != count) {
        error = "Gli archivi su più dischi non sono gestiti.";
        return false;
    }
    // Comparing the size with the room left, rather than adding it to the offset, cannot overflow;
    // the directory must end at or before the end record.
    if (directoryOffset > end || directorySize > end - directoryOffset) {
        error = "La directory dell'archivio punta fuori dal file.";
        return false;
    }

    std::size_t at = directoryOffset;
    const std::size_t directoryEnd = directoryOffset + directorySize;
    for (unsigned i = 0; i < count; ++i) {
        // at never passes directoryEnd, because each step advances only by lengths checked against
        // it, so this subtraction cannot wrap.
        if (directoryEnd - at < kCentralSize || Get32(archive, at) != kCentralSignature) {
            error = "La directory dell'archivio è danneggiata.";
            return false;
        }
        const std::size_t nameLength = Get16(archive, at + 28);
        // The lengths of the name, extra field and comment that follow the fixed 46 bytes.
        const std::size_t variable = nameLength + Get16(archive, at + 30) + Get16(archive, at + 32);
        if (directoryEnd - at - kCentralSize < variable) {
            error = "La directory dell'archivio è danneggiata.";
            return false;
        }
        ZipEntry entry;
        entry.flags = Get16(archive, at + 8);
        entry.method = Get16(archive, at + 10);
        entry.crc = Get32(archive, at + 16);
        entry.compressedSize = Get32(archive, at + 20);
        entry.size = Get32(archive, at + 24);
        const char* text = reinterpret_cast<const char*>(archive.data() + at + kCentralSize);
        // The name is built by EntryNameText from its raw bytes, the flags and the entry's extra
        // field.
        entry.name = EntryNameText(std::string_view(text, nameLength), entry.flags,
                                   std::string_view(text + nameLength, Get16(archive, at + 30)));

        const std::size_t local = Get32(archive, at + 42);
        // The offset is tested against the size first, so the subtraction after it cannot wrap; at
        // least a whole local header must follow it.
        if (local > archive.size() || archive.size() - local < kLocalSize ||
            Get32(archive, local) != kLocalSignature) {
            error = "La voce '" + entry.name + "' punta fuori dal file o a dati non validi.";
            return false;
        }
        entry.localOffset = local;
        // The data starts after the local header's own name and extra field, whose lengths are
        // read from the local header rather than the central one.
        entry.dataOffset = local + kLocalSize + Get16(archive, local + 26) + Get16(archive, local + 28);
        if (entry.dataOffset > archive.size() || archive.size() - entry.dataOffset < entry.compressedSize) {
            error = "I dati della voce '" + entry.name + "' escono dal file.";
            return false;
        }
        entries.push_back(std::move(entry));
        at += kCentralSize + variable;
    }
    // Overlap is marked only once every entry's offsets are known.
    MarkOverlapping(entries);
    return true;
}

} // namespace zip
