// The file's rows walked once, as its bytes come, beside a table of the
// kept rows by the hash of their first bytes (all of their bytes where many of them begin alike):
// a row that holds the bytes of the next kept one is that row, in its order;
// else one that holds the bytes of the kept row after the last one moved
// (moved rows often keep their order among themselves: 1001, 1002, ...
// between the rows of five digits) is that one; else the kept row it holds
// is found through the table (which the kept rows join in place order only
// as far as a row looked for needs them), and it is in order
// when it lies a few places on (the ones skipped went elsewhere, or away) or
// the row after it follows it there too, and has moved otherwise; a row that
// is none of them is new. The kept rows no row holds are gone. A row is
// walked once it, and the next one's kept bytes, lie among the bytes at
// hand: the pieces the bytes come in do not change what is found.
#include "memtable/formats/TnuvMovedRows.h"

#include "memtable/TnuvReadyRoom.h"
#include "memtable/formats/TnuvEncodedValues.h"
#include "memtable/formats/TnuvTableFileRows.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <utility>

namespace memtable {

namespace {

using rtl::TValueType;

// How far on a kept row found is still taken as in order.
constexpr std::size_t LookAhead = 8;
// How many of a row's first bytes its hash is taken from, at most.
constexpr std::size_t Prefix = 32;
// Kept rows passed over in vain in the table, a row looked for: beyond this
// many on the whole the kept rows begin alike, or the ones taken already
// lie in the way, and the hash is taken of all of a row's bytes.
constexpr std::size_t VainSteps = 8;

// A place's state in the walk.
enum : std::uint8_t { Free, InOrder, Moved };

struct Scratch {
    std::vector<std::uint32_t> hashes; // of the kept rows from first on, their high halves
    std::vector<std::uint32_t> table;  // 1 + an index into hashes; 0 for none
    std::vector<std::uint8_t> state;   // of the kept rows from first on
};

// Its room serves the next reading: a year's rows fill megabytes, whose
// fresh memory would be faulted in at every reading.
Scratch& ScratchOfThread()
{
    static thread_local Scratch scratch;
    return scratch;
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t word)
{
    h = (h ^ word) * 0x9E3779B97F4A7C15ull;
    return h ^ (h >> 29);
}

// The hash of the bytes, a word at a time.
std::uint64_t Hash(const char* bytes, std::size_t size)
{
    std::uint64_t h = Mix(0, size);
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + at, 8);
        h = Mix(h, word);
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, bytes + at, size - at);
    return Mix(h, tail);
}

// Whether the places hold the bytes of their rows, row first among them.
bool KeptFrom(const TnuvRowPlaces& places, std::size_t first)
{
    return places.Known() && first < places.rows.size() && places.bytes.size() == std::size_t(places.end + 1);
}

// The kept bytes of row i of the places.
std::string_view KeptRow(const TnuvRowPlaces& places, std::size_t i)
{
    const std::int64_t from = places.OffsetOf(i);
    const std::int64_t to = places.OffsetOf(i + 1);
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

bool TnuvMovedRowsWalk::Begin(const TnuvRowPlaces& places, std::size_t first, TnuvMovedRows& found)
{
    if (!KeptFrom(places, first))
        return false;
    places_ = &places;
    first_ = first;
    found_ = &found;
    // The rows' lengths, from their offsets alone.
    std::int64_t shortest = Prefix, longest = 0;
    for (std::size_t i = first; i < places.rows.size(); ++i) {
        const std::int64_t size = places.OffsetOf(i + 1) - places.rows[i].offset;
        shortest = std::min(shortest, size);
        longest = std::max(longest, size);
    }
    longest_ = std::size_t(longest);
    Start(std::size_t(shortest));
    return true;
}

// The kept rows join the table in place order, as far as a row looked for
// needs them: a row put in later lies further along the probes, so that rows
// of the same bytes are taken in place order, and the rows found in order
// before they are needed (in a rebuild, most of them) are not hashed at all.
void TnuvMovedRowsWalk::Start(std::size_t prefix)
{
    const std::size_t kept = places_->rows.size() - first_;
    const std::size_t slots = std::bit_ceil(std::max<std::size_t>(2 * kept, 16));
    Scratch& scratch = ScratchOfThread();
    ReserveReady(scratch.table, slots);
    ReserveReady(scratch.hashes, kept);
    ReserveReady(scratch.state, kept);
    scratch.table.assign(slots, 0);
    scratch.hashes.resize(kept);
    scratch.state.assign(kept, Free);
    found_->Clear();
    ReserveReady(found_->places, kept + kept / 8 + 16);
    ReserveReady(found_->offsets, kept + kept / 8 + 16);
    prefix_ = prefix;
    next_ = first_;
    at_ = 0;
    afterMoved_ = places_->rows.size();
    hashed_ = 0;
    lookups_ = 0;
    vain_ = 0;
    walked_ = Walked::Pending;
}

void TnuvMovedRowsWalk::Walk(std::string_view atHand)
{
    if (walked_ == Walked::Pending)
        walked_ = Step(atHand, false);
}

bool TnuvMovedRowsWalk::End(std::string_view rest)
{
    if (walked_ == Walked::Pending)
        walked_ = Step(rest, true);
    // Rows of the same bytes, many: all of a row's bytes are hashed.
    if (walked_ == Walked::Alike) {
        Start(0);
        walked_ = Step(rest, true);
    }
    if (walked_ != Walked::Found)
        return false;
    const std::vector<std::uint8_t>& state = ScratchOfThread().state;
    for (std::size_t k = 0; k < state.size(); ++k)
        if (state[k] != InOrder)
            (state[k] == Moved ? found_->moved : found_->removed).push_back(first_ + k);
    return true;
}

// One walk of the rows of rest (the bytes at hand; all of them when last),
// the kept rows found by the hash of their first prefix bytes (of all their
// bytes when prefix is 0), from where the last one stopped: Pending where a
// row (or, for the order it keeps, the next one's kept bytes) may reach past
// the bytes at hand; Alike when the steps in vain pass their bound (with all
// the bytes hashed, many rows of the same bytes: the part is then read as it
// is), NoRows when rest is not a list of rows.
TnuvMovedRowsWalk::Walked TnuvMovedRowsWalk::Step(std::string_view rest, bool last)
{
    const TnuvRowPlaces& places = *places_;
    TnuvMovedRows& found = *found_;
    const std::size_t first = first_, prefix = prefix_;
    const std::size_t count = places.rows.size();
    const std::size_t kept = count - first;
    const auto keptRow = [&](std::size_t i) { return KeptRow(places, i); };
    const auto holds = [&](std::size_t i, std::size_t at) {
        const std::string_view row = keptRow(i);
        return rest.size() - at >= row.size() && std::memcmp(row.data(), rest.data() + at, row.size()) == 0;
    };
    // The high half of the hash: the slot a row starts from, and what tells
    // the rows on its probes apart.
    const auto hashOf = [&](std::string_view row) {
        return std::uint32_t(Hash(row.data(), prefix > 0 ? prefix : row.size()) >> 32);
    };
    Scratch& scratch = ScratchOfThread();
    std::vector<std::uint32_t>& table = scratch.table;
    std::vector<std::uint32_t>& hashes = scratch.hashes;
    std::vector<std::uint8_t>& state = scratch.state;
    const std::size_t mask = table.size() - 1;
    // The kept rows before it that were free then are in the table.
    std::size_t& hashed = hashed_;
    const auto join = [&](std::size_t k) {
        hashes[k] = hashOf(keptRow(first + k));
        std::size_t slot = hashes[k] & mask;
        while (table[slot] != 0)
            slot = (slot + 1) & mask;
        table[slot] = std::uint32_t(k + 1);
    };

    std::size_t& i = next_;
    std::size_t& at = at_;
    std::size_t& afterMoved = afterMoved_;
    while (at < rest.size()) {
        // A kept row, and the one after it, lie whole among the bytes at hand.
        if (!last && rest.size() - at < 2 * longest_)
            return Walked::Pending;
        if (EncodedTag(rest, at) == TValueType::vaNull)
            break;
        std::size_t place = TnuvMovedRows::NewRow;
        std::size_t end = 0;
        if (i < count && state[i - first] == Free && holds(i, at)) {
            place = i;
        } else if (afterMoved < count && state[afterMoved - first] == Free && holds(afterMoved, at)) {
            place = afterMoved;
        } else if (prefix == 0 || rest.size() - at >= prefix) {
            // A row anew may reach past the bytes at hand.
            if (!last || prefix == 0) {
                end = EncodedValueEnd(rest, at);
                if (end == std::string_view::npos && !last)
                    return Walked::Pending;
            }
            std::string_view row = rest.substr(at, prefix);
            if (prefix == 0) {
                if (EncodedTag(rest, at) != TValueType::vaList || end == std::string_view::npos)
                    return Walked::NoRows;
                row = rest.substr(at, end - at);
            }
            const std::uint32_t h = hashOf(row);
            for (std::size_t slot = h & mask; table[slot] != 0; slot = (slot + 1) & mask) {
                const std::size_t k = table[slot] - 1;
                if (hashes[k] == h && state[k] == Free && holds(first + k, at)) {
                    place = first + k;
                    break;
                }
                ++vain_;
            }
            // Not among the rows in the table: the free ones after them join
            // it until one holds the row (the first of its bytes in place order).
            for (; place == TnuvMovedRows::NewRow && hashed < kept; ++hashed)
                if (state[hashed] == Free) {
                    join(hashed);
                    if (hashes[hashed] != h)
                        continue;
                    if (holds(first + hashed, at))
                        place = first + hashed;
                    else
                        ++vain_;
                }
            ++lookups_;
            if (vain_ > VainSteps * lookups_ + 256)
                return Walked::Alike;
        }
        if (place == TnuvMovedRows::NewRow) {
            if (end == 0)
                end = EncodedValueEnd(rest, at);
            if (EncodedTag(rest, at) != TValueType::vaList || end == std::string_view::npos)
                return Walked::NoRows;
        } else {
            end = at + keptRow(place).size();
            // In order when it comes a few places on, or the row after it in
            // the file is the kept one after it: the rows skipped went
            // elsewhere, or away.
            const bool inOrder =
                place >= i && (place - i <= LookAhead || (end < rest.size() && place + 1 < count &&
                                                          state[place + 1 - first] == Free && holds(place + 1, end)));
            state[place - first] = inOrder ? InOrder : Moved;
            if (inOrder)
                i = place + 1;
            else
                afterMoved = place + 1;
        }
        found.places.push_back(place);
        found.offsets.push_back(std::int64_t(at));
        at = end;
    }
    if (!last)
        return Walked::Pending;
    if (at + 1 != rest.size())
        return Walked::NoRows;
    found.end = std::int64_t(at);
    return Walked::Found;
}

bool MovedRows(const TnuvRowPlaces& places, std::size_t first, std::string_view rest, TnuvMovedRows& found)
{
    TnuvMovedRowsWalk walk;
    return walk.Begin(places, first, found) && walk.End(rest);
}

} // namespace memtable
