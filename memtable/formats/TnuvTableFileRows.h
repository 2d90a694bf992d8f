// Changing a table file in place instead of writing it whole: where each row
// of the file lies (noted by the whole save that wrote it and kept in step by
// every change since, or by the load that read it), and the change that
// brings the file in step with its table after a few rows were added, edited
// or deleted. A row edited (or replaced) whose bytes keep their length is
// written over its old bytes. Otherwise, the list of rows being the file's
// last value, a change replaces the bytes from the first row it touches to
// the end of the file: the rows it names written out, the rows between them
// copied from the file as they lie, the rows added, and the list's end tag.
// Where the order of the rows does not count, a row that changes length far
// from the end moves there instead: a row of the same length near the end
// takes its place, and only the rows after that one move. A row added at the
// end, or edited in the same length, costs the same whatever the size of the
// file; so, mostly, does a row edited to another length.
#pragma once

#include "memtable/formats/TnuvKeptBytes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace memtable {

class TnuvCustomMemTable;
class TnuvCustomBinaryStreamFormat;
struct TnuvRecord;

// A row of the store as the table names it: its slot and its identifier,
// which no other row of the store ever gets.
struct TnuvRowRef {
    std::int32_t recordID = -1, uniqueID = -1;
};

// An offset in a table file whose places are known: below 4 GB (see
// TnuvRowPlaces::Known), so held in 32 bits: a year's index keeps one a row.
class TnuvPlaceOffset {
public:
    TnuvPlaceOffset() = default;
    TnuvPlaceOffset(std::int64_t offset) : offset_(std::uint32_t(offset)) {}
    operator std::int64_t() const { return offset_; }

private:
    std::uint32_t offset_ = 0;
};

struct TnuvRowPlace {
    TnuvRowRef row;
    TnuvPlaceOffset offset; // of the row's list tag
};

struct TnuvRowPlaces {
    std::vector<TnuvRowPlace> rows; // in file order
    std::int64_t end = -1;          // offset of the list's end tag, the file's last byte; -1: not known
    // Places noted by a load: the file's bytes before its list of rows (the
    // signature, the version and the definitions). A change keeps them, so it
    // is made only where the writer writes the same bytes; a file written by
    // another version, or with other definitions, is written whole. Empty for
    // places the writer noted.
    std::string head;
    // The file's bytes as the places describe them, kept by a load and by the
    // changes since, so that what another writer changed can be told from
    // what it left; empty when not kept.
    TnuvKeptBytes bytes;
    // A file of 4 GB or more keeps no places: its rows are read and written whole.
    static constexpr std::int64_t MostEnd = std::int64_t(UINT32_MAX);
    bool Known() const { return end >= 0 && end <= MostEnd; }
    // The offset of row i's list tag; the end tag's for i past the last row
    // (so row i's bytes run up to OffsetOf(i + 1)).
    std::int64_t OffsetOf(std::size_t i) const { return i < rows.size() ? std::int64_t(rows[i].offset) : end; }
    // Empties the kept bytes with room for a file of size bytes and for the
    // rows later saves add to it: a save that lengthens the file then copies
    // none of what is kept. The room beyond the file is in proportion to it
    // (a small file's bytes are copied in no time when they outgrow it), and
    // the bytes a change lengthens past it get as much again (see ApplyTo),
    // not twice the room.
    void ReserveBytes(std::size_t size)
    {
        bytes.clear();
        bytes.reserve(BytesRoom(size));
    }
    static std::size_t BytesRoom(std::size_t size) { return size + size / 64 + 1024; }
    // Gives back the room a load reserved for as many places as the file
    // could hold rows, keeping room for rows later saves add.
    void FitRowsRoom() noexcept;
    void Clear()
    {
        rows.clear();
        end = -1;
        head.clear();
        bytes.clear();
    }
    void Add(const TnuvRecord& row, std::int64_t offset);
    void SetEnd(std::int64_t offset) { end = offset; }
};

// Bytes written over as many others at offset; before: the ones they replace.
struct TnuvFileBytes {
    std::int64_t offset = -1;
    std::string bytes, before;
};

// The bytes from offset to the end of the file (oldSize) become bytes; or,
// overwriting, as many bytes from offset become bytes and the rest stays.
// before holds the bytes replaced. A row moved from the end into the place of
// the one the change takes out is written first (moved; offset -1 when none).
struct TnuvTableFileChange {
    std::int64_t offset = 0, oldSize = 0;
    std::string bytes, before;
    bool overwriting = false;
    TnuvFileBytes moved;
    // The places once the change is written: the row of place renamed (when
    // one) becomes renamedTo, the first kept places stay, the others become
    // placed, and the end tag lies at end.
    std::size_t renamed = SIZE_MAX, kept = 0;
    TnuvRowRef renamedTo;
    std::vector<TnuvRowPlace> placed;
    std::int64_t end = -1;
    std::int64_t NewSize() const { return overwriting ? oldSize : offset + std::int64_t(bytes.size()); }
    // Brings the places the change was made from (and the bytes they keep)
    // in step with the file it was written into.
    void ApplyTo(TnuvRowPlaces& places) const;
};

// The change that writes the rows named (added, edited, or deleted from the
// table since) into the file whose places are known, through the format that
// wrote it; the rows it leaves as they are keep the file's bytes, read from
// it. A single row edited whose bytes are as long as the ones in its place is
// written over them, unless it is the file's last row (its tail is no
// larger); with anyOrder (the table is read back sorted, so the order of the
// file's rows does not count) so is a single row added in the place of a
// single row deleted, and such a row of another length, whose tail is larger
// than limit, goes to the end while the last row as long as the one it
// replaces, within limit bytes of the end, takes its place. Otherwise the file
// changes from the first place touched to its end.
// Nothing (a whole save is needed) when the places are not known, a load
// noted them in a file that begins otherwise than the format writes it, the
// file does not hold rows where they were noted, the table holds another
// number of rows than the changed file would, or the rows written out would be
// larger than limit bytes. Raises EReadError when the file cannot be read.
std::optional<TnuvTableFileChange> TableFileChange(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                                                   const std::string& file, const TnuvRowPlaces& places,
                                                   const std::vector<TnuvRowRef>& changed, std::size_t limit,
                                                   bool anyOrder = false);

// The bytes the format writes into the table's files before their rows (the
// signature, the version and the definitions), as a change checks them.
std::string TableFileHead(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format);

// The row the table's cursor is on.
TnuvRowRef CurrentRow(TnuvCustomMemTable& table);

// The files go as rtl::OpenRegular reaches them: through the folder the
// operation keeps open, and only a regular file (EFOpenError else).
// count bytes of a file from offset; EReadError when the file holds fewer.
std::string ReadFileBytes(const std::string& file, std::int64_t offset, std::int64_t count);
// A file's bytes from offset on, read a piece at a time through one opening
// of the file, each piece into room the caller holds (not filled first).
// Raises EReadError when the file cannot be read, or holds fewer bytes than
// a piece asks for.
class TnuvFileReading {
public:
    TnuvFileReading(const std::string& file, std::int64_t offset);
    ~TnuvFileReading();
    TnuvFileReading(const TnuvFileReading&) = delete;
    TnuvFileReading& operator=(const TnuvFileReading&) = delete;

    // The next count bytes into to.
    void Read(char* to, std::size_t count);

private:
    std::string file_;
    int fd_;
    std::int64_t offset_;
};
// Whether the file holds exactly these bytes, read a block at a time and
// compared as they come: the first block that differs ends the reading.
// False too when the file cannot be read.
bool FileHoldsBytes(const std::string& file, const std::string& bytes);
// Writes bytes at offset, cuts the file there after them and flushes it to disk.
// Raises EWriteError (the file may then hold part of the bytes).
void WriteFileTail(const std::string& file, std::int64_t offset, const std::string& bytes);
// The same, keeping the bytes after them.
void WriteFileBytes(const std::string& file, std::int64_t offset, const std::string& bytes);
// Writes a change into the file it was made for: the moved row first, then
// the rest, and flushes the file once both are written. Until that flush
// either write may reach the disk without the other: a caller that must
// survive a power cut keeps, before it writes, what undoes or finishes each
// of them on its own.
void WriteFileChange(const std::string& file, const TnuvTableFileChange& change);

} // namespace memtable
