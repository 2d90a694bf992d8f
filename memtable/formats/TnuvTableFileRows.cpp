// Table-file changes in place: the bytes of the rows from the first one
// touched, written through the format's row-only save, and the plain file
// writes that put them in place.
#include "memtable/formats/TnuvTableFileRows.h"

#include "memtable/TnuvCustomMemTable.h"
#include "memtable/TnuvRecord.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvUnchangedRows.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Filer.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <fcntl.h>
#include <unistd.h>

namespace memtable {

namespace {

TnuvRecord* StoredRow(TnuvCustomMemTable& table, const TnuvRowRef& ref)
{
    TnuvRecord* row = table.Common().RecordAt(ref.recordID);
    return row && row->UniqueRecordID == ref.uniqueID ? row : nullptr;
}

bool SameRow(const TnuvRowRef& a, const TnuvRowRef& b) { return a.recordID == b.recordID && a.uniqueID == b.uniqueID; }

// Closes the descriptor however the write ends.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

void TnuvRowPlaces::Add(const TnuvRecord& row, std::int64_t offset)
{
    rows.push_back({{row.RecordID, row.UniqueRecordID}, offset});
}

void TnuvRowPlaces::FitRowsRoom() noexcept
{
    const std::size_t room = TnuvCommon::RoomForRows(rows.size());
    if (rows.capacity() <= room + room / 8)
        return;
    try {
        std::vector<TnuvRowPlace> fitted;
        fitted.reserve(room);
        fitted.assign(rows.begin(), rows.end());
        rows.swap(fitted);
    } catch (const std::bad_alloc&) {
        // No memory for the fitted list: the places keep their room.
    }
}

TnuvRowRef CurrentRow(TnuvCustomMemTable& table)
{
    if (table.State() != db::dsBrowse || table.IsEmpty())
        return {};
    const TnuvRecord* buffer = table.GetActiveRecord();
    return buffer ? TnuvRowRef{buffer->RecordID, buffer->UniqueRecordID} : TnuvRowRef{};
}

namespace {

// The bytes the format writes for these rows alone (with head, after the
// signature, the version and the definitions), and where each row begins.
std::string WrittenBytes(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                         const std::vector<TnuvRecord*>& rows, bool head, TnuvRowPlaces& places)
{
    rtl::TMemoryStream bytes;
    format.WriteOnlyRows(&rows, head);
    format.NoteRowPlaces(&places);
    try {
        table.SaveToStreamViaFormat(bytes, &format);
    } catch (...) {
        format.WriteOnlyRows(nullptr);
        format.NoteRowPlaces(nullptr);
        throw;
    }
    format.WriteOnlyRows(nullptr);
    format.NoteRowPlaces(nullptr);
    return std::string(static_cast<const char*>(bytes.Memory()), std::size_t(bytes.Size()));
}

// True when the file begins as the format writes the table's files now (its
// places noted by the writer, or by a load of a file that begins so).
bool HeadAsWritten(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format, const TnuvRowPlaces& places)
{
    return places.head.empty() || TableFileHead(table, format) == places.head;
}

bool RowsInStore(TnuvCustomMemTable& table, std::size_t count)
{
    TnuvCommon& store = table.Common();
    return count == std::size_t(store.RecordCount() - store.DeletedRecordCount());
}

// The bytes of place i, from its list tag to the next row's (or the end tag).
std::int64_t PlaceLength(const TnuvRowPlaces& places, std::size_t i)
{
    return places.OffsetOf(i + 1) - places.OffsetOf(i);
}

// The file's bytes from the place at offset to its end, when they hold a row's
// list tag at every place from there and the list's end tag last.
std::optional<std::string> TailAsNoted(const std::string& file, const TnuvRowPlaces& places, std::size_t from,
                                       std::int64_t offset)
{
    std::string bytes = ReadFileBytes(file, offset, places.end + 1 - offset);
    if (bytes.back() != '\0')
        return std::nullopt;
    for (std::size_t i = from; i < places.rows.size(); ++i)
        if (bytes[std::size_t(places.rows[i].offset - offset)] != char(rtl::TValueType::vaList))
            return std::nullopt;
    return bytes;
}

// The row the change writes in place i: the one there, edited, or the single
// row added when the one there was deleted (anyOrder); null when neither.
TnuvRecord* RowForPlace(TnuvCustomMemTable& table, const TnuvRowPlaces& places, std::size_t i,
                        const std::vector<TnuvRowRef>& added, bool anyOrder)
{
    TnuvRecord* there = StoredRow(table, places.rows[i].row);
    if (added.empty())
        return there;
    return anyOrder && added.size() == 1 && !there ? StoredRow(table, added.front()) : nullptr;
}

// The bytes the format writes for one row, when it writes it.
std::optional<std::string> RowBytes(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format, TnuvRecord* row)
{
    TnuvRowPlaces written;
    std::string bytes = WrittenBytes(table, format, {row}, false, written);
    if (written.rows.size() != 1)
        return std::nullopt;
    return bytes;
}

// The change writing one row over the bytes in place i, when they are as long.
std::optional<TnuvTableFileChange> Overwrite(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                                             const std::string& file, const TnuvRowPlaces& places, std::size_t i,
                                             TnuvRecord* row, std::size_t limit)
{
    const std::int64_t length = PlaceLength(places, i);
    if (std::size_t(length) > limit)
        return std::nullopt;
    std::optional<std::string> bytes = RowBytes(table, format, row);
    if (!bytes || std::int64_t(bytes->size()) != length)
        return std::nullopt;
    TnuvTableFileChange change;
    change.offset = places.rows[i].offset;
    change.before = ReadFileBytes(file, change.offset, length);
    if (change.before.front() != char(rtl::TValueType::vaList))
        return std::nullopt;
    change.bytes = std::move(*bytes);
    change.oldSize = places.end + 1;
    change.overwriting = true;
    change.renamed = i;
    change.renamedTo = {row->RecordID, row->UniqueRecordID};
    change.kept = places.rows.size();
    change.end = places.end;
    return change;
}

// The change moving the row of place i, far from the end, to the end: the
// last row as long, within limit bytes of the end, takes its place, and the
// rows after that one close up before it.
std::optional<TnuvTableFileChange> MoveToEnd(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                                             const std::string& file, const TnuvRowPlaces& places, std::size_t i,
                                             TnuvRecord* row, std::size_t limit)
{
    const std::int64_t length = PlaceLength(places, i);
    std::size_t j = places.rows.size();
    while (j-- > i + 1 && std::size_t(places.end - places.rows[j].offset) < limit)
        if (PlaceLength(places, j) == length)
            break;
    if (j <= i || PlaceLength(places, j) != length || std::size_t(places.end - places.rows[j].offset) >= limit ||
        !StoredRow(table, places.rows[j].row))
        return std::nullopt;
    std::optional<std::string> bytes = RowBytes(table, format, row);
    if (!bytes || bytes->size() + 1 > limit)
        return std::nullopt;
    TnuvTableFileChange change;
    change.offset = places.rows[j].offset;
    std::optional<std::string> tail = TailAsNoted(file, places, j, change.offset);
    if (!tail)
        return std::nullopt;
    change.moved.offset = places.rows[i].offset;
    change.moved.before = ReadFileBytes(file, change.moved.offset, length);
    if (change.moved.before.front() != char(rtl::TValueType::vaList))
        return std::nullopt;
    change.moved.bytes = tail->substr(0, std::size_t(length));
    change.before = std::move(*tail);
    change.bytes = change.before.substr(std::size_t(length), change.before.size() - std::size_t(length) - 1) +
                   *bytes + '\0';
    change.oldSize = places.end + 1;
    change.renamed = i;
    change.renamedTo = places.rows[j].row;
    change.kept = j;
    for (std::size_t k = j + 1; k < places.rows.size(); ++k)
        change.placed.push_back({places.rows[k].row, places.rows[k].offset - length});
    const std::int64_t at = places.end - length;
    change.placed.push_back({{row->RecordID, row->UniqueRecordID}, at});
    change.end = at + std::int64_t(bytes->size());
    return change;
}

} // namespace

std::string TableFileHead(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format)
{
    TnuvRowPlaces none;
    return WrittenBytes(table, format, {}, true, none);
}

std::optional<TnuvTableFileChange> TableFileChange(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                                                   const std::string& file, const TnuvRowPlaces& places,
                                                   const std::vector<TnuvRowRef>& changed, std::size_t limit,
                                                   bool anyOrder)
{
    if (!places.Known() || !HeadAsWritten(table, format, places))
        return std::nullopt;
    // The places the changed rows hold in the file, and the rows added since
    // (which hold none).
    std::vector<std::size_t> touched;
    std::vector<TnuvRowRef> added;
    for (const TnuvRowRef& ref : changed) {
        if (ref.recordID < 0)
            continue;
        const auto at = std::find_if(places.rows.rbegin(), places.rows.rend(),
                                     [&](const TnuvRowPlace& p) { return SameRow(p.row, ref); });
        if (at != places.rows.rend()) {
            const std::size_t i = std::size_t(places.rows.rend() - at - 1);
            if (std::find(touched.begin(), touched.end(), i) == touched.end())
                touched.push_back(i);
        } else if (std::none_of(added.begin(), added.end(), [&](const TnuvRowRef& a) { return SameRow(a, ref); })) {
            added.push_back(ref);
        }
    }
    // One row edited, or one deleted and one added: the row may take the
    // place alone, or, far from the end, move there. From the last place the
    // tail is that row and the end tag.
    if (touched.size() == 1 && touched.front() + 1 < places.rows.size() && RowsInStore(table, places.rows.size()))
        if (TnuvRecord* row = RowForPlace(table, places, touched.front(), added, anyOrder)) {
            if (auto change = Overwrite(table, format, file, places, touched.front(), row, limit))
                return change;
            if (anyOrder && std::size_t(places.end - places.rows[touched.front()].offset) >= limit)
                if (auto change = MoveToEnd(table, format, file, places, touched.front(), row, limit))
                    return change;
        }
    // The rows from the first place touched on that the table still holds,
    // then the added ones: the ones named written out, the others as the file
    // holds them.
    const std::size_t first =
        touched.empty() ? places.rows.size() : *std::min_element(touched.begin(), touched.end());
    std::vector<TnuvRecord*> written;
    std::size_t copied = 0;
    for (std::size_t i = first; i < places.rows.size(); ++i)
        if (TnuvRecord* row = StoredRow(table, places.rows[i].row)) {
            if (std::find(touched.begin(), touched.end(), i) != touched.end())
                written.push_back(row);
            else
                ++copied;
        }
    for (const TnuvRowRef& ref : added)
        if (TnuvRecord* row = StoredRow(table, ref))
            written.push_back(row);
    if (!RowsInStore(table, first + copied + written.size()))
        return std::nullopt;
    TnuvRowPlaces out;
    const std::string bytes = WrittenBytes(table, format, written, false, out);
    // A row the save passed over (a filter, a handler) would be lost.
    if (out.rows.size() != written.size() || bytes.size() + 1 > limit)
        return std::nullopt;

    TnuvTableFileChange change;
    change.offset = places.OffsetOf(first);
    change.oldSize = places.end + 1;
    std::optional<std::string> before = TailAsNoted(file, places, first, change.offset);
    if (!before)
        return std::nullopt;
    change.before = std::move(*before);
    change.kept = first;
    change.placed.reserve(copied + written.size());
    std::size_t next = 0; // the next row written out
    const auto writeOut = [&] {
        const std::int64_t from = out.rows[next].offset;
        const std::int64_t to = out.OffsetOf(next + 1);
        change.placed.push_back({out.rows[next].row, change.offset + std::int64_t(change.bytes.size())});
        change.bytes.append(bytes, std::size_t(from), std::size_t(to - from));
        ++next;
    };
    for (std::size_t i = first; i < places.rows.size(); ++i) {
        if (!StoredRow(table, places.rows[i].row))
            continue;
        if (std::find(touched.begin(), touched.end(), i) != touched.end()) {
            writeOut();
            continue;
        }
        change.placed.push_back({places.rows[i].row, change.offset + std::int64_t(change.bytes.size())});
        change.bytes.append(change.before, std::size_t(places.rows[i].offset - change.offset),
                            std::size_t(PlaceLength(places, i)));
    }
    while (next < out.rows.size())
        writeOut();
    change.end = change.offset + std::int64_t(change.bytes.size());
    change.bytes.push_back('\0'); // the list's end tag
    return change;
}

TnuvFileReading::TnuvFileReading(const std::string& file, std::int64_t offset)
    : file_(file), fd_(rtl::OpenRegular(file, O_RDONLY)), offset_(offset)
{
    if (fd_ < 0)
        throw rtl::EReadError("Impossibile leggere il file \"" + file + "\": " + rtl::FileErrorText(file, errno));
}

TnuvFileReading::~TnuvFileReading()
{
    ::close(fd_);
}

void TnuvFileReading::Read(char* to, std::size_t count)
{
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::pread(fd_, to + done, count - done, offset_ + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw rtl::EReadError("Il file \"" + file_ + "\" è più corto del previsto.");
        done += std::size_t(n);
    }
    offset_ += std::int64_t(count);
}

std::string ReadFileBytes(const std::string& file, std::int64_t offset, std::int64_t count)
{
    std::string bytes(std::size_t(count), '\0');
    TnuvFileReading(file, offset).Read(bytes.data(), bytes.size());
    return bytes;
}

bool FileHoldsBytes(const std::string& file, const std::string& bytes)
{
    try {
        const TnuvSharedPrefix shared = FileSharedPrefix(file, bytes);
        return shared.length == std::int64_t(bytes.size()) && shared.fileSize == shared.length;
    } catch (const rtl::EReadError&) {
        return false;
    }
}

namespace {

// Bytes to write at a place of a file.
struct FileRegion {
    std::int64_t offset;
    std::string_view bytes;
};

// Writes the regions in their order through one descriptor, cuts the file
// after the last one when asked, and flushes the file once.
void WriteRegions(const std::string& file, std::initializer_list<FileRegion> regions, bool cut)
{
    const auto failed = [&] {
        return rtl::EWriteError("Impossibile scrivere il file \"" + file + "\": " + rtl::FileErrorText(file, errno));
    };
    Descriptor d{rtl::OpenRegular(file, O_WRONLY)};
    if (d.fd < 0)
        throw failed();
    for (const FileRegion& region : regions) {
        std::size_t done = 0;
        while (done < region.bytes.size()) {
            const ssize_t n = ::pwrite(d.fd, region.bytes.data() + done, region.bytes.size() - done,
                                       region.offset + std::int64_t(done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                throw failed();
            done += std::size_t(n);
        }
    }
    const FileRegion& last = *(regions.end() - 1);
    if ((cut && ::ftruncate(d.fd, last.offset + std::int64_t(last.bytes.size())) != 0) || ::fdatasync(d.fd) != 0)
        throw failed();
}

} // namespace

void WriteFileTail(const std::string& file, std::int64_t offset, const std::string& bytes)
{
    WriteRegions(file, {{offset, bytes}}, true);
}

void WriteFileBytes(const std::string& file, std::int64_t offset, const std::string& bytes)
{
    WriteRegions(file, {{offset, bytes}}, false);
}

void TnuvTableFileChange::ApplyTo(TnuvRowPlaces& places) const
{
    if (renamed < places.rows.size())
        places.rows[renamed].row = renamedTo;
    places.rows.resize(kept);
    places.rows.insert(places.rows.end(), placed.begin(), placed.end());
    places.end = end;
    places.head.clear();
    TnuvKeptBytes& file = places.bytes;
    const auto fits = [&](std::int64_t at, std::size_t count) {
        return at >= 0 && std::size_t(at) <= file.size() && count <= file.size() - std::size_t(at);
    };
    if (file.empty() || (moved.offset >= 0 && !fits(moved.offset, moved.bytes.size())) ||
        !fits(offset, overwriting ? bytes.size() : 0)) {
        file.clear();
        return;
    }
    if (moved.offset >= 0)
        file.overwrite(std::size_t(moved.offset), moved.bytes);
    if (overwriting) {
        file.overwrite(std::size_t(offset), bytes);
    } else {
        // Within the room held (as a load or a reading again leaves it) the
        // bytes stay where they are; past it they move once into room for
        // later saves' rows too.
        const std::size_t size = std::size_t(offset) + bytes.size();
        file.truncate(std::size_t(offset));
        if (size > file.capacity())
            file.reserve(TnuvRowPlaces::BytesRoom(size));
        file += bytes;
    }
}

void WriteFileChange(const std::string& file, const TnuvTableFileChange& change)
{
    if (change.moved.offset >= 0)
        WriteRegions(file, {{change.moved.offset, change.moved.bytes}, {change.offset, change.bytes}},
                     !change.overwriting);
    else
        WriteRegions(file, {{change.offset, change.bytes}}, !change.overwriting);
}

} // namespace memtable
