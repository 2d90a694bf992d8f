// Table-file changes in place: the bytes of the rows from the first one
// touched, written through the format's row-only save, and the plain file
// writes that put them in place.
#include "memtable/formats/TnuvTableFileRows.h"

#include "memtable/TnuvCustomMemTable.h"
#include "memtable/TnuvRecord.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    if (places.head.empty())
        return true;
    TnuvRowPlaces none;
    return WrittenBytes(table, format, {}, true, none) == places.head;
}

bool RowsInStore(TnuvCustomMemTable& table, std::size_t count)
{
    TnuvCommon& store = table.Common();
    return count == std::size_t(store.RecordCount() - store.DeletedRecordCount());
}

// The change writing one row over the bytes in place i, when they are as long.
std::optional<TnuvTableFileChange> Overwrite(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                                             const TnuvRowPlaces& places, std::size_t i, TnuvRecord* row,
                                             std::size_t limit)
{
    const std::int64_t from = places.rows[i].offset;
    const std::int64_t to = i + 1 < places.rows.size() ? places.rows[i + 1].offset : places.end;
    if (!RowsInStore(table, places.rows.size()) || std::size_t(to - from) > limit)
        return std::nullopt;
    TnuvRowPlaces written;
    TnuvTableFileChange change;
    change.bytes = WrittenBytes(table, format, {row}, false, written);
    if (written.rows.size() != 1 || std::int64_t(change.bytes.size()) != to - from)
        return std::nullopt;
    change.offset = from;
    change.oldSize = places.end + 1;
    change.overwriting = true;
    change.after = places;
    change.after.head.clear();
    change.after.rows[i].row = {row->RecordID, row->UniqueRecordID};
    return change;
}

} // namespace

std::optional<TnuvTableFileChange> TableFileChange(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                                                   const TnuvRowPlaces& places,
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
    // place alone. From the last place the tail is that row and the end tag.
    if (touched.size() == 1 && touched.front() + 1 < places.rows.size() &&
        (added.empty() || (anyOrder && added.size() == 1))) {
        TnuvRecord* before = StoredRow(table, places.rows[touched.front()].row);
        TnuvRecord* row = added.empty() ? before : before ? nullptr : StoredRow(table, added.front());
        if (row)
            if (auto change = Overwrite(table, format, places, touched.front(), row, limit))
                return change;
    }
    // The rows from the first place touched on that the table still holds,
    // then the added ones.
    const std::size_t first =
        touched.empty() ? places.rows.size() : *std::min_element(touched.begin(), touched.end());
    // The rows from there that the change leaves as they are keep their
    // length: a change they already make too large is refused before any row
    // is written out.
    std::int64_t kept = 0;
    std::vector<TnuvRecord*> rows;
    for (std::size_t i = first; i < places.rows.size(); ++i)
        if (TnuvRecord* row = StoredRow(table, places.rows[i].row)) {
            rows.push_back(row);
            if (std::find(touched.begin(), touched.end(), i) == touched.end())
                kept += (i + 1 < places.rows.size() ? places.rows[i + 1].offset : places.end) - places.rows[i].offset;
        }
    if (std::size_t(kept) + 1 > limit)
        return std::nullopt;
    for (const TnuvRowRef& ref : added)
        if (TnuvRecord* row = StoredRow(table, ref))
            rows.push_back(row);
    if (!RowsInStore(table, first + rows.size()))
        return std::nullopt;

    TnuvTableFileChange change;
    change.offset = first < places.rows.size() ? places.rows[first].offset : places.end;
    change.oldSize = places.end + 1;
    TnuvRowPlaces tail;
    change.bytes = WrittenBytes(table, format, rows, false, tail);
    // A row the save passed over (a filter, a handler) would be lost.
    if (tail.rows.size() != rows.size() || change.bytes.size() + 1 > limit)
        return std::nullopt;
    change.bytes.push_back('\0'); // the list's end tag
    change.after.rows.reserve(first + tail.rows.size());
    change.after.rows.assign(places.rows.begin(), places.rows.begin() + std::ptrdiff_t(first));
    for (const TnuvRowPlace& p : tail.rows)
        change.after.rows.push_back({p.row, change.offset + p.offset});
    change.after.end = change.offset + tail.end;
    return change;
}

std::string ReadFileBytes(const std::string& file, std::int64_t offset, std::int64_t count)
{
    Descriptor d{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (d.fd < 0)
        throw rtl::EReadError("Impossibile leggere il file \"" + file + "\". " + std::strerror(errno));
    std::string bytes(std::size_t(count), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(d.fd, bytes.data() + done, bytes.size() - done, offset + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw rtl::EReadError("Il file \"" + file + "\" è più corto del previsto.");
        done += std::size_t(n);
    }
    return bytes;
}

namespace {

void WriteAt(const std::string& file, std::int64_t offset, const std::string& bytes, bool cut)
{
    const auto failed = [&] {
        return rtl::EWriteError("Impossibile scrivere il file \"" + file + "\". " + std::strerror(errno));
    };
    Descriptor d{::open(file.c_str(), O_WRONLY | O_CLOEXEC)};
    if (d.fd < 0)
        throw failed();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(d.fd, bytes.data() + done, bytes.size() - done, offset + std::int64_t(done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw failed();
        done += std::size_t(n);
    }
    if ((cut && ::ftruncate(d.fd, offset + std::int64_t(bytes.size())) != 0) || ::fdatasync(d.fd) != 0)
        throw failed();
}

} // namespace

void WriteFileTail(const std::string& file, std::int64_t offset, const std::string& bytes)
{
    WriteAt(file, offset, bytes, true);
}

void WriteFileBytes(const std::string& file, std::int64_t offset, const std::string& bytes)
{
    WriteAt(file, offset, bytes, false);
}

void WriteFileChange(const std::string& file, const TnuvTableFileChange& change)
{
    WriteAt(file, change.offset, change.bytes, !change.overwriting);
}

} // namespace memtable
