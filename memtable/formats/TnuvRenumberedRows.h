// Rows of a table file that another writer wrote again as they were but for
// the value of one whole-number field: a delete that takes a row out and
// renumbers the ones after it, a rebuild that writes the rows as it found
// them. Told from the bytes kept with the places a value at a time, without
// reading the rows into a table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace memtable {

struct TnuvRowPlaces;
class TnuvRowLoadPlan;

struct TnuvRenumberedRows {
    // The place of the row the writer took out (the first one changed), when one.
    std::optional<std::size_t> removed;
    // The step of the plan whose value the rows changed, when any did.
    std::optional<std::size_t> step;
    // From the first place changed on, the removed one left out: each row's
    // new value of that field (none when its bytes stayed), and its offset in
    // the bytes given.
    std::vector<std::optional<std::int32_t>> values;
    std::vector<std::int64_t> offsets;
    // Of the list's end tag in the bytes given.
    std::int64_t end = 0;
};

// The rows of the places from first on, as the bytes rest (the file from the
// place of row first to its end) hold them, when rest holds exactly those
// rows, the first one perhaps taken out, each with the bytes it had but for
// the value of one field that the plan reads as a whole number in place (the
// same field in every row). Nothing otherwise, or when the file is older
// than the null flags of its values: it is then read.
std::optional<TnuvRenumberedRows> RenumberedRows(const TnuvRowPlaces& places, std::size_t first,
                                                 std::string_view rest, const TnuvRowLoadPlan& plan);

// Whether the first bytes of rest (the bytes at hand, the ones after them
// yet to come) tell already that RenumberedRows finds nothing in rest: a
// row there that is not its kept one but for the field's value.
bool NotRenumbered(const TnuvRowPlaces& places, std::size_t first, std::string_view atHand,
                   const TnuvRowLoadPlan& plan);

} // namespace memtable
