// Rows of a table file that another writer wrote again in another order, each
// with the bytes it had: a rebuild that lists the rows in the order of the
// documents' names, where the saves had added them at the end. Told from the
// bytes kept with the places, a row at a time, without reading the rows into
// a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace memtable {

struct TnuvRowPlaces;

struct TnuvMovedRows {
    // From the first place changed on, each row in the file's order now: the
    // place it held, and its offset in the bytes given.
    std::vector<std::size_t> places;
    std::vector<std::int64_t> offsets;
    // The places whose rows left their order; the others keep theirs among
    // themselves.
    std::vector<std::size_t> moved;
    // Of the list's end tag in the bytes given.
    std::int64_t end = 0;
};

// The rows of the places from first on, as the bytes rest (the file from the
// place of row first to its end) hold them, when rest holds exactly those
// rows, each with the bytes it had, no more than a few of them out of their
// order. Nothing otherwise: the file is then read.
std::optional<TnuvMovedRows> MovedRows(const TnuvRowPlaces& places, std::size_t first, std::string_view rest);

} // namespace memtable
