// Which rows of a table file another writer left as they were: the file's
// bytes now beside the bytes its places were noted in (kept with them). The
// rows of the longest prefix the two share are the same rows (a row's bytes,
// read from the same place after the same head, read alike); the rows from
// the first place whose bytes differ on are the only ones to read again. The
// bytes the two share at their end, and where they differ at the same
// places, tell the few rows changed among the rows after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace memtable {

struct TnuvRowPlaces;

// How many of the first count bytes of a and b are the same.
std::size_t SameBytes(const char* a, const char* b, std::size_t count);

// How far a file holds the same bytes as bytes, and how long it is: read a
// block at a time, without holding the file in memory. Raises EReadError
// when the file cannot be read, EFOpenError when it is no regular file.
struct TnuvSharedPrefix {
    std::int64_t length = 0, fileSize = 0;
};
TnuvSharedPrefix FileSharedPrefix(const std::string& file, std::string_view bytes);

// How many of the last bytes of a file of fileSize bytes are the last bytes
// of bytes, at most limit: read a block at a time from the end. A file found
// shorter ends the comparison. Raises as FileSharedPrefix.
std::int64_t FileSharedSuffix(const std::string& file, std::string_view bytes, std::int64_t fileSize,
                              std::int64_t limit);

// The ranges of bytes [first, second) within from to to where a file differs
// from bytes at the same offsets (both holding them), in order, ranges less
// than a few bytes apart taken as one: read a block at a time. Nothing when
// more than most ranges differ, or they hold more than mostBytes, or the file
// holds fewer bytes; nor, without reading on, once the ranges hold a few
// kilobytes and more than half of the bytes compared so far (differences
// throughout). Raises as FileSharedPrefix.
using TnuvByteRanges = std::vector<std::pair<std::int64_t, std::int64_t>>;
std::optional<TnuvByteRanges> FileDifferences(const std::string& file, std::string_view bytes, std::int64_t from,
                                              std::int64_t to, std::size_t most, std::int64_t mostBytes);

struct TnuvUnchangedRows {
    std::size_t rows = 0;     // the places [0, rows) hold the same bytes in both
    std::int64_t offset = 0;  // where the rows to read again begin (the place rows, or the end tag)
    std::int64_t listTag = 0; // the list's begin tag, the head's last byte
    bool same = false;        // the file holds the bytes it held
};

// The rows of the places (with the bytes they keep) that a file sharing that
// prefix with them kept. Nothing when the places do not describe their
// bytes (another size, no list tag where the rows begin) or the file's head
// differs: the file is to be read whole.
std::optional<TnuvUnchangedRows> UnchangedRows(const TnuvRowPlaces& places, const TnuvSharedPrefix& shared);

} // namespace memtable
