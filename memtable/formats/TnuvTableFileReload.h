// Reading a table file again after another writer changed it, at the cost of
// what it changed: the rows before the first one whose bytes changed stay as
// the table holds them, and only the rest of the file is read, into a scratch
// table laid out as the table, whose rows then take the place of the table's
// from there; or, where the rows from there are the ones the table holds but
// for the value of one whole-number field, that value alone, or where it
// holds rows with the bytes they had (in any order), their slots alone, and
// only the other rows read. Where the file holds the table's rows where they
// were but for a few runs of rows (the last perhaps of another length, the
// rows after it shifted by as much), only those runs are read. The table
// ends as a whole load of the
// file leaves it: its rows in file order, each with what the file holds, its
// indexes in a whole load's order.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace memtable {

class TnuvCustomMemTable;
class TnuvCustomBinaryStreamFormat;
struct TnuvRowPlaces;

// How a reading again changed the kept bytes, for what follows them (a
// checksum) to follow the change from the bytes it replaced alone: bytes
// written over in place by as many, then perhaps every byte from tailFrom on
// replaced by the kept bytes from there to their new end. The bytes put in
// are the kept bytes now; the ones replaced are noted only while they are
// few. Not known when the bytes changed otherwise, or the ones replaced were
// many.
struct TnuvKeptBytesChange {
    bool known = false;
    std::int64_t oldSize = 0;
    // Where bytes were written over, and the bytes they replaced.
    std::vector<std::pair<std::int64_t, std::string>> overwritten;
    // The old bytes from tailFrom to the old end; tailFrom -1 when none.
    std::int64_t tailFrom = -1;
    std::string tailBefore;
};

// The table as loaded from the file (whole, or by the changes it wrote
// since), with the places (and bytes) that load or change noted, is brought
// in step with the file as it lies now; the places and their bytes follow.
// False, with the table and the places as they were, when it cannot be done
// safely (the bytes were not kept, the table is not as they describe it, or
// watches its loads, the head of the file changed, the rows of the changed
// part are laid out otherwise), or when a whole load costs less (a large
// file nearly all of whose rows are anew): the file is then to be loaded
// whole.
// Raises when the file cannot be read or its changed part is damaged; the
// table may then have lost rows (or all of them), and is to be loaded whole.
// With change, notes how the kept bytes changed, when they did as it
// describes. Where the bytes it replaces are too many for that, and the
// format watches the bytes it reads (WatchReadBytes), the watch sees the
// file's bytes in order from its first, piece after piece as they are read:
// when the reading then ends true with the places known, the kept bytes are
// exactly the bytes watched.
bool ReloadChangedRows(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format, const std::string& file,
                       TnuvRowPlaces& places, TnuvKeptBytesChange* change = nullptr);

} // namespace memtable
