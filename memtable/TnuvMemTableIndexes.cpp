// A memory table's indexes from its index definitions, choosing the current
// index by name or by field names, sorting with the sort index, and moving rows
// in the row order.
#include "memtable/TnuvCustomMemTable.h"

#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>

namespace memtable {

TnuvMemTableCompareOptions TnuvCustomMemTable::IndexOptions2CompareOptions(db::TIndexOptions options)
{
    // Only descending, case-insensitive and unique carry over; any other option is dropped.
    // Descending plus unique gives mtcoDescending|mtcoUnique.
    TnuvMemTableCompareOptions o = 0;
    if (options.Contains(db::ixDescending))
        o |= mtcoDescending;
    if (options.Contains(db::ixCaseInsensitive))
        o |= mtcoCaseInsensitive;
    if (options.Contains(db::ixUnique))
        o |= mtcoUnique;
    return o;
}

void TnuvCustomMemTable::CreateIndexes()
{
    GetIndexes().Clear();
    // currentIndex_ is reset to the row order, taken after Clear, before the definitions' indexes
    // are added.
    currentIndex_ = GetIndexes().RowOrder();
    for (int i = 0; i < IndexDefs().Count(); ++i) {
        const db::TIndexDef& d = IndexDefs()[i];
        GetIndexes().Add(d.Name, d.Fields, IndexOptions2CompareOptions(d.Options));
    }
}

void TnuvCustomMemTable::DestroyIndexes()
{
    GetIndexes().Clear();
    currentIndex_ = GetIndexes().RowOrder();
}

void TnuvCustomMemTable::UpdateIndexes()
{
    TnuvIndexes& indexes = GetIndexes();
    bool refresh = false;
    // The walk goes backwards so removing index k does not shift those still to visit. The row
    // order and sort index have no definitions and are always kept.
    for (int k = indexes.Count() - 1; k >= 0; --k) {
        TnuvIndex* index = indexes.GetIndex(k);
        if (index == indexes.RowOrder() || index == sortIndex_ || IndexDefs().IndexOf(index->Name()) >= 0)
            continue;
        // Losing the current index falls back to the row order with no index names.
        if (index == currentIndex_) {
            currentIndex_ = indexes.RowOrder();
            indexFieldNames_.clear();
            indexName_.clear();
            RefreshIndexFieldList();
            refresh = true;
        }
        indexes.DeleteIndex(index);
        delete index;
    }
    // The second pass adds an index for each definition whose name has none.
    for (int i = 0; i < IndexDefs().Count(); ++i) {
        const db::TIndexDef& d = IndexDefs()[i];
        if (!indexes.Get(d.Name))
            indexes.Add(d.Name, d.Fields, IndexOptions2CompareOptions(d.Options));
    }
    for (int k = 0; k < indexes.Count(); ++k) {
        TnuvIndex* index = indexes.GetIndex(k);
        if (index->UpToDate())
            continue;
        // The third pass rebuilds, or defers, each index not up to date. A refetch is asked for
        // only when the current index was affected on an open table.
        index->RebuildOrDefer();
        refresh = refresh || (index == currentIndex_ && Active());
    }
    // The refetch happens only in browse state.
    if (refresh && TDataSet::Active() && State() == db::dsBrowse)
        Resync(false);
}

void TnuvCustomMemTable::AddIndex(const std::string& name, const std::string& fields, db::TIndexOptions options)
{
    IndexDefs().Add(name, fields, options);
    IndexDefs().SetUpdated(true);
    try {
        UpdateIndexes();
    } catch (...) {
        // On failure the definition is removed and the update runs again, which drops the
        // half-made index, and the error goes on.
        IndexDefs().Delete(IndexDefs().IndexOf(name));
        UpdateIndexes();
        throw;
    }
}

void TnuvCustomMemTable::AddFilteredIndex(const std::string& name, const std::string& fields,
                                          db::TIndexOptions options)
{
    IndexDefs().Add(name, fields, options);
    IndexDefs().SetUpdated(true);
    try {
        auto* index = new TnuvIndex(name, this, fields, IndexOptions2CompareOptions(options),
                                    TnuvIndexType::mtitSorted, false);
        // The index is marked filtered and not up to date before it is added. UpdateIndexes then
        // finds it by name and adds no plain index, and its third pass builds it.
        index->SetFiltered(true);
        index->SetUpToDate(false);
        GetIndexes().AddIndex(index);
        UpdateIndexes();
    } catch (...) {
        IndexDefs().Delete(IndexDefs().IndexOf(name));
        UpdateIndexes();
        throw;
    }
}

void TnuvCustomMemTable::DeleteIndex(const std::string& name)
{
    // Every definition of that name is left out, duplicates included. The index itself is dropped
    // when UpdateIndexes next runs.
    db::TIndexDefs kept;
    for (int i = 0; i < IndexDefs().Count(); ++i) {
        const db::TIndexDef& d = IndexDefs()[i];
        if (d.Name != name)
            kept.Add(d.Name, d.Fields, d.Options);
    }
    IndexDefs().Assign(kept);
    IndexDefs().SetUpdated(true);
}

TnuvIndex* TnuvCustomMemTable::GetIndexByName(const std::string& name) const { return indexes_->Get(name); }

int TnuvCustomMemTable::IndexFieldCount() const { return currentIndex_->FieldList().GetCount(); }

db::TField* TnuvCustomMemTable::GetIndexField(int i) const
{
    return i >= 0 && i < IndexFieldCount() ? currentIndex_->FieldList().Get(i) : nullptr;
}

// This asks the table's index field list, not the current index's own list.
bool TnuvCustomMemTable::GetIsIndexField(db::TField* field) { return indexFieldList_.IndexOf(field) >= 0; }

void TnuvCustomMemTable::SetIndexName(const std::string& name)
{
    // A closed table only records the name, for use when it opens.
    if (!Active()) {
        indexName_ = name;
        return;
    }
    if (name.empty()) {
        SwitchToIndex(GetIndexes().RowOrder());
        return;
    }
    // An unknown name is ignored and the current index stays.
    if (TnuvIndex* index = GetIndexes().Get(name))
        SwitchToIndex(index);
}

void TnuvCustomMemTable::SetIndexFieldNames(const std::string& names)
{
    if (!Active()) {
        indexFieldNames_ = names;
        return;
    }
    if (names.empty()) {
        SwitchToIndex(GetIndexes().RowOrder());
        return;
    }
    // A user index; the row-order and sort indexes are not chosen by field names.
    for (int k = 0; k < GetIndexes().Count(); ++k) {
        TnuvIndex* index = GetIndexes().GetIndex(k);
        // SameText ignores case but not order: "Name;City" matches "name;city" but not
        // "City;Name". If no index matches, nothing changes.
        if (!index->Internal() && rtl::SameText(index->FieldNames(), names)) {
            SwitchToIndex(index);
            return;
        }
    }
}

void TnuvCustomMemTable::SwitchToIndex(TnuvIndex* index, bool force)
{
    // A null index means the row order. The same index is skipped unless force is given.
    if (!index)
        index = GetIndexes().RowOrder();
    if (index == currentIndex_ && !force)
        return;
    SettleCursor();
    // The current row's RecordID is remembered so the cursor can find that row in the new index.
    std::int32_t id = -1;
    try {
        if (TDataSet::Active()) {
            CheckBrowseMode();
            UpdateCursorPos();
            if (TnuvRecord* b = Rec(ActiveBuffer()))
                id = b->RecordID;
        }
        // Every switch drops the range.
        rangeActive_ = false;
        if (index == GetIndexes().RowOrder() || index == sortIndex_) {
            indexFieldNames_.clear();
            indexName_.clear();
        } else {
            indexFieldNames_ = index->FieldNames();
            indexName_ = index->Name();
        }
        // An index that is not up to date is rebuilt before use.
        if (!index->UpToDate())
            index->Rebuild();
        currentIndex_ = index;
        RefreshIndexFieldList();
        // The position is clamped into the new index: 9 in a 5-row index becomes 4, and an empty
        // index gives -1.
        currentPosition_ = std::min(currentPosition_, index->Count() - 1);
        if (!TDataSet::Active())
            return;
        int position = -1;
        if (id >= 0)
            index->SearchRecordID(id, position);
        // The cursor returns to the same row when the new index holds it and the filter shows it;
        // otherwise it goes to the first row.
        if (position >= 0 && FilterRecord(index->References()[std::size_t(position)], false)) {
            currentPosition_ = position;
            Resync(false);
        } else {
            First();
        }
    } catch (...) {
        // The table stays open on the row order, with its rows.
        currentIndex_ = GetIndexes().RowOrder();
        indexFieldNames_.clear();
        indexName_.clear();
        RefreshIndexFieldList();
        if (TDataSet::Active() && State() == db::dsBrowse)
            First();
        throw;
    }
}

void TnuvCustomMemTable::SortOn(const std::string& fields, TnuvMemTableCompareOptions options)
{
    if (!Active())
        return;
    if (TDataSet::Active()) {
        CheckBrowseMode();
        UpdateCursorPos();
    }
    // The range is off during the sort and given back afterwards, on success and on failure.
    bool range = rangeActive_;
    rangeActive_ = false;
    TnuvIndex* rowOrder = GetIndexes().RowOrder();
    if (sortIndex_) {
        TnuvIndex* old = sortIndex_;
        // sortIndex_ is cleared before the old index is deleted, so nothing names the freed index.
        sortIndex_ = nullptr;
        GetIndexes().DeleteIndex(old);
        delete old;
    }
    // Fields that are blank after trimming sort by the row order.
    const std::string text(rtl::Trim(fields));
    try {
        TnuvIndex* target = rowOrder;
        if (!text.empty()) {
            auto* index = new TnuvIndex(SortIndexName, this, text, options, TnuvIndexType::mtitSorted, true);
            GetIndexes().AddIndex(index);
            sortIndex_ = index;
            index->Rebuild();
            target = index;
        }
        // The switch is forced, so the cursor is placed again even when the target is already
        // current.
        SwitchToIndex(target, true);
    } catch (...) {
        if (sortIndex_) {
            TnuvIndex* failed = sortIndex_;
            sortIndex_ = nullptr;
            GetIndexes().DeleteIndex(failed);
            delete failed;
        }
        // On failure the table falls back to the row order without a sort index, and the error
        // goes on.
        currentIndex_ = rowOrder;
        indexFieldNames_.clear();
        indexName_.clear();
        RefreshIndexFieldList();
        rangeActive_ = range;
        if (TDataSet::Active() && State() == db::dsBrowse)
            First();
        throw;
    }
    rangeActive_ = range;
}

void TnuvCustomMemTable::Sort(TnuvMemTableCompareOptions options)
{
    // sortFields_ supplies the field names.
    if (Active())
        SortOn(sortFields_, options);
}

bool TnuvCustomMemTable::MoveRecord(int fromRecNo, int toRecNo)
{
    TnuvIndex* rowOrder = GetIndexes().RowOrder();
    int count = rowOrder->Count();
    // Moving works only in the row order, with both 1-based numbers in range and different;
    // otherwise nothing moves.
    if (currentIndex_ != rowOrder || fromRecNo == toRecNo || fromRecNo < 1 || fromRecNo > count || toRecNo < 1 ||
        toRecNo > count)
        return false;
    TnuvCommon::Guard g(Common());
    TnuvRecord* row = rowOrder->References()[std::size_t(fromRecNo - 1)];
    rowOrder->EraseAt(fromRecNo - 1);
    // Up: the row takes number `to`; down: it ends just above the row that held `to`.
    int place = fromRecNo > toRecNo ? toRecNo - 1 : toRecNo - 2;
    // Moving 4 to 2 erases index 3 and inserts at 1, so the row becomes number 2. Moving 2 to 4
    // erases index 1 and inserts at 2, so the row becomes number 3, with the old number 4 just
    // below it. Only the row order changes.
    rowOrder->InsertAt(place, row);
    return true;
}

bool TnuvCustomMemTable::MoveCurRecord(int toRecNo) { return MoveRecord(GetRecNo(), toRecNo); }

} // namespace memtable
