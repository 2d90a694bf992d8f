// The file's rows walked beside the kept ones: a row that holds the bytes of
// the next kept one is that row; else the kept rows a few places on are
// looked for there (the ones skipped went elsewhere, or away), and a row
// that is none of them came from elsewhere, or is new. In the end the rows
// that came from elsewhere are matched with the ones skipped by their bytes,
// through a table of their hashes: the rows matched so have moved, the
// others are new, or gone. A file none of whose rows was kept is told apart
// by its first rows: all of them are new.
#include "memtable/formats/TnuvMovedRows.h"

#include "memtable/formats/TnuvEncodedValues.h"
#include "memtable/formats/TnuvTableFileRows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

namespace memtable {

namespace {

using rtl::TValueType;

// How far on a kept row is looked for where the next one is not.
constexpr std::size_t LookAhead = 8;
// How many of the rows of a file that the walk matched nowhere are looked
// for among the kept ones, one by one, before all its rows are taken as new.
constexpr std::size_t Probes = 4;

struct Scratch {
    std::vector<std::size_t> skipped, arrived, hashes;
    std::vector<std::uint32_t> table;
    std::vector<bool> taken;
};

// Whether the places hold the bytes of their rows, row first among them.
bool KeptFrom(const TnuvRowPlaces& places, std::size_t first)
{
    return places.Known() && first < places.rows.size() && places.bytes.size() == std::size_t(places.end + 1);
}

// The kept bytes of row i of the places.
std::string_view KeptRow(const TnuvRowPlaces& places, std::size_t i)
{
    const std::int64_t from = places.rows[i].offset;
    const std::int64_t to = i + 1 < places.rows.size() ? places.rows[i + 1].offset : places.end;
    return places.bytes.view().substr(std::size_t(from), std::size_t(to - from));
}

} // namespace

bool FirstRowsAnew(const TnuvRowPlaces& places, std::size_t first, std::string_view rest, std::size_t rows)
{
    if (!KeptFrom(places, first))
        return false;
    std::size_t at = 0;
    for (std::size_t r = 0; r < rows; ++r) {
        if (at >= rest.size() || EncodedTag(rest, at) != TValueType::vaList)
            return false;
        const std::size_t end = EncodedValueEnd(rest, at);
        if (end == std::string_view::npos)
            return false;
        const std::string_view row = rest.substr(at, end - at);
        for (std::size_t i = first; i < places.rows.size(); ++i)
            if (KeptRow(places, i) == row)
                return false;
        at = end;
    }
    return true;
}

bool MovedRows(const TnuvRowPlaces& places, std::size_t first, std::string_view rest, TnuvMovedRows& found)
{
    if (!KeptFrom(places, first))
        return false;
    const std::size_t count = places.rows.size();
    const auto holds = [&](std::size_t i, std::size_t at) {
        const std::string_view row = KeptRow(places, i);
        return rest.size() - at >= row.size() && std::memcmp(row.data(), rest.data() + at, row.size()) == 0;
    };

    found.Clear();
    // Kept places; indexes into found. Their room, and that of the tables
    // below, serves the next reading: a year's rows fill megabytes, whose
    // fresh memory would be faulted in at every reading.
    static thread_local Scratch scratch;
    std::vector<std::size_t>& skipped = scratch.skipped;
    std::vector<std::size_t>& arrived = scratch.arrived;
    skipped.clear();
    arrived.clear();
    // As many rows as the part held, and some: none of these grows a row at a time.
    const std::size_t expected = count - first + count / 8 + 16;
    found.places.reserve(expected);
    found.offsets.reserve(expected);
    skipped.reserve(expected);
    arrived.reserve(expected);
    std::size_t i = first, at = 0;
    while (at < rest.size() && EncodedTag(rest, at) != TValueType::vaNull) {
        if (i < count && holds(i, at)) {
            found.places.push_back(i);
            found.offsets.push_back(std::int64_t(at));
            at += KeptRow(places, i).size();
            ++i;
            continue;
        }
        std::size_t on = 1;
        while (on <= LookAhead && i + on < count && !holds(i + on, at))
            ++on;
        if (on <= LookAhead && i + on < count) {
            for (; on > 0; --on)
                skipped.push_back(i++);
            continue;
        }
        const std::size_t end = EncodedValueEnd(rest, at);
        if (EncodedTag(rest, at) != TValueType::vaList || end == std::string_view::npos)
            return false;
        arrived.push_back(found.places.size());
        found.places.push_back(TnuvMovedRows::NewRow);
        found.offsets.push_back(std::int64_t(at));
        at = end;
    }
    if (at + 1 != rest.size())
        return false;
    for (; i < count; ++i)
        skipped.push_back(i);

    const auto arrivedRow = [&](std::size_t a) {
        const std::size_t from = std::size_t(found.offsets[a]);
        const std::size_t to = a + 1 < found.offsets.size() ? std::size_t(found.offsets[a + 1]) : at;
        return rest.substr(from, to - from);
    };
    found.end = std::int64_t(at);
    // A file whose every row is new to the walk (every row written again
    // with other values) is told by its first rows, before the table of the
    // skipped rows costs more than their reading: every row is then read.
    if (found.places.size() == arrived.size()) {
        bool any = false;
        for (std::size_t k = 0; k < std::min<std::size_t>(arrived.size(), Probes) && !any; ++k)
            for (const std::size_t s : skipped)
                if ((any = KeptRow(places, s) == arrivedRow(arrived[k])))
                    break;
        if (!any) {
            found.removed.assign(skipped.begin(), skipped.end());
            return true;
        }
    }

    // The skipped rows by the hash of their bytes, in a table of open
    // addressing: each taken once, in place order among rows of the same
    // bytes (a row put in later lies further along the probes).
    const std::hash<std::string_view> hash;
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * skipped.size(), 16));
    const std::size_t mask = slots - 1;
    std::vector<std::uint32_t>& table = scratch.table; // 1 + an index into skipped; 0 for none
    table.assign(slots, 0);
    std::vector<std::size_t>& hashes = scratch.hashes;
    hashes.resize(skipped.size());
    for (std::size_t k = 0; k < skipped.size(); ++k) {
        hashes[k] = hash(KeptRow(places, skipped[k]));
        std::size_t slot = hashes[k] & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = std::uint32_t(k + 1);
    }
    std::vector<bool>& taken = scratch.taken;
    taken.assign(count, false);
    for (const std::size_t a : arrived) {
        const std::string_view row = arrivedRow(a);
        const std::size_t h = hash(row);
        for (std::size_t slot = h & mask; table[slot] != 0; slot = (slot + 1) & mask) {
            const std::size_t k = table[slot] - 1;
            if (hashes[k] == h && !taken[skipped[k]] && KeptRow(places, skipped[k]) == row) {
                found.places[a] = skipped[k];
                taken[skipped[k]] = true;
                break;
            }
        }
    }
    found.moved.reserve(skipped.size());
    for (const std::size_t s : skipped)
        (taken[s] ? found.moved : found.removed).push_back(s);
    return true;
}

} // namespace memtable
