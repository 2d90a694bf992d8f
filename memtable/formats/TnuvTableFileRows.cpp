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

std::optional<TnuvTableFileChange> TableFileChange(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                                                   const TnuvRowPlaces& places,
                                                   const std::vector<TnuvRowRef>& changed, std::size_t limit)
{
    if (!places.Known())
        return std::nullopt;
    // The first place a changed row holds in the file (a row added since has none).
    std::size_t first = places.rows.size();
    std::vector<TnuvRowRef> added;
    for (const TnuvRowRef& ref : changed) {
        if (ref.recordID < 0)
            continue;
        const auto at = std::find_if(places.rows.rbegin(), places.rows.rend(),
                                     [&](const TnuvRowPlace& p) { return SameRow(p.row, ref); });
        if (at != places.rows.rend())
            first = std::min(first, std::size_t(places.rows.rend() - at - 1));
        else if (std::none_of(added.begin(), added.end(), [&](const TnuvRowRef& a) { return SameRow(a, ref); }))
            added.push_back(ref);
    }
    // The rows from there on that the table still holds, then the added ones.
    std::vector<TnuvRecord*> rows;
    for (std::size_t i = first; i < places.rows.size(); ++i)
        if (TnuvRecord* row = StoredRow(table, places.rows[i].row))
            rows.push_back(row);
    for (const TnuvRowRef& ref : added)
        if (TnuvRecord* row = StoredRow(table, ref))
            rows.push_back(row);
    TnuvCommon& store = table.Common();
    if (first + rows.size() != std::size_t(store.RecordCount() - store.DeletedRecordCount()))
        return std::nullopt;

    TnuvTableFileChange change;
    change.offset = first < places.rows.size() ? places.rows[first].offset : places.end;
    change.oldSize = places.end + 1;
    TnuvRowPlaces tail;
    rtl::TMemoryStream bytes;
    format.WriteOnlyRows(&rows);
    format.NoteRowPlaces(&tail);
    try {
        table.SaveToStreamViaFormat(bytes, &format);
    } catch (...) {
        format.WriteOnlyRows(nullptr);
        format.NoteRowPlaces(nullptr);
        throw;
    }
    format.WriteOnlyRows(nullptr);
    format.NoteRowPlaces(nullptr);
    // A row the save passed over (a filter, a handler) would be lost.
    if (tail.rows.size() != rows.size() || std::size_t(bytes.Size()) + 1 > limit)
        return std::nullopt;
    change.bytes.assign(static_cast<const char*>(bytes.Memory()), std::size_t(bytes.Size()));
    change.bytes.push_back('\0'); // the list's end tag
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

void WriteFileTail(const std::string& file, std::int64_t offset, const std::string& bytes)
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
    if (::ftruncate(d.fd, offset + std::int64_t(bytes.size())) != 0 || ::fdatasync(d.fd) != 0)
        throw failed();
}

} // namespace memtable
