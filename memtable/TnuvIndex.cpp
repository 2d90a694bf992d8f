// One index: loading, sorting with a total order (ties by row number, then row
// identifier), bisection above 20 rows and sequential search below, searches
// of a stored row by its place in that order, new rows taken in batches and
// merged on the next read, many rows in or out in one pass, and collation keys
// of the first text field kept for bisection.
#include "memtable/TnuvIndex.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvRowMarks.h"
#include "memtable/TnuvTableCore.h"
#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace memtable {

namespace {
constexpr int BisectionThreshold = 20;

using OwnedKey = std::unique_ptr<TnuvValueBlock, void (*)(TnuvValueBlock*)>;

// Restores the table state, the lock and the progress report of a sort or search.
class BusyScope {
public:
    BusyScope(TnuvTableCore* t, TnuvState state, TnuvProgressCode code) : t_(t), code_(code)
    {
        t_->Progress(0, code_);
        t_->SetTableState(state);
        t_->Common().Lock();
    }
    ~BusyScope()
    {
        t_->Common().Unlock();
        t_->Progress(100, code_);
        t_->SetTableState(TnuvState::mtstBrowse);
    }
private:
    TnuvTableCore* t_;
    TnuvProgressCode code_;
};
} // namespace

TnuvIndex::TnuvIndex(std::string name, TnuvTableCore* table, std::string fieldNames,
                     TnuvMemTableCompareOptions options, TnuvIndexType type, bool internal)
    : name_(std::move(name)), fieldNames_(std::move(fieldNames)), options_(options), type_(type),
      internal_(internal), table_(table)
{
    if (!fieldNames_.empty()) {
        table_->BuildFieldList(fieldList_, fieldNames_);
        const int inherited = mtcoDescending | mtcoCaseInsensitive | mtcoPartialKey | mtcoIgnoreNullKey |
                              mtcoIgnoreLocale;
        for (int i = 0; i < fieldList_.GetCount(); ++i)
            fieldList_.PutVal(i, fieldList_.GetVal(i) | (options_ & inherited));
    }
    upToDate_ = table_->Common().RecordCount() == 0;
}

void TnuvIndex::SetEnabled(bool on)
{
    enabled_ = on;
    if (on && !upToDate_)
        Rebuild();
}

void TnuvIndex::SetUpToDate(bool on)
{
    // Rows taken while the index was in order still go in their places.
    if (!on) {
        MergePending();
        keys_.Drop();
    }
    upToDate_ = on;
}

bool TnuvIndex::CanDeferInserts(bool fromCursorTable)
{
    return type_ == TnuvIndexType::mtitSorted && !rowOrder_ && upToDate_ && enabled_ &&
           (fromCursorTable || table_->CurrentIndex() != this) && !(options_ & mtcoUnique) &&
           !table_->OnCompareFields &&
           !table_->RecalcOnIndex();
}

void TnuvIndex::PlacePending()
{
    std::vector<TnuvRecord*> added;
    added.swap(pending_);
    const int kept = int(refs_.size());
    refs_.Append(added);
    std::vector<TnuvValueBlock*> addedKeys;
    try {
        // The new rows came in ascending unique identifiers, so sorting them by
        // key and identifier keeps rows of equal key in the order they came.
        SortRange(kept, int(refs_.size()) - 1);
        if (kept == 0)
            return; // the sort of the whole range made the keys where it could
        if (added.size() <= MaxPlacedInPlace) {
            PlaceInPlace(std::size_t(kept));
            return;
        }
        if (keys_.Valid())
            for (std::size_t j = std::size_t(kept); j < refs_.size(); ++j)
                addedKeys.push_back(TextKeyOf(refs_[j]));
        // Each new row goes after every row before it in the whole order: a row
        // added last after every row of equal key, as one insert puts it.
        TnuvRowRefs merged;
        merged.reserve(refs_.capacity());
        std::vector<int> places;
        places.reserve(added.size());
        int from = 0;
        for (std::size_t j = std::size_t(kept); j < refs_.size(); ++j) {
            TnuvRecord* row = refs_[j];
            const int first = PlaceFrom(row, from, kept);
            merged.AppendRange(refs_, std::size_t(from), std::size_t(first));
            merged.push_back(row);
            places.push_back(first);
            from = first;
        }
        merged.AppendRange(refs_, std::size_t(from), std::size_t(kept));
        if (keys_.Valid()) {
            std::vector<TnuvValueHandle> mergedKeys;
            mergedKeys.reserve(merged.capacity());
            int at = 0;
            for (std::size_t k = 0; k < places.size(); ++k) {
                for (; at < places[k]; ++at)
                    mergedKeys.push_back(keys_.HandleAt(at));
                mergedKeys.push_back(valuepool::HandleOf(addedKeys[k]));
            }
            for (; at < kept; ++at)
                mergedKeys.push_back(keys_.HandleAt(at));
            keys_.Rearrange(std::move(mergedKeys));
        }
        refs_.swap(merged);
    } catch (...) {
        // Every row is in the references, not all in order: the index is
        // rebuilt before its next use.
        for (TnuvValueBlock* k : addedKeys)
            FreeValueBlock(k);
        keys_.Drop();
        upToDate_ = false;
        throw;
    }
}

int TnuvIndex::PlaceAmong(TnuvRecord* row, int first, int last)
{
    while (first < last) {
        int middle = (first + last) / 2;
        if (CompareRecords(fieldList_, row, refs_[std::size_t(middle)], true, false) < 0)
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

int TnuvIndex::PlaceFrom(TnuvRecord* row, int first, int last)
{
    // Steps that double from first, then halving within the last step.
    int step = 1;
    while (first + step - 1 < last &&
           CompareRecords(fieldList_, row, refs_[std::size_t(first + step - 1)], true, false) >= 0) {
        first += step;
        step *= 2;
    }
    return PlaceAmong(row, first, std::min(last, first + step - 1));
}

void TnuvIndex::PlaceInPlace(std::size_t kept)
{
    // Each row moves down from the tail to its place, the rows between shift
    // up by one: every row stays in the references whatever happens.
    int from = 0;
    for (std::size_t j = kept; j < refs_.size(); ++j) {
        TnuvRecord* row = refs_[j];
        const int first = PlaceAmong(row, from, int(j));
        std::vector<TnuvValueHandle>& handles = refs_.Handles();
        std::rotate(handles.begin() + first, handles.begin() + std::ptrdiff_t(j),
                    handles.begin() + std::ptrdiff_t(j) + 1);
        if (keys_.Valid())
            keys_.Insert(first, TextKeyOf(row));
        from = first + 1;
    }
}

void TnuvIndex::PlaceRows(const std::vector<TnuvRecord*>& rows)
{
    MergePending();
    if (rows.empty())
        return;
    pending_ = rows;
    PlacePending();
}

void TnuvIndex::EraseRows(const std::vector<const TnuvRecord*>& leaving)
{
    EraseRowsWhere([&](TnuvValueHandle h) {
        const TnuvRecord* r = RowOfHandle(h);
        const auto slot = std::size_t(r->RecordID);
        return slot < leaving.size() && leaving[slot] == r;
    });
}

void TnuvIndex::EraseRows(const TnuvRowMarks& leaving)
{
    EraseRowsWhere([&](TnuvValueHandle h) { return leaving.Has(h); });
}

template <class Leaves>
void TnuvIndex::EraseRowsWhere(Leaves leaves)
{
    std::erase_if(pending_, [&](const TnuvRecord* r) { return leaves(HandleOfRow(r)); });
    if (!keys_.Valid()) {
        std::erase_if(refs_.Handles(), leaves);
        return;
    }
    // The keys of the rows kept go with them; the others are freed.
    std::vector<TnuvValueHandle> keys;
    keys.reserve(refs_.capacity());
    std::size_t to = 0;
    for (std::size_t from = 0; from < refs_.size(); ++from) {
        if (leaves(refs_.Handles()[from])) {
            FreeValueBlock(keys_.At(int(from)));
            continue;
        }
        keys.push_back(keys_.HandleAt(int(from)));
        refs_.Handles()[to++] = refs_.Handles()[from];
    }
    refs_.resize(to);
    keys_.Rearrange(std::move(keys));
}

bool TnuvIndex::StillInOrder(const TnuvRowMarks* changed)
{
    MergePending();
    if (table_->OnCompareFields || table_->OnFilterIndex || table_->RecalcOnIndex())
        return false;
    const std::vector<TnuvValueHandle>& handles = refs_.Handles();
    const auto lookedAt = [&](std::size_t p) { return !changed || changed->Has(handles[p]); };
    // The rows lie in memory in another order than the index's: the ones a
    // few places on are fetched while these are compared.
    bool beforeLookedAt = !refs_.empty() && lookedAt(0);
    for (std::size_t p = 1; p < refs_.size(); ++p) {
        if (p + PrefetchAhead < refs_.size() && lookedAt(p + PrefetchAhead))
            PrefetchRow(refs_[p + PrefetchAhead]);
        const bool afterLookedAt = lookedAt(p);
        if (!beforeLookedAt && !afterLookedAt)
            continue;
        beforeLookedAt = afterLookedAt;
        TnuvRecord* before = refs_[p - 1];
        TnuvRecord* after = refs_[p];
        if (before->UniqueRecordID > after->UniqueRecordID &&
            CompareRecords(fieldList_, before, after, false, false) >= 0)
            return false;
    }
    return true;
}

void TnuvIndex::InsertAt(int position, TnuvRecord* row, TnuvRecord* keySource)
{
    MergePending();
    refs_.Insert(std::size_t(position), row);
    if (KeepKeysThroughChange())
        keys_.Insert(position, TextKeyOf(keySource ? keySource : row));
}

void TnuvIndex::EraseAt(int position)
{
    MergePending();
    refs_.Erase(std::size_t(position));
    if (KeepKeysThroughChange())
        keys_.Erase(position);
}

bool TnuvIndex::KeepKeysThroughChange()
{
    // Following a change moves as many bytes as the references move, plus a
    // key. After many changes and no search the keys go: the next search
    // makes them again for less than the moves it spares.
    constexpr int UpkeepWithoutSearch = 2048;
    if (!keys_.Valid())
        return false;
    if (++changesWithoutSearch_ <= UpkeepWithoutSearch)
        return true;
    keys_.Drop();
    return false;
}

bool TnuvIndex::CanKeepTextKeys()
{
    constexpr int Unfit = mtcoIgnoreLocale | mtcoPartialKey | mtcoIgnoreNullKey;
    if (type_ != TnuvIndexType::mtitSorted || rowOrder_ || fieldList_.GetCount() == 0 ||
        (fieldList_.GetVal(0) & Unfit) || table_->OnCompareFields)
        return false;
    // A data field only: calculated values change when rows are calculated again.
    TnuvFieldSlot slot = table_->FieldSlot(fieldList_.Get(0));
    return slot.DataType == db::ftString && !slot.Calculated && slot.FieldNo > 0;
}

TnuvValueBlock* TnuvIndex::TextKeyOf(TnuvRecord* record)
{
    std::vector<std::uint8_t> scratch;
    return TextKeyOf(record, table_->FieldSlot(fieldList_.Get(0)), scratch);
}

TnuvValueBlock* TnuvIndex::TextKeyOf(TnuvRecord* record, const TnuvFieldSlot& slot, std::vector<std::uint8_t>& scratch)
{
    const std::uint8_t* v = table_->Common().FieldValue(record, slot, scratch);
    return v ? TextKeyOf(std::string_view(reinterpret_cast<const char*>(v))) : nullptr;
}

TnuvValueBlock* TnuvIndex::TextKeyOf(std::string_view text)
{
    std::size_t n = 0;
    const std::uint8_t* key = table_->Common().Collation().SortKeyBytes(
        text.data(), text.size(), (fieldList_.GetVal(0) & mtcoCaseInsensitive) != 0, n);
    return MakeValueBlock(key, std::uint32_t(n));
}

bool TnuvIndex::TextKeysServe(TnuvFieldList& list, bool search)
{
    if (list.GetCount() == 0 || list.Get(0) != fieldList_.Get(0) || list.GetVal(0) != fieldList_.GetVal(0))
        return false;
    if (search)
        changesWithoutSearch_ = 0;
    if (search && !keys_.Valid() && upToDate_ && CanKeepTextKeys()) {
        std::vector<TnuvValueHandle> keys;
        keys.reserve(refs_.capacity());
        for (TnuvRecord* r : refs_)
            keys.push_back(valuepool::HandleOf(TextKeyOf(r)));
        keys_.Adopt(std::move(keys));
    }
    return keys_.Valid() && !table_->OnCompareFields;
}

int TnuvIndex::CompareThroughKeys(TnuvFieldList& list, TnuvRecord* key, const TnuvValueBlock* keyText, int position)
{
    int c = TnuvIndexKeys::Compare(keyText, keys_.At(position), (fieldList_.GetVal(0) & mtcoDescending) != 0);
    // Equal first values: the rest of the list decides, row against row.
    if (c != 0 || list.GetCount() == 1)
        return c;
    return CompareRecords(list, key, refs_[std::size_t(position)], false, false);
}

void TnuvIndex::Clear()
{
    rebuildDue_ = false;
    pending_.clear();
    keys_.Drop();
    refs_.clear();
    upToDate_ = false;
}

void TnuvIndex::LoadAll()
{
    Clear();
    TnuvCommon& s = table_->Common();
    TnuvCommon::Guard g(s);
    // The table's own room for rows added later, so that the first row added
    // after a load does not copy every reference into a new array.
    refs_.reserve(filtered_ ? 100 : s.Records().capacity());
    const bool all = !table_->OnFilterIndex;
    for (TnuvRecord* r : s.Records())
        if (r && (all || Filter(r)))
            refs_.push_back(r);
}

bool TnuvIndex::Filter(TnuvRecord* record)
{
    if (!table_->OnFilterIndex)
        return true;
    const TnuvTableCore::ForcedActiveScope forced(*table_, record);
    bool accept = true;
    table_->OnFilterIndex(*table_, *this, accept);
    return accept;
}

int TnuvIndex::CompareRecords(TnuvFieldList& list, TnuvRecord* key, TnuvRecord* other, bool tieBreak, bool partial)
{
    int r = table_->Common()._InternalCompareRecords(list, 0, key, other, false, partial, TnuvCompareHow::chBreakNE);
    if (r != 0 || !tieBreak)
        return r;
    // Equal keys keep the order in which the rows were added, in every
    // direction, so an insert after its equals and a rebuild agree.
    r = key->UniqueRecordID < other->UniqueRecordID ? -1 : (key->UniqueRecordID > other->UniqueRecordID ? 1 : 0);
    return r;
}

namespace {

// The count of leading bytes that every key of the items shares (nulls aside).
template <typename It> std::size_t SharedKeyPrefix(It first, It last)
{
    const TnuvValueBlock* reference = nullptr;
    std::size_t shared = 0;
    for (It i = first; i != last; ++i) {
        if (!i->Key)
            continue;
        const std::size_t n = ValueBlockLength(i->Key);
        if (!reference) {
            reference = i->Key;
            shared = n;
            continue;
        }
        const std::uint8_t* a = ValueBlockBytes(reference);
        const std::uint8_t* b = ValueBlockBytes(i->Key);
        std::size_t k = 0;
        const std::size_t limit = std::min(shared, n);
        while (k < limit && a[k] == b[k])
            ++k;
        shared = k;
    }
    return shared;
}

// The 16 key bytes from the given offset as two big-endian numbers, zero after
// the key's end. Numbers that differ order their keys as the bytes do: at the
// first differing byte either both keys have a byte, or the shorter key has
// ended (and is the lesser) against a nonzero byte. Equal numbers decide nothing.
void LoadKeyHead(const TnuvValueBlock* key, std::size_t from, std::uint64_t head[2])
{
    const std::size_t n = ValueBlockLength(key);
    const std::uint8_t* bytes = ValueBlockBytes(key);
    head[0] = head[1] = 0;
    for (std::size_t k = 0; k < 16; ++k) {
        const std::uint64_t byte = from + k < n ? bytes[from + k] : 0;
        head[k / 8] |= byte << (8 * (7 - k % 8));
    }
}

} // namespace

bool TnuvIndex::SortByTextKeys(int first, int last)
{
    constexpr int MinRows = 64;
    constexpr int Unfit = mtcoIgnoreLocale | mtcoPartialKey | mtcoIgnoreNullKey;
    if (last - first + 1 < MinRows || fieldList_.GetCount() == 0 || table_->OnCompareFields ||
        (fieldList_.GetVal(0) & Unfit))
        return false;
    TnuvFieldSlot slot = table_->FieldSlot(fieldList_.Get(0));
    if (slot.DataType != db::ftString)
        return false;
    // One collation key per row for the first field: most comparisons become
    // byte comparisons; rows whose keys tie are compared in full as before.
    // Each item also carries the 16 key bytes that follow the prefix every key
    // shares, so most comparisons read the item alone and never the key.
    struct Item {
        std::uint64_t Head[2];
        TnuvRecord* Row;
        TnuvValueBlock* Key; // null for a null value
    };
    const bool descending = (fieldList_.GetVal(0) & mtcoDescending) != 0;
    // Equal collation keys are equal texts: with one field, rows whose keys
    // tie keep the order in which they were added without a comparison.
    const bool keyDecides = fieldList_.GetCount() == 1;
    std::vector<Item> items;
    items.reserve(std::size_t(last - first + 1));
    std::vector<std::uint8_t> scratch;
    std::string previousText;
    const TnuvValueBlock* previousKey = nullptr;
    try {
        for (int p = first; p <= last; ++p) {
            items.push_back({{0, 0}, refs_[p], nullptr});
            // A text equal to the row before's takes a copy of its key: columns
            // of few values (a kind, a code) make a handful of keys, not one a row.
            const std::uint8_t* value = table_->Common().FieldValue(refs_[p], slot, scratch);
            if (!value)
                continue;
            const std::string_view text(reinterpret_cast<const char*>(value));
            if (previousKey && text == previousText) {
                items.back().Key = CopyValueBlock(previousKey);
                continue;
            }
            items.back().Key = TextKeyOf(text);
            previousKey = items.back().Key;
            previousText.assign(text);
        }
        const std::size_t shared = SharedKeyPrefix(items.begin(), items.end());
        for (Item& item : items)
            if (item.Key)
                LoadKeyHead(item.Key, shared, item.Head);
        const auto compareKeys = [&](const Item& a, const Item& b) {
            if (a.Key && b.Key && (a.Head[0] != b.Head[0] || a.Head[1] != b.Head[1])) {
                const bool less = a.Head[0] != b.Head[0] ? a.Head[0] < b.Head[0] : a.Head[1] < b.Head[1];
                return (less != descending) ? -1 : 1;
            }
            return TnuvIndexKeys::Compare(a.Key, b.Key, descending); // nulls first, in both directions
        };
        // Equal keys are equal first fields: the comparison goes on from the second.
        const auto restLess = [&](const Item& a, const Item& b) {
            if (!keyDecides) {
                const int c = table_->Common()._InternalCompareRecords(fieldList_, 0, a.Row, b.Row, false, false,
                                                                       TnuvCompareHow::chBreakNE, 1);
                if (c != 0)
                    return c < 0;
            }
            return a.Row->UniqueRecordID < b.Row->UniqueRecordID;
        };
        const auto less = [&](const Item& a, const Item& b) {
            const int c = compareKeys(a, b);
            return c != 0 ? c < 0 : restLess(a, b);
        };
        // Rows often come in order already (a file saved sorted, a column of one value).
        if (std::is_sorted(items.begin(), items.end(), less)) {
        } else if (std::is_sorted(items.begin(), items.end(), restLess)) {
            // Rows in the order of the fields after the first (a list walked by
            // number, sorted by name and number) are in order within each first
            // field: sorting by that field alone, ties kept as they came, is enough.
            std::stable_sort(items.begin(), items.end(),
                             [&](const Item& a, const Item& b) { return compareKeys(a, b) < 0; });
        } else {
            std::sort(items.begin(), items.end(), less);
        }
    } catch (...) {
        for (const Item& item : items)
            FreeValueBlock(item.Key);
        throw;
    }
    for (std::size_t i = 0; i < items.size(); ++i)
        refs_.Set(std::size_t(first) + i, items[i].Row);
    const bool keep = first == 0 && last == int(refs_.size()) - 1 && CanKeepTextKeys();
    std::vector<TnuvValueHandle> keys;
    keys.reserve(keep ? refs_.capacity() : 0);
    for (const Item& item : items) {
        if (keep)
            keys.push_back(valuepool::HandleOf(item.Key));
        else
            FreeValueBlock(item.Key);
    }
    if (keep)
        keys_.Adopt(std::move(keys));
    return true;
}

bool TnuvIndex::SortByNumbers(int first, int last)
{
    constexpr int Unfit = mtcoPartialKey | mtcoIgnoreNullKey;
    if (fieldList_.GetCount() != 1 || table_->OnCompareFields || (fieldList_.GetVal(0) & Unfit))
        return false;
    const TnuvFieldSlot slot = table_->FieldSlot(fieldList_.Get(0));
    if (slot.DataType != db::ftInteger && slot.DataType != db::ftAutoInc)
        return false;
    // The order CompareRecords gives with its tie-break: nulls first in both
    // directions, then the numbers in the index's direction, then the order in
    // which the rows were added.
    struct Item {
        bool HasValue;
        std::int64_t Number;
        std::int32_t Added;
        TnuvRecord* Row;
    };
    const bool descending = (fieldList_.GetVal(0) & mtcoDescending) != 0;
    // A number lies at the same place of every row laying its places out
    // whole: its marker, then its bytes; a row packing them is read through
    // the store.
    TnuvCommon& store = table_->Common();
    if (slot.FieldNo > store.FieldCount() || (slot.FieldNo > 0 && store.IsVarLength(slot.FieldNo - 1)))
        return false;
    const std::ptrdiff_t offset =
        slot.FieldNo > 0 ? store.FieldOffset(slot.FieldNo - 1) : store.CalcAreaOffset() + slot.CalcOffset;
    TnuvCommon::PlaceCache packed;
    const auto itemOf = [&](int p) {
        TnuvRecord* row = refs_[std::size_t(p)];
        const std::uint8_t* place = !(row->Flags & RecordPlacesElsewhere) ? row->Data() + offset
                                    : slot.FieldNo > 0 ? store.FixedPlaceOf(row, slot.FieldNo - 1, packed)
                                                       : store.GetFieldPointer(row, slot.FieldNo, slot.CalcOffset);
        const std::optional<std::int32_t> n = WholeNumberAtPlace(place);
        const std::int64_t number = !n ? 0 : descending ? -std::int64_t(*n) : *n;
        return Item{n.has_value(), number, row->UniqueRecordID, row};
    };
    const auto less = [](const Item& a, const Item& b) {
        if (a.HasValue != b.HasValue)
            return !a.HasValue;
        return a.Number != b.Number ? a.Number < b.Number : a.Added < b.Added;
    };
    // Rows in order already (a file saved sorted) are found by one walk that
    // keeps nothing of them.
    bool inOrder = true;
    Item previous = itemOf(first);
    for (int p = first + 1; p <= last && inOrder; ++p) {
        if (p + int(PrefetchAhead) <= last)
            PrefetchRow(refs_[std::size_t(p) + PrefetchAhead]);
        const Item current = itemOf(p);
        inOrder = !less(current, previous);
        previous = current;
    }
    if (inOrder)
        return true;
    std::vector<Item> items;
    items.reserve(std::size_t(last - first + 1));
    for (int p = first; p <= last; ++p)
        items.push_back(itemOf(p));
    std::sort(items.begin(), items.end(), less);
    for (std::size_t i = 0; i < items.size(); ++i)
        refs_.Set(std::size_t(first) + i, items[i].Row);
    return true;
}

void TnuvIndex::FastQuickSort(int first, int last)
{
    MergePending();
    keys_.Drop();
    SortRange(first, last);
    upToDate_ = true;
}

void TnuvIndex::SortRange(int first, int last)
{
    if (last > first && !SortByTextKeys(first, last) && !SortByNumbers(first, last)) {
        // Any sort with this total order (key, then row identifier) gives the one
        // order of the rows; the library sort does it in O(n log n), after one
        // pass that finds rows already in that order (a file saved sorted).
        const auto less = [this](TnuvValueHandle a, TnuvValueHandle b) {
            return CompareRecords(fieldList_, RowOfHandle(a), RowOfHandle(b), true, false) < 0;
        };
        std::vector<TnuvValueHandle>& handles = refs_.Handles();
        if (!std::is_sorted(handles.begin() + first, handles.begin() + last + 1, less))
            std::sort(handles.begin() + first, handles.begin() + last + 1, less);
    }
}

void TnuvIndex::ReSort()
{
    if (type_ != TnuvIndexType::mtitSorted)
        return;
    BusyScope busy(table_, TnuvState::mtstSort, TnuvProgressCode::mtpcSort);
    // Every row is sorted again: rows waiting for their place need no merge.
    refs_.Append(pending_);
    pending_.clear();
    if (table_->RecalcOnIndex())
        for (TnuvRecord* r : refs_)
            table_->CalculateRowFields(r);
    FastQuickSort(0, Count() - 1);
    if (options_ & mtcoUnique) {
        for (int i = 1; i < Count(); ++i)
            if (CompareRecords(fieldList_, refs_[i - 1], refs_[i], false, false) == 0) {
                upToDate_ = false;
                throw rtl::EMemTableError("Duplicate index value. Operation aborted.");
            }
    }
}

void TnuvIndex::Rebuild()
{
    if (table_->Active()) {
        LoadAll();
        if (!refs_.empty())
            ReSort();
        upToDate_ = true;
    } else {
        upToDate_ = true;
    }
    if (table_->CurrentIndex() == this && table_->CurrentPosition() >= Count())
        table_->SetCurrentPosition(Count() - 1);
}

bool TnuvIndex::CanDeferRebuild() const
{
    return type_ == TnuvIndexType::mtitSorted && !rowOrder_ && enabled_ && !(options_ & mtcoUnique) &&
           table_->Active() && table_->CurrentIndex() != this && table_->SortIndex() != this &&
           !table_->OnFilterIndex && !table_->OnCompareFields && !table_->OnProgress && !table_->RecalcOnIndex();
}

void TnuvIndex::RebuildOrDefer()
{
    if (!CanDeferRebuild()) {
        Rebuild();
        return;
    }
    Clear();
    rebuildDue_ = true;
    upToDate_ = true;
}

void TnuvIndex::RebuildNow()
{
    // A read may come in the middle of another task of the table (a post, a
    // pack): the sort leaves the table in the state it found it.
    rebuildDue_ = false;
    const TnuvState state = table_->TableState();
    try {
        Rebuild();
    } catch (...) {
        table_->SetTableState(state);
        throw;
    }
    table_->SetTableState(state);
}

void TnuvIndex::SettleDeferredRebuild()
{
    if (rebuildDue_)
        RebuildNow();
}

int TnuvIndex::BinarySearch(TnuvFieldList& list, int first, int last, TnuvRecord* key, bool nearest,
                            bool respectFilter, int& position, bool& found)
{
    found = false;
    int result = 0;
    const bool throughKeys = TextKeysServe(list, true);
    const OwnedKey keyText(throughKeys ? TextKeyOf(key) : nullptr, FreeValueBlock);
    while (first <= last) {
        int middle = (first + last) / 2;
        int c = throughKeys ? CompareThroughKeys(list, key, keyText.get(), middle)
                            : CompareRecords(list, key, refs_[middle], false, false);
        result = c;
        if (c < 0) {
            last = middle - 1;
        } else if (c > 0) {
            first = middle + 1;
        } else {
            // The first of the rows of equal key, between first and middle:
            // found in steps that double, then by halving, so that many rows
            // of one key cost a few comparisons, one row of its key one.
            const auto equal = [&](int p) {
                return (throughKeys && !nearest ? CompareThroughKeys(list, key, keyText.get(), p)
                                                : CompareRecords(list, key, refs_[p], false, nearest)) == 0;
            };
            int low = middle, step = 1; // low holds the key; every row from low to middle does
            while (low - step >= first && equal(low - step)) {
                low -= step;
                step *= 2;
            }
            int high = std::max(first, low - step + 1); // rows before high do not hold it
            while (high < low) {
                const int p = (high + low) / 2;
                if (equal(p))
                    low = p;
                else
                    high = p + 1;
            }
            first = low;
            found = true;
            result = 0;
            break;
        }
    }
    if (first < Count() && respectFilter && table_->IsFiltered() && !table_->FilterRecord(refs_[first], false)) {
        int p = first + 1;
        bool moved = false;
        for (; p < Count(); ++p) {
            int c = CompareRecords(list, key, refs_[p], false, nearest);
            if (c != 0 && !(nearest && c < 0))
                break;
            if (table_->FilterRecord(refs_[p], false)) {
                moved = true;
                break;
            }
        }
        if (!moved) {
            found = false;
            if (!nearest)
                p = -1;
        }
        first = p;
    }
    position = first;
    return result;
}

int TnuvIndex::SequentialSearch(TnuvFieldList& list, int first, int last, TnuvRecord* key, bool nearest,
                                bool respectFilter, int& position, bool& found, bool progress)
{
    position = -1;
    found = false;
    int result = 0;
    int span = last - first + 1;
    for (int p = first; p <= last; ++p) {
        if (progress && (p - first) % 100 == 0 && p > first)
            table_->Progress(int((long long)(p - first) * 100 / span), TnuvProgressCode::mtpcSearch);
        if (table_->RecalcOnIndex())
            table_->CalculateRowFields(refs_[p]);
        result = CompareRecords(list, key, refs_[p], false, nearest);
        if (result == 0 && (!respectFilter || table_->FilterRecord(refs_[p], false))) {
            position = p;
            found = true;
            break;
        }
        if (nearest && result < 0) {
            position = p;
            break;
        }
    }
    return result;
}

int TnuvIndex::Search(TnuvFieldList* list, TnuvRecord* key, bool nearest, bool respectFilter, int& position,
                      bool& found)
{
    position = -1;
    found = false;
    MergePending();
    TnuvFieldList& fl = (list && list->GetCount() > 0) ? *list : fieldList_;
    BusyScope busy(table_, TnuvState::mtstSearch, TnuvProgressCode::mtpcSearch);
    if (refs_.empty())
        return 0;
    if (!upToDate_ || rowOrder_ || Count() <= BisectionThreshold)
        return SequentialSearch(fl, 0, Count() - 1, key, nearest, respectFilter, position, found, true);
    return BinarySearch(fl, 0, Count() - 1, key, nearest, respectFilter, position, found);
}

void TnuvIndex::SearchRecord(TnuvRecord* record, int& position, bool respectFilter)
{
    TnuvCommon::Guard g(table_->Common());
    MergePending();
    position = -1;
    if (refs_.empty())
        return;
    int start = 0;
    if (upToDate_ && Count() > BisectionThreshold) {
        if (rowOrder_) {
            if ((position = RowOrderPlace(record)) < 0)
                SearchRecordID(record->RecordID, position);
            return;
        }
        // In the index's whole order (key, then the order the rows were
        // added) the row's place is found by halving, among any number of
        // rows of its key; an index that placed edited rows after their
        // equals holds some elsewhere, found as below.
        const int place = OrderedInsertionPoint(record) - 1;
        if (place >= 0 && refs_[std::size_t(place)] == table_->Common().RecordAt(record->RecordID)) {
            position = place;
            return;
        }
        bool found = false;
        int p = -1;
        BinarySearch(fieldList_, 0, Count() - 1, record, false, respectFilter, p, found);
        if (found && p >= 0)
            start = p;
    }
    // The index holds the store's own row: looking for that pointer reads no
    // row, where comparing identifiers reads every one passed over. A row not
    // found so (not in its slot any more) is looked for by its identifier.
    const TnuvRecord* stored = table_->Common().RecordAt(record->RecordID);
    const auto find = [&](auto holds) {
        for (int p = start; p < Count(); ++p)
            if (holds(refs_[std::size_t(p)]))
                return p;
        for (int p = 0; p < start; ++p) // the row's key may have changed since it was placed
            if (holds(refs_[std::size_t(p)]))
                return p;
        return -1;
    };
    if (stored)
        position = find([stored](const TnuvRecord* r) { return r == stored; });
    if (position < 0)
        position = find([id = record->RecordID](const TnuvRecord* r) { return r->RecordID == id; });
}

int TnuvIndex::RowOrderPlace(const TnuvRecord* row) const
{
    // The row order keeps ascending unique identifiers unless rows were moved
    // or inserted in the middle: an appended row takes the highest one,
    // whatever slot it reuses. So a miss falls back to a scan.
    int first = 0, last = int(refs_.size()) - 1;
    while (first <= last) {
        const int middle = (first + last) / 2;
        const TnuvRecord* r = refs_[std::size_t(middle)];
        if (r == row)
            return middle;
        if (r->UniqueRecordID < row->UniqueRecordID)
            first = middle + 1;
        else
            last = middle - 1;
    }
    return -1;
}

void TnuvIndex::SearchRecordID(int recordID, int& position)
{
    TnuvCommon::Guard g(table_->Common());
    MergePending();
    position = -1;
    if (rowOrder_ && upToDate_)
        if (const TnuvRecord* row = table_->Common().RecordAt(recordID))
            if ((position = RowOrderPlace(row)) >= 0)
                return;
    for (int p = 0; p < Count(); ++p)
        if (refs_[p]->RecordID == recordID) {
            position = p;
            return;
        }
}

int TnuvIndex::FindRecordNumber(const TnuvRecord* record)
{
    MergePending();
    const auto it = std::find(refs_.begin(), refs_.end(), record);
    return it == refs_.end() ? -1 : int(it - refs_.begin());
}

int TnuvIndex::InsertionPoint(TnuvRecord* key)
{
    MergePending();
    const bool throughKeys = TextKeysServe(fieldList_, false);
    const OwnedKey keyText(throughKeys ? TextKeyOf(key) : nullptr, FreeValueBlock);
    int first = 0, last = Count();
    while (first < last) {
        int middle = (first + last) / 2;
        int c = throughKeys ? CompareThroughKeys(fieldList_, key, keyText.get(), middle)
                            : CompareRecords(fieldList_, key, refs_[middle], false, false);
        if (c < 0)
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

int TnuvIndex::OrderedInsertionPoint(TnuvRecord* row)
{
    MergePending();
    int first = 0, last = Count();
    while (first < last) {
        const int middle = (first + last) / 2;
        if (CompareRecords(fieldList_, row, refs_[std::size_t(middle)], true, false) < 0)
            last = middle;
        else
            first = middle + 1;
    }
    return first;
}

} // namespace memtable
