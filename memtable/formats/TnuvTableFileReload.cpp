// A table file read again from the first row another writer changed: the
// file compared with the bytes kept a block at a time, the changed part read
// through the format like a whole file (its head, then its rows from there),
// and the table's rows from that place replaced by it. Where the file ends
// with the kept bytes from a row on, and before that holds them at their
// places but for a few runs of rows, only those runs are read (their bytes
// laid into the kept ones in place) and the other rows keep theirs. Where the store holds
// the rows in file order (as a load and the rows added since leave it), only
// the replaced rows leave the store and its indexes and the rows read join
// them (each index passed over once, the rows sorted among themselves and
// merged in: the cost of what changed, not of the rows of equal keys);
// otherwise the store is laid out again in file order and its indexes
// sorted again. Rows the file holds as they were but for one whole-number
// field (a delete that renumbers the rows after it) are not read: the
// value is written into the rows the store holds (TnuvRenumberedRows.h);
// nor are rows written again with the bytes they had, in their order or
// another (a rebuild, the rows after a row saved again): they take their new
// slots, and only the rows the file holds anew are read (TnuvMovedRows.h). The bytes read are
// read in place, not copied into a stream, and where they are most of the
// file they become the kept bytes whole. The changed part is read a piece at
// a time, its rows matched with the kept ones as each piece comes.
#include "memtable/formats/TnuvTableFileReload.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvCustomMemTable.h"
#include "memtable/TnuvIndex.h"
#include "memtable/TnuvIndexes.h"
#include "memtable/TnuvPagesAtHand.h"
#include "memtable/TnuvReadyRoom.h"
#include "memtable/TnuvRecord.h"
#include "memtable/TnuvTableCore.h"
#include "memtable/formats/TnuvBinaryStreamFormat.h"
#include "memtable/formats/TnuvBytesStream.h"
#include "memtable/formats/TnuvEncodedValues.h"
#include "memtable/formats/TnuvMemTableFormatAdapter.h"
#include "memtable/formats/TnuvMovedRows.h"
#include "memtable/formats/TnuvRenumberedRows.h"
#include "memtable/formats/TnuvRowLoadPlan.h"
#include "memtable/formats/TnuvTableFile.h"
#include "memtable/formats/TnuvTableFileRows.h"
#include "memtable/formats/TnuvUnchangedRows.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace memtable {

namespace {

constexpr std::size_t LargeRoom = std::size_t(1) << 20;
// From how many rows anew a file nearly all of whose rows are new is left to
// a whole load.
constexpr std::size_t WholeLoadRows = 1000;
// How many of its first rows tell a file written anew.
constexpr std::size_t FirstRowsToTell = 8;

// Whether a whole load could give the table more than its rows: a unique
// index checked across all of them, or a counter taken from the highest value.
bool LoadChecksAllRows(TnuvCustomMemTable& table)
{
    const db::TIndexDefs& defs = table.IndexDefs();
    for (int i = 0; i < defs.Count(); ++i)
        if (defs[i].Options.Contains(db::ixUnique))
            return true;
    for (int i = 0; i < table.Fields().Count(); ++i)
        if (table.Fields()[i]->DataType() == db::ftAutoInc)
            return true;
    return false;
}

TnuvRecord* RowAtPlace(TnuvCommon& store, const TnuvRowPlace& place)
{
    TnuvRecord* row = store.RecordAt(place.row.recordID);
    return row && row->UniqueRecordID == place.row.uniqueID ? row : nullptr;
}

// Whether slot i of the store holds the row of place i, under identifiers
// that grow along the file: read from the places alone, without visiting
// the rows.
bool InFileOrder(TnuvCommon& store, const TnuvRowPlaces& places)
{
    if (store.Records().size() != places.rows.size())
        return false;
    for (std::size_t i = 0; i < places.rows.size(); ++i)
        if (places.rows[i].row.recordID != std::int32_t(i) || !store.RecordAt(std::int32_t(i)) ||
            (i > 0 && places.rows[i].row.uniqueID <= places.rows[i - 1].row.uniqueID))
            return false;
    return true;
}

// Whether the places from first on name the rows of their slots.
bool PlacesNameTheirRows(TnuvCommon& store, const TnuvRowPlaces& places, std::size_t first)
{
    for (std::size_t i = first; i < places.rows.size(); ++i) {
        // Each row visited is a fetch from memory: the ones a few places on
        // are asked for while this one is read.
        if (i + PrefetchAhead < places.rows.size())
            PrefetchRow(store.Records()[std::size_t(places.rows[i + PrefetchAhead].row.recordID)]);
        if (!RowAtPlace(store, places.rows[i]))
            return false;
    }
    return true;
}

// The rows at the places, every one of the store's, in file order; empty when
// the store holds others.
std::vector<TnuvRecord*> RowsAtPlaces(TnuvCommon& store, const TnuvRowPlaces& places)
{
    std::vector<TnuvRecord*> rows;
    if (std::size_t(store.RecordCount()) != places.rows.size())
        return rows;
    rows.reserve(places.rows.size());
    for (const TnuvRowPlace& place : places.rows) {
        TnuvRecord* row = RowAtPlace(store, place);
        if (!row)
            return {};
        rows.push_back(row);
    }
    return rows;
}

// The value of a four-byte whole-number field in a row; none when null.
std::optional<std::int32_t> WholeNumberAt(const TnuvCommon& store, const TnuvRecord* row,
                                          const TnuvFieldLoadStep& step)
{
    return WholeNumberAtPlace(row->Flags & RecordPlacesElsewhere
                                  ? store.GetFieldPointer(row, step.Index + 1)
                                  : row->Data() + step.Offset);
}

// How many of the store's rows (rows, every one) hold a value of the step's
// field from low to high, counted by bisection of an index sorted on that
// field first, ascending (rows without a value before the others), that holds
// every row as it stands; none when no index serves.
std::optional<std::size_t> RowsWithin(TnuvCommon& store, const std::vector<TnuvRecord*>& rows,
                                      const TnuvFieldLoadStep& step, std::int32_t low, std::int32_t high)
{
    // Indexes order these as signed numbers, as they are read here.
    if (step.Field->DataType() != db::ftInteger && step.Field->DataType() != db::ftAutoInc)
        return std::nullopt;
    for (TnuvTableCore* t : store.AttachedTables()) {
        if (!t || !t->Active())
            continue;
        TnuvIndexes& indexes = t->GetIndexes();
        for (int i = 0; i < indexes.Count(); ++i) {
            TnuvIndex* index = indexes.GetIndex(i);
            if (!index || index->IndexType() != TnuvIndexType::mtitSorted || !index->Enabled() ||
                !index->UpToDate() || index->RebuildDeferred() || index->FieldList().GetCount() == 0)
                continue;
            const db::TField* field = index->FieldList().Get(0);
            if (!field || field->FieldNo() < 1 || field->DataType() != step.Field->DataType() ||
                store.FieldOffset(field->FieldNo() - 1) != step.Offset ||
                (index->FieldList().GetVal(0) & (mtcoDescending | mtcoIgnoreNullKey)) != 0)
                continue;
            const TnuvRowRefs& refs = index->References();
            if (refs.size() != rows.size())
                continue;
            // The first place whose value is at least bound.
            const auto from = [&](std::int64_t bound) {
                std::size_t first = 0, last = refs.size();
                while (first < last) {
                    const std::size_t middle = (first + last) / 2;
                    const std::optional<std::int32_t> v = WholeNumberAt(store, refs[middle], step);
                    if (!v || *v < bound)
                        first = middle + 1;
                    else
                        last = middle;
                }
                return first;
            };
            return from(std::int64_t(high) + 1) - from(low);
        }
    }
    return std::nullopt;
}

// Whether writing the new values of the step's field (values, for the rows
// from first on; none where a row keeps its own) orders every two rows as
// their old values did, so that every index stays sorted without a sort:
// each changed value moves by the same amount, and no other row holds a
// value from the lowest to the highest of the changed ones, old or new.
// Not where an index could weigh the field otherwise than as a number (a
// comparison or filter of the program's own, a calculated field).
bool KeepsOrder(TnuvCommon& store, const std::vector<TnuvRecord*>& rows, std::size_t first,
                const std::vector<std::optional<std::int32_t>>& values, const TnuvFieldLoadStep& step)
{
    if (step.Size != 4)
        return false;
    for (TnuvTableCore* t : store.AttachedTables()) {
        if (!t || !t->Active())
            continue;
        if (t->OnCompareFields || t->OnFilterIndex || t->RecalcOnIndex())
            return false;
    }
    const auto oldValue = [&](const TnuvRecord* row) { return WholeNumberAt(store, row, step); };
    std::optional<std::int64_t> shift;
    std::int64_t low = 0, high = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!values[i])
            continue;
        const std::optional<std::int32_t> old = oldValue(rows[first + i]);
        if (!old)
            return false;
        const std::int64_t by = std::int64_t(*values[i]) - *old;
        if (shift && *shift != by)
            return false;
        const std::int64_t from = std::min<std::int64_t>(*old, *values[i]);
        const std::int64_t to = std::max<std::int64_t>(*old, *values[i]);
        low = shift ? std::min(low, from) : from;
        high = shift ? std::max(high, to) : to;
        shift = by;
    }
    if (!shift)
        return true;
    // Every changed row holds a value from low to high: where an index tells
    // how many rows do, the other rows are not visited.
    const auto changed = std::size_t(std::count_if(values.begin(), values.end(), [](const auto& v) { return v; }));
    if (const std::optional<std::size_t> within = RowsWithin(store, rows, step, std::int32_t(low), std::int32_t(high)))
        if (*within >= changed)
            return *within == changed;
    for (std::size_t j = 0; j < rows.size(); ++j) {
        if (j >= first && values[j - first])
            continue;
        const std::optional<std::int32_t> v = oldValue(rows[j]);
        if (v && low <= *v && *v <= high)
            return false;
    }
    return true;
}

// The file's rows from place first on, read again: the bytes rest, from
// offset at of the file to its end; the file's head as the kept bytes hold it.
struct ChangedPart {
    std::size_t first;
    std::int64_t at;
    std::string_view rest;
    std::int64_t head;   // the count of the file's bytes up to its list's begin tag
    TnuvKeptBytes* file; // when set, the file's bytes whole, rest their end
    bool kept = false;   // the kept bytes are the file's already, rest their end
};

// The kept bytes become the file's: the ones read whole take their place,
// or the rest read takes the place of the kept ones from the changed part on.
void KeepFileBytes(TnuvRowPlaces& places, const ChangedPart& part)
{
    if (part.kept)
        return;
    if (part.file) {
        std::swap(places.bytes, *part.file);
        return;
    }
    places.bytes.truncate(std::size_t(part.at));
    places.bytes += part.rest;
}

// The places follow the file as it is now, whose rows from the changed part
// on are at the offsets given in its bytes, its list's end tag at end: the
// store holds its rows in file order, the ones from slot from on perhaps
// under other identifiers. The kept bytes become the file's.
void FollowFile(TnuvCustomMemTable& table, TnuvMemTableFormatAdapter& adapter, TnuvRowPlaces& places,
                std::size_t from, const ChangedPart& part, const std::vector<std::int64_t>& offsets,
                std::int64_t end)
{
    const std::vector<TnuvRecord*>& rows = table.Common().Records();
    places.rows.resize(rows.size());
    // Rows that took their slots in order from there took identifiers one
    // after the other: growing, the first and the last tell them all without
    // a visit to every row.
    const std::int32_t firstID = from < rows.size() ? rows[from]->UniqueRecordID : 0;
    if (from < rows.size() &&
        std::int64_t(rows.back()->UniqueRecordID) - firstID == std::int64_t(rows.size() - 1 - from)) {
        for (std::size_t i = from; i < rows.size(); ++i)
            places.rows[i].row = {std::int32_t(i), firstID + std::int32_t(i - from)};
    } else {
        for (std::size_t i = from; i < rows.size(); ++i)
            places.rows[i].row = {rows[i]->RecordID, rows[i]->UniqueRecordID};
    }
    for (std::size_t i = 0; i < offsets.size(); ++i)
        places.rows[part.first + i].offset = part.at + offsets[i];
    places.end = part.at + end;
    KeepFileBytes(places, part);
    adapter.ClearBuffers();
    table.First();
}

// The changed part's rows, which the file holds as they were but for one
// whole-number field (one of them perhaps taken out), as found under the
// plan, take the file's values where they lie; the indexes are sorted again
// unless the new values keep their order.
void TakeRenumberedRows(TnuvCustomMemTable& table, TnuvMemTableFormatAdapter& adapter, TnuvRowPlaces& places,
                        const ChangedPart& part, const TnuvRowLoadPlan& plan,
                        const TnuvRenumberedRows& found)
{
    TnuvCommon& store = table.Common();
    const db::TDataSet::ControlsDisabledScope quiet(table);
    TnuvCommon::Guard guard(store);
    if (found.removed) {
        TnuvRecord* row = store.Records()[*found.removed];
        if (row->UpdateStatus == db::usDeleted)
            store.SetDeletedRecordsCount(store.GetDeletedRecordsCount() - 1);
        store.ReflectToIndexes(&adapter.Core(), TnuvIndexUpdateHow::mtiuhDelete, row, row, -1);
        store._InternalDeleteRecord(row);
        // The rows after it move up a slot, keeping their identifiers; their
        // places are written anew from there (FollowFile).
        store._InternalPackRecords();
    }
    const std::vector<TnuvRecord*>& rows = store.Records();
    bool sort = false;
    if (found.step) {
        const TnuvFieldLoadStep& step = plan.Steps()[*found.step];
        sort = !KeepsOrder(store, rows, part.first, found.values, step);
        for (std::size_t i = 0; i < found.values.size(); ++i) {
            if (!found.values[i])
                continue;
            // A row holding no place for the field holds no number to change.
            std::uint8_t* place = store.GetFieldPointer(rows[part.first + i], step.Index + 1);
            if (TnuvCommon::IsNoPlace(place))
                continue;
            const std::int32_t value = *found.values[i];
            if (step.Size == 2) {
                const auto v = std::uint16_t(value);
                std::memcpy(place + 1, &v, 2);
            } else {
                std::memcpy(place + 1, &value, 4);
            }
        }
    }
    if (sort) {
        store.MarkIndexesDirty();
        store.RebuildOutdatedIndexes();
    }
    // The rows before the changed part kept their slots and identifiers.
    FollowFile(table, adapter, places, part.first, part, found.offsets, found.end);
}

// Rows read through the format as the file holds them whose bytes are the
// pieces, one after the other (its head, up to its list's begin tag, then
// its rows and the list's end tag), into a scratch table laid out as the
// table; the places of the rows read in read, by offsets in those bytes.
// Null when the format laid them out otherwise or did not note them.
std::unique_ptr<TnuvFormatTable> ReadRows(TnuvMemTableFormatAdapter& adapter, TnuvCustomBinaryStreamFormat& format,
                                          std::vector<std::string_view> pieces, TnuvRowPlaces& read)
{
    TnuvBytesStream bytes(std::move(pieces));
    std::unique_ptr<TnuvFormatTable> scratch = adapter.NewScratchTable();
    // The places of the rows read are wanted, not their bytes: the kept
    // bytes are put together from the ones at hand.
    struct StopNoting {
        TnuvCustomBinaryStreamFormat& format;
        const bool keptBytes = format.KeepsReadBytes();
        ~StopNoting()
        {
            format.NoteRowPlaces(nullptr);
            format.KeepReadBytes(keptBytes);
        }
    } stop{format};
    format.NoteRowPlaces(&read);
    format.KeepReadBytes(false);
    LoadTableFromStream(*scratch, format, bytes);
    if (!read.Known() || read.rows.size() != std::size_t(scratch->Core().Common().RecordCount()) ||
        !RowsLaidOutAlike(adapter, *scratch))
        return nullptr;
    return scratch;
}

// Kept for the next reading, as the bytes are.
TnuvMovedRows& FoundRows()
{
    static thread_local TnuvMovedRows found;
    return found;
}

// The rows anew of the part, read as a file of those rows alone: the head,
// each run of them, the list's end, into fresh; how many they are.
std::size_t FreshPieces(const TnuvRowPlaces& places, const ChangedPart& part, const TnuvMovedRows& found,
                        std::vector<std::string_view>& fresh)
{
    fresh.assign({places.bytes.view().substr(0, std::size_t(part.head))});
    std::size_t freshRows = 0;
    for (std::size_t j = 0; j < found.places.size(); ++j)
        if (found.places[j] == TnuvMovedRows::NewRow) {
            const std::int64_t to = j + 1 < found.offsets.size() ? found.offsets[j + 1] : found.end;
            const std::string_view row =
                part.rest.substr(std::size_t(found.offsets[j]), std::size_t(to - found.offsets[j]));
            if (freshRows > 0 && fresh.back().data() + fresh.back().size() == row.data())
                fresh.back() = {fresh.back().data(), fresh.back().size() + row.size()};
            else
                fresh.push_back(row);
            ++freshRows;
        }
    fresh.push_back(part.rest.substr(std::size_t(found.end)));
    return freshRows;
}

// The rows found take their slots along the file, the rows anew read from
// the pieces fresh (freshRows of them), and the rows the file no longer holds
// leave the indexes first and the store last; the moved ones stay in an index
// their new places leave in order (one whose keys they share with no row
// beside them), and elsewhere leave and come back, with the ones read, where
// their keys and their new place (the order of equal keys) put them. The
// places found become the slots of the rows in their new order. Once
// rows have left, a part that cannot be read empties the table and raises: it
// is then to be loaded whole.
void TakeFoundRows(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                   TnuvMemTableFormatAdapter& adapter, TnuvRowPlaces& places, const ChangedPart& part,
                   TnuvMovedRows& found, std::vector<std::string_view> fresh, std::size_t freshRows)
{
    TnuvCommon& store = table.Common();
    const db::TDataSet::ControlsDisabledScope quiet(table);
    TnuvCommon::Guard guard(store);
    // The slots of the rows from the changed part on in file order, the ones
    // read still to come, then the ones gone (with room for them: the list
    // does not grow into fresh pages then); the identifier each held; the
    // moved rows; the ones gone, which leave the indexes; the ones read,
    // which join them. Their room serves the next reading.
    std::vector<std::size_t>& slots = found.places;
    ReserveReady(slots, slots.size() + found.removed.size());
    static thread_local std::vector<std::int32_t> held;
    static thread_local std::vector<TnuvRecord*> moved, leaving, placed;
    moved.clear();
    for (const std::size_t place : found.moved)
        moved.push_back(store.RecordAt(std::int32_t(place)));
    leaving.clear();
    for (const std::size_t place : found.removed)
        leaving.push_back(store.RecordAt(std::int32_t(place)));
    placed.clear();
    store.TakeOutOfIndexes(leaving);
    // The rows read join in file order, in the slots after the others.
    auto firstRead = std::int32_t(store.Records().size());
    if (freshRows > 0) {
        TnuvRowPlaces read;
        read.rows.reserve(freshRows);
        std::unique_ptr<TnuvFormatTable> scratch;
        try {
            scratch = ReadRows(adapter, format, std::move(fresh), read);
        } catch (...) {
            store.EmptyTables();
            throw;
        }
        if (!scratch || read.rows.size() != freshRows) {
            store.EmptyTables();
            throw rtl::EReadError("Le righe del file sono disposte altrimenti.");
        }
        TakeOverRows(adapter, *scratch, nullptr);
    }
    // Each row's place is checked to name it as it takes its new identifier,
    // in the one visit to every row: a table no longer as the places describe
    // it is then emptied, to be loaded whole. The rows read are not checked.
    held.clear();
    ReserveReady(held, slots.capacity());
    for (std::size_t& slot : slots) {
        if (slot == TnuvMovedRows::NewRow) {
            slot = std::size_t(firstRead);
            placed.push_back(store.RecordAt(firstRead++));
            held.push_back(-1);
        } else {
            held.push_back(places.rows[slot].row.uniqueID);
        }
    }
    // Identifiers along the file again from there, as a load gives them; the
    // rows gone take the last slots and go with them, the others' slots left
    // as they are then, not closed up a second time.
    const std::size_t fileSlots = part.first + slots.size();
    for (const std::size_t slot : found.removed) {
        if (store.RecordAt(std::int32_t(slot))->UpdateStatus == db::usDeleted)
            store.SetDeletedRecordsCount(store.GetDeletedRecordsCount() - 1);
        slots.push_back(slot);
        held.push_back(places.rows[slot].row.uniqueID);
    }
    try {
        store._InternalPlaceInOrderFrom(part.first, slots, &held);
    } catch (...) {
        store.EmptyTables();
        throw;
    }
    store._InternalDropSlotsFrom(int(fileSlots));
    store.PlaceMovedAmongEqualsInIndexes(moved, placed);
    store.RebuildOutdatedIndexes();
    FollowFile(table, adapter, places, part.first, part, found.offsets, found.end);
}

// The file's bytes from the changed part to its end, read a piece at a time
// into room sized for them all, each piece passed on to the watch, when one,
// as it comes: the rows of a piece are matched while it is in the
// processor's cache.
class RestReading {
public:
    RestReading(const std::string& file, std::int64_t offset, std::int64_t count, char* into,
                const std::function<void(std::string_view)>* watch)
        : file_(file, offset), into_(into), count_(std::size_t(count)), watch_(watch)
    {
    }
    // The next piece; false once all are read.
    bool Next()
    {
        if (read_ == count_)
            return false;
        const std::size_t n = std::min(Piece, count_ - read_);
        file_.Read(into_ + read_, n);
        if (watch_)
            (*watch_)({into_ + read_, n});
        read_ += n;
        return true;
    }
    void All()
    {
        while (Next()) {
        }
    }
    // The first bytes, the ones read so far.
    std::string_view AtHand() const { return {into_, read_}; }

private:
    static constexpr std::size_t Piece = std::size_t(256) << 10;
    TnuvFileReading file_;
    char* into_;
    std::size_t count_, read_ = 0;
    const std::function<void(std::string_view)>* watch_;
};

// The changed part's rows, when they are a list of rows (some perhaps with
// the bytes they had, in another order, among rows anew, or without some),
// take their slots along the file (TakeFoundRows), matched as the reading
// (begun) brings them, which it ends. NoRows, with nothing changed, when the part is
// no list of rows; WholeLoad, with nothing changed (and perhaps the part not
// all read), when a whole load costs less.
enum class Moved { Taken, NoRows, WholeLoad };
Moved TakeMovedRows(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                    TnuvMemTableFormatAdapter& adapter, TnuvRowPlaces& places, const ChangedPart& part,
                    RestReading& reading)
{
    // A large file whose rows are nearly all anew (a rebuild that wrote every
    // row otherwise) is read at less cost whole: its rows replace the table's
    // in one run, and each index is sorted once. Its first rows tell it
    // before every row is walked; or the walk does.
    if (places.rows.size() - part.first >= WholeLoadRows &&
        FirstRowsAnew(places, part.first, reading.AtHand(), FirstRowsToTell))
        return Moved::WholeLoad;
    TnuvMovedRows& found = FoundRows();
    TnuvMovedRowsWalk walk;
    if (!walk.Begin(places, part.first, found)) {
        reading.All();
        return Moved::NoRows;
    }
    do
        walk.Walk(reading.AtHand());
    while (reading.Next());
    if (!walk.End(part.rest))
        return Moved::NoRows;
    std::vector<std::string_view> fresh;
    const std::size_t freshRows = FreshPieces(places, part, found, fresh);
    const std::size_t fileRows = part.first + found.places.size();
    if (freshRows >= WholeLoadRows && freshRows * 4 > fileRows * 3)
        return Moved::WholeLoad;
    TakeFoundRows(table, format, adapter, places, part, found, std::move(fresh), freshRows);
    return Moved::Taken;
}

// How many bytes the rows another writer changed may hold, at most, and in
// how many runs, for only them to be read: more are looked for among the
// kept rows (TakeMovedRows).
constexpr std::int64_t ChangedBytes = std::int64_t(64) << 10;
constexpr std::size_t ChangedRuns = 64;

// The kept bytes old from offset at to their end, noted as the ones the
// bytes from there on replace, while they are few.
void NoteTail(TnuvKeptBytesChange* change, std::string_view old, std::int64_t at)
{
    if (!change)
        return;
    change->known = std::int64_t(old.size()) - at <= ChangedBytes;
    if (change->known) {
        change->tailFrom = at;
        change->tailBefore.assign(old.substr(std::size_t(at)));
    }
}

// A run of the kept rows [from, to) the file holds otherwise: the bytes it
// holds in their place, from offset at.
struct ChangedRun {
    std::size_t from, to;
    std::int64_t at;
    std::string bytes;
};

// The file's rows, when it holds the kept ones in their places but for a few
// runs of rows changed (a row written over in place or moved there from the
// end, rows put in or taken out), the last run perhaps of another length
// and the rows after it where the kept bytes hold them but for that shift:
// only the runs are read, and the kept bytes become the file's in place.
// False, with nothing changed, when the runs are many or large or no list of
// rows. Once rows have left, runs that cannot be read empty the table and
// raise.
bool TakeChangedRuns(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format,
                     TnuvMemTableFormatAdapter& adapter, TnuvRowPlaces& places, const std::string& file,
                     const TnuvSharedPrefix& shared, const TnuvUnchangedRows& kept, TnuvKeptBytesChange* change)
{
    const std::vector<TnuvRowPlace>& rows = places.rows;
    const auto before = std::int64_t(places.bytes.size());
    const std::int64_t after = shared.fileSize, shift = after - before;
    // The tail compared ends where the head shared does, in both.
    const std::int64_t limit = std::min(before, after) - shared.length;
    if (limit <= 0 || kept.rows >= rows.size())
        return false;
    const std::int64_t tail = FileSharedSuffix(file, places.bytes.view(), after, limit);
    // The first row whose bytes lie in the tail (the end tag's place when none).
    const auto rowAt = [&](std::int64_t offset) { // the row holding the byte at offset
        const auto r = std::upper_bound(rows.begin(), rows.end(), offset,
                                        [](std::int64_t o, const TnuvRowPlace& p) { return o < p.offset; });
        return std::max(kept.rows, std::size_t(r - rows.begin()) - 1);
    };
    const auto rowFrom = [&](std::int64_t offset) { // the first row from offset on
        return std::size_t(std::lower_bound(rows.begin() + std::ptrdiff_t(kept.rows), rows.end(), offset,
                                            [](const TnuvRowPlace& p, std::int64_t o) { return p.offset < o; }) -
                           rows.begin());
    };
    const std::size_t last = rowFrom(before - tail);
    const std::int64_t tailFrom = places.OffsetOf(last);
    if (tailFrom < before - tail || tailFrom > places.end)
        return false;
    // Before the tail the file is compared with the kept bytes at their places.
    const std::int64_t compared = tailFrom + std::min<std::int64_t>(shift, 0);
    const std::optional<TnuvByteRanges> differ = FileDifferences(
        file, places.bytes.view(), shared.length, std::max(compared, shared.length), ChangedRuns, ChangedBytes);
    if (!differ)
        return false;
    std::vector<ChangedRun> runs;
    const auto add = [&](std::size_t from, std::size_t to) {
        if (!runs.empty() && from <= runs.back().to)
            runs.back().to = std::max(runs.back().to, to);
        else
            runs.push_back({from, to, places.OffsetOf(from), {}});
    };
    for (const auto& [from, to] : *differ)
        add(rowAt(from), rowFrom(to));
    if (shift != 0)
        add(rowAt(std::max(compared, shared.length)), last);
    // None when the file changed between its readings.
    if (runs.empty())
        return false;
    std::int64_t changed = 0;
    TnuvMovedRows& found = FoundRows();
    found.Clear();
    found.places.reserve(rows.size() - kept.rows + 64);
    found.offsets.reserve(rows.size() - kept.rows + 64);
    const std::int64_t at = kept.offset;
    std::size_t next = kept.rows; // the next kept row
    const auto keep = [&](std::size_t to, std::int64_t by) {
        for (; next < to; ++next) {
            found.places.push_back(next);
            found.offsets.push_back(rows[next].offset + by - at);
        }
    };
    for (ChangedRun& run : runs) {
        const std::int64_t end = places.OffsetOf(run.to) + (run.to == last ? shift : 0);
        changed += end - run.at;
        if (changed > ChangedBytes)
            return false;
        run.bytes = ReadFileBytes(file, run.at, end - run.at);
        keep(run.from, 0);
        for (std::size_t row = 0; row < run.bytes.size();) {
            const std::size_t rowEnd = EncodedValueEnd(run.bytes, row);
            if (EncodedTag(run.bytes, row) != rtl::TValueType::vaList || rowEnd == std::string_view::npos)
                return false;
            found.places.push_back(TnuvMovedRows::NewRow);
            found.offsets.push_back(run.at + std::int64_t(row) - at);
            row = rowEnd;
        }
        for (; next < run.to; ++next)
            found.removed.push_back(next);
    }
    keep(last, 0);
    keep(rows.size(), shift);
    found.end = places.end + shift - at;
    const auto freshRows = std::size_t(std::count(found.places.begin(), found.places.end(), TnuvMovedRows::NewRow));
    if (freshRows >= WholeLoadRows && freshRows * 4 > (kept.rows + found.places.size()) * 3)
        return false;

    // The kept bytes become the file's: the tail moves by the shift, the runs read take their places.
    TnuvKeptBytes& bytes = places.bytes;
    if (change) {
        // Runs as long as the bytes they replace, and the last one with the tail it shifts.
        for (const ChangedRun& run : runs)
            if (shift == 0 || &run != &runs.back())
                change->overwritten.emplace_back(run.at, bytes.view().substr(std::size_t(run.at), run.bytes.size()));
        if (shift == 0)
            change->known = true;
        else
            NoteTail(change, bytes.view(), runs.back().at);
    }
    if (shift > 0)
        bytes.resize_for_overwrite(std::size_t(after));
    std::memmove(bytes.data() + tailFrom + shift, bytes.data() + tailFrom, std::size_t(before - tailFrom));
    bytes.truncate(std::size_t(after));
    for (const ChangedRun& run : runs)
        bytes.overwrite(std::size_t(run.at), run.bytes);
    const ChangedPart part{kept.rows, at, bytes.view().substr(std::size_t(at)), kept.listTag + 1, nullptr, true};
    std::vector<std::string_view> fresh;
    FreshPieces(places, part, found, fresh);
    try {
        TakeFoundRows(table, format, adapter, places, part, found, std::move(fresh), freshRows);
    } catch (...) {
        // The places no longer describe the bytes.
        places.Clear();
        throw;
    }
    return true;
}

// Room for n bytes in all, the bytes held kept; room made anew is made for
// the rows later saves add too (as a load makes it), in large pages where it
// can be (the first reading of a program's life makes it), and for a large
// file has its pages made ready at once, not a fault at a time as the bytes
// read fill it.
void ReserveAtHand(TnuvKeptBytes& bytes, std::size_t n)
{
    if (n <= bytes.capacity())
        return;
    const std::size_t held = bytes.size();
    if (bytes.reserve(TnuvRowPlaces::BytesRoom(n), true) && n - held >= LargeRoom)
        PrepareForWriting(bytes.data() + held, n - held);
}

} // namespace

bool ReloadChangedRows(TnuvCustomMemTable& table, TnuvCustomBinaryStreamFormat& format, const std::string& file,
                       TnuvRowPlaces& places, TnuvKeptBytesChange* change)
{
    if (change)
        *change = {false, std::int64_t(places.bytes.size())};
    TnuvMemTableFormatAdapter adapter(table);
    TnuvCommon& store = table.Common();
    if (places.bytes.empty() || !table.Active() || table.State() != db::dsBrowse || adapter.HasLoadEvents() ||
        table.OnLoad || table.OnProgress || adapter.LoadLimit() > 0 || format.OnDeCompress ||
        LoadChecksAllRows(table))
        return false;
    const bool inFileOrder = InFileOrder(store, places);
    std::vector<TnuvRecord*> rows;
    if (!inFileOrder) {
        rows = RowsAtPlaces(store, places);
        if (rows.size() != places.rows.size())
            return false;
    }

    const TnuvSharedPrefix shared = FileSharedPrefix(file, places.bytes);
    const std::optional<TnuvUnchangedRows> kept = UnchangedRows(places, shared);
    if (!kept)
        return false;
    if (kept->same) {
        if (change)
            change->known = true;
        return true;
    }
    // The replaced rows are checked against the places (the kept ones are
    // left alone) before they are changed; where their rows take new slots,
    // as they do (TakeFoundRows).
    if (inFileOrder && TakeChangedRuns(table, format, adapter, places, file, shared, *kept, change))
        return true;
    // From here on the kept bytes from the changed part on become the file's.
    NoteTail(change, places.bytes.view(), kept->offset);

    // Into room kept from the last reading: the rest of a year's index is
    // megabytes, whose fresh memory would be faulted in at every reading.
    // Where the kept bytes are fewer than the rest, they go first and the
    // room, then the whole file, takes their place (the room left for the
    // next reading): the rest is not copied again. Where the room is yet to
    // be made (as at the first reading of a program's life) a fresh page
    // costs about four times its copy, and the whole file is read so only
    // when the kept bytes are at most a fifth of the rest: otherwise a room
    // for the rest alone costs less, though the rest is copied.
    static thread_local TnuvKeptBytes room;
    const std::int64_t count = shared.fileSize - kept->offset;
    const bool whole = kept->offset <= count && (room.capacity() >= std::size_t(shared.fileSize) ||
                                                 kept->offset * 5 <= count);
    room.clear();
    if (whole) {
        ReserveAtHand(room, std::size_t(shared.fileSize));
        room.append(places.bytes.data(), std::size_t(kept->offset));
    } else {
        ReserveAtHand(room, std::size_t(count));
        ReserveAtHand(places.bytes, std::size_t(shared.fileSize));
    }
    const std::size_t from = room.size();
    room.resize_for_overwrite(from + std::size_t(count));
    // Where the bytes replaced are too many for change to note them, the
    // format's watch sees the file's bytes in order from the first: the kept
    // ones before the changed part, then the rest as it is read.
    const std::function<void(std::string_view)>* watch =
        format.ReadBytesWatch() && std::int64_t(places.bytes.size()) - kept->offset > ChangedBytes
            ? &format.ReadBytesWatch()
            : nullptr;
    if (watch)
        (*watch)(places.bytes.view().substr(0, std::size_t(kept->offset)));
    RestReading reading(file, kept->offset, count, room.data() + from, watch);
    const std::string_view rest = room.view().substr(from);
    const std::int64_t head = kept->listTag + 1;
    const ChangedPart part{kept->rows, kept->offset, rest, head, whole ? &room : nullptr};
    if (inFileOrder) {
        TnuvRowLoadPlan plan;
        plan.Build(adapter);
        // A rebuild's first rows tell it renumbered nothing: the rest is
        // then matched as it comes.
        reading.Next();
        if (!NotRenumbered(places, part.first, reading.AtHand(), plan)) {
            reading.All();
            if (const std::optional<TnuvRenumberedRows> found = RenumberedRows(places, part.first, part.rest, plan)) {
                if (!PlacesNameTheirRows(store, places, kept->rows))
                    return false;
                TakeRenumberedRows(table, adapter, places, part, plan, *found);
                return true;
            }
        }
        switch (TakeMovedRows(table, format, adapter, places, part, reading)) {
        case Moved::Taken: return true;
        case Moved::WholeLoad: return false;
        case Moved::NoRows: break;
        }
        if (!PlacesNameTheirRows(store, places, kept->rows))
            return false;
    }
    reading.All();

    // The file without the rows it kept: its head, then the rest.
    TnuvRowPlaces read;
    const std::unique_ptr<TnuvFormatTable> scratch =
        ReadRows(adapter, format, {places.bytes.view().substr(0, std::size_t(head)), rest}, read);
    if (!scratch)
        return false;

    const db::TDataSet::ControlsDisabledScope quiet(table);
    TnuvCommon::Guard guard(store);
    const auto leaving = [&](TnuvRecord* row) {
        if (row->UpdateStatus == db::usDeleted)
            store.SetDeletedRecordsCount(store.GetDeletedRecordsCount() - 1);
    };
    if (inFileOrder) {
        // The replaced rows hold the last slots: they leave the indexes (each
        // index passed over once) and the store, and the rows read take their
        // slots, joining the indexes as added rows (after the rows of equal
        // keys, in file order) in one merge each.
        std::vector<TnuvRecord*> replaced(store.Records().begin() + std::ptrdiff_t(kept->rows),
                                          store.Records().end());
        for (TnuvRecord* row : replaced)
            leaving(row);
        store.TakeOutOfIndexes(replaced);
        store._InternalDropSlotsFrom(int(kept->rows));
        places.rows.resize(kept->rows);
    } else {
        for (std::size_t i = kept->rows; i < rows.size(); ++i) {
            leaving(rows[i]);
            store._InternalDeleteRecord(rows[i]);
        }
        rows.resize(kept->rows);
        store._InternalPlaceInOrder(rows);
        places.rows.resize(kept->rows);
        for (std::size_t i = 0; i < rows.size(); ++i)
            places.rows[i].row = {rows[i]->RecordID, rows[i]->UniqueRecordID};
    }
    const std::size_t expected = read.rows.size();
    const std::size_t first = std::size_t(store.Records().size());
    TakeOverRows(adapter, *scratch, &read);
    if (inFileOrder) {
        store.TakeNewInIndexes(
            std::vector<TnuvRecord*>(store.Records().begin() + std::ptrdiff_t(first), store.Records().end()));
    } else {
        store.MarkIndexesDirty();
        store.RebuildOutdatedIndexes();
    }
    const std::int64_t shift = kept->offset - head;
    for (const TnuvRowPlace& place : read.rows)
        places.rows.push_back({place.row, place.offset + shift});
    places.end = read.end + shift;
    KeepFileBytes(places, part);
    // Places that no longer name the rows read are not known.
    if (!read.Known() || read.rows.size() != expected)
        places.Clear();
    adapter.ClearBuffers();
    table.First();
    return true;
}

} // namespace memtable
