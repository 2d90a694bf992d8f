// Changing a table file in place instead of writing it whole: where each row
// of the file lies (noted by the whole save that wrote it and kept in step by
// every change since), and the change that brings the file in step with its
// table after a few rows were added, edited or deleted. The list of rows is
// the file's last value, so a change replaces the bytes from the first row
// it touches to the end of the file: the rows from there on (re-written), the
// rows added, and the list's end tag. A row added or edited at the end costs
// the same whatever the size of the file.
#pragma once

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

struct TnuvRowPlace {
    TnuvRowRef row;
    std::int64_t offset = 0; // of the row's list tag
};

struct TnuvRowPlaces {
    std::vector<TnuvRowPlace> rows; // in file order
    std::int64_t end = -1;          // offset of the list's end tag, the file's last byte; -1: not known
    bool Known() const { return end >= 0; }
    void Clear()
    {
        rows.clear();
        end = -1;
    }
    void Add(const TnuvRecord& row, std::int64_t offset);
    void SetEnd(std::int64_t offset) { end = offset; }
};

// The bytes from offset to the end of the file (oldSize) become bytes.
struct TnuvTableFileChange {
    std::int64_t offset = 0, oldSize = 0;
    std::string bytes;
    TnuvRowPlaces after; // the file's places once the change is written
    std::int64_t NewSize() const { return offset + std::int64_t(bytes.size()); }
};

// The change that writes the rows named (added, edited, or deleted from the
// table since) into a file whose places are known, through the format that
// wrote it. Nothing (a whole save is needed) when the places are not known,
// the table holds another number of rows than the changed file would, or the
// change would be larger than limit bytes.
std::optional<TnuvTableFileChange> TableFileChange(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                                                   const TnuvRowPlaces& places,
                                                   const std::vector<TnuvRowRef>& changed, std::size_t limit);

// The row the table's cursor is on.
TnuvRowRef CurrentRow(TnuvCustomMemTable& table);

// count bytes of a file from offset; EReadError when the file holds fewer.
std::string ReadFileBytes(const std::string& file, std::int64_t offset, std::int64_t count);
// Writes bytes at offset, cuts the file there after them and flushes it to disk.
// Raises EWriteError (the file may then hold part of the bytes).
void WriteFileTail(const std::string& file, std::int64_t offset, const std::string& bytes);

} // namespace memtable
