// Rows of a table file that another writer wrote again with the bytes they
// had, perhaps in another order, among rows it changed, added or took out: a
// rebuild that lists the rows in the order of the documents' names, where
// the saves had added them at the end; a row saved again, the rows after it
// as they were. Told from the bytes kept with the places, a row at a time,
// without reading the rows into a table: only the rows the file holds anew
// are then read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>
#include <vector>

namespace memtable {

struct TnuvRowPlaces;

struct TnuvMovedRows {
    // A row of the file that holds no kept row's bytes: read anew.
    static constexpr std::size_t NewRow = std::numeric_limits<std::size_t>::max();
    // From the first place changed on, each row in the file's order now: the
    // place it held (or NewRow), and its offset in the bytes given.
    std::vector<std::size_t> places;
    std::vector<std::int64_t> offsets;
    // The places whose rows left their order (the others keep theirs among
    // themselves), and the places whose rows the file no longer holds, each
    // in ascending order.
    std::vector<std::size_t> moved;
    std::vector<std::size_t> removed;
    // Of the list's end tag in the bytes given.
    std::int64_t end = 0;

    // Empty, its room kept.
    void Clear()
    {
        places.clear();
        offsets.clear();
        moved.clear();
        removed.clear();
        end = 0;
    }
};

// The rows of the places from first on, as the bytes rest (the file from the
// place of row first to its end) hold them: each row of rest either the bytes
// of one of those rows (each row at most once) or a row anew (every one of
// them when rest holds no row of theirs), into found (its room serving
// again). False when rest is not a list of rows with its end tag last: the
// file is then read as it is.
bool MovedRows(const TnuvRowPlaces& places, std::size_t first, std::string_view rest, TnuvMovedRows& found);

// The same as the bytes of rest come, a piece at a time: each row is matched
// once it lies whole among the bytes at hand, so that the rows of a piece
// are matched while the piece is in the processor's cache. Matches as
// MovedRows does, whatever the pieces.
class TnuvMovedRowsWalk {
public:
    // Into found (its room serving again); false when the places do not
    // hold the bytes of their rows from first on.
    bool Begin(const TnuvRowPlaces& places, std::size_t first, TnuvMovedRows& found);
    // The rows among the bytes at hand, the first bytes of rest (the ones
    // after them yet to come).
    void Walk(std::string_view atHand);
    // With all of rest at hand: as MovedRows.
    bool End(std::string_view rest);

private:
    enum class Walked { Found, Pending, Alike, NoRows };
    // The walk from the first row again, hashing prefix bytes of a row.
    void Start(std::size_t prefix);
    Walked Step(std::string_view rest, bool last);

    const TnuvRowPlaces* places_ = nullptr;
    TnuvMovedRows* found_ = nullptr;
    std::size_t first_ = 0;
    // How many of a row's first bytes its hash is taken from (all of them
    // when 0), and the longest kept row's length.
    std::size_t prefix_ = 0, longest_ = 0;
    // The next kept row in order, the file's next row, the kept row after
    // the last one moved, the kept rows that joined the table.
    std::size_t next_ = 0, at_ = 0, afterMoved_ = 0, hashed_ = 0;
    std::size_t lookups_ = 0, vain_ = 0;
    Walked walked_ = Walked::Pending;
};

// Whether each of the first rows rows of rest (as above) is none of the rows
// of the places from first on: a file written anew, as far as its first rows
// tell. False too when rest does not begin with as many rows.
bool FirstRowsAnew(const TnuvRowPlaces& places, std::size_t first, std::string_view rest, std::size_t rows);

} // namespace memtable
