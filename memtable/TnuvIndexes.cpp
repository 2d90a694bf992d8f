// The collection of a table's indexes and their upkeep on every change, a
// row at a time or many rows at once.
#include "memtable/TnuvIndexes.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvRowMarks.h"
#include "memtable/TnuvTableCore.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>

namespace memtable {

TnuvIndexes::TnuvIndexes(TnuvTableCore* table) : table_(table)
{
    rowOrder_ = new TnuvIndex(RowOrderIndexName, table, "", 0, TnuvIndexType::mtitNonSorted, true);
    rowOrder_->SetRowOrder(true);
    AddIndex(rowOrder_);
}

TnuvIndexes::~TnuvIndexes()
{
    for (TnuvIndex* i : list_)
        delete i;
}

TnuvIndex* TnuvIndexes::GetIndex(int i) const
{
    return i >= 0 && i < Count() ? list_[std::size_t(i)] : nullptr;
}

TnuvIndex* TnuvIndexes::Get(const std::string& name) const
{
    for (TnuvIndex* i : list_)
        if (rtl::SameText(i->Name(), name))
            return i;
    return nullptr;
}

TnuvIndex* TnuvIndexes::GetByFieldNames(const std::string& names) const
{
    for (TnuvIndex* i : list_)
        if (rtl::SameText(i->FieldNames(), names))
            return i;
    return nullptr;
}

void TnuvIndexes::AddIndex(TnuvIndex* index)
{
    index->SetPosition(Count());
    list_.push_back(index);
}

TnuvIndex* TnuvIndexes::Add(const std::string& name, const std::string& fields, TnuvMemTableCompareOptions options)
{
    if (fields.empty())
        throw rtl::EMemTableError("Missing Name or FieldNames in IndexDef!");
    auto* index = new TnuvIndex(name, table_, fields, options, TnuvIndexType::mtitSorted, false);
    AddIndex(index);
    return index;
}

void TnuvIndexes::DeleteIndex(TnuvIndex* index)
{
    if (!index || index == rowOrder_)
        return;
    if (table_->CurrentIndex() == index)
        table_->SetCurrentIndexRaw(rowOrder_);
    for (std::size_t i = 0; i < list_.size(); ++i) {
        if (list_[i] != index)
            continue;
        list_.erase(list_.begin() + long(i));
        for (std::size_t j = i; j < list_.size(); ++j)
            list_[j]->SetPosition(list_[j]->Position() - 1);
        return;
    }
}

void TnuvIndexes::Delete(const std::string& name)
{
    TnuvIndex* i = Get(name);
    if (i && i != rowOrder_) {
        DeleteIndex(i);
        delete i;
    }
}

void TnuvIndexes::Clear()
{
    for (std::size_t k = list_.size(); k-- > 0;) {
        TnuvIndex* i = list_[k];
        i->Clear();
        if (i == rowOrder_)
            continue;
        if (table_->CurrentIndex() == i)
            table_->SetCurrentIndexRaw(rowOrder_);
        if (table_->SortIndex() == i)
            table_->ForgetSortIndex();
        list_.erase(list_.begin() + long(k));
        delete i;
    }
    rowOrder_->SetPosition(0);
}

void TnuvIndexes::Empty(const std::string& name)
{
    if (TnuvIndex* i = Get(name))
        i->Clear();
}

void TnuvIndexes::EmptyAll()
{
    for (TnuvIndex* i : list_)
        i->Clear();
}

void TnuvIndexes::ReBuild(const std::string& name)
{
    if (!table_->Active())
        return;
    if (TnuvIndex* i = Get(name))
        i->Rebuild();
}

void TnuvIndexes::ReBuildAll()
{
    for (TnuvIndex* i : list_)
        i->Rebuild();
}

void TnuvIndexes::ReBuildOutdated()
{
    for (TnuvIndex* i : list_)
        if (!i->UpToDate())
            i->RebuildOrDefer();
}

void TnuvIndexes::MarkAllDirty()
{
    for (TnuvIndex* i : list_)
        i->SetUpToDate(false);
}

int TnuvIndexes::Search(TnuvFieldList& list, TnuvRecord* key, bool nearest, bool respectFilter, int& position,
                        bool& found)
{
    position = -1;
    found = false;
    TnuvIndex* current = table_->CurrentIndex();
    if (!current)
        return 0;
    if (table_->IsFieldListsEqual(list, current->FieldList())) {
        // The search walks the index in its own directions: a descending field
        // compares descending whatever the searched list says.
        TnuvFieldList directed;
        list.AssignTo(directed);
        for (int i = 0; i < directed.GetCount(); ++i)
            directed.PutVal(i, (directed.GetVal(i) & ~mtcoDescending) | (current->FieldList().GetVal(i) & mtcoDescending));
        return current->Search(&directed, key, nearest, respectFilter, position, found);
    }
    // Another field list: every row of the current index is compared in turn.
    return current->SequentialSearch(list, 0, current->Count() - 1, key, nearest, respectFilter, position, found,
                                     false);
}

void TnuvIndexes::CheckRecordUniqueness(TnuvRecord* record, TnuvRecord* storedRow)
{
    if (!table_->EnableIndexes())
        return;
    for (TnuvIndex* i : list_) {
        if (!i->Enabled() || !(i->Options() & mtcoUnique))
            continue;
        if (!i->UpToDate())
            i->Rebuild();
        // Every row holding the same key, not only the first one found.
        int p = i->InsertionPoint(record);
        for (int q = p - 1; q >= 0; --q) {
            TnuvRecord* row = i->References()[std::size_t(q)];
            if (i->CompareRecords(i->FieldList(), record, row, false, false) != 0)
                break;
            if (row != storedRow)
                throw rtl::EMemTableError("Duplicate index value. Operation aborted.");
        }
    }
}

void TnuvIndexes::ReflectToIndexes(TnuvIndexUpdateHow how, TnuvRecord* record, TnuvRecord* other, int position,
                                   bool fromCursorTable)
{
    // An edit or a delete may move or take away the row the cursor stands on.
    if (how != TnuvIndexUpdateHow::mtiuhInsert)
        table_->SettleCursor();
    for (TnuvIndex* i : list_) {
        // A new row has the highest identifier, so it sorts after every row of
        // equal key, where an insert would put it: an index whose sort is put
        // off takes it with that sort. A row deleted from the store moves no
        // other row: that sort, made without it, reads as the index would with
        // the row taken out (a row the store keeps as a deleted version would
        // be sorted in, so that delete settles the sort first).
        const bool leavesStore = how == TnuvIndexUpdateHow::mtiuhDelete && !table_->Common().GetEnableVersioning();
        if ((how == TnuvIndexUpdateHow::mtiuhInsert || leavesStore) && i->RebuildDeferred())
            continue;
        i->SettleDeferredRebuild();
        bool current = table_->CurrentIndex() == i;
        if ((!table_->EnableIndexes() && how != TnuvIndexUpdateHow::mtiuhDelete) || !i->Enabled() ||
            !i->UpToDate()) {
            // An index that cannot follow this change is rebuilt before its next use.
            i->SetUpToDate(false);
            if (how == TnuvIndexUpdateHow::mtiuhDelete) {
                int p = i->FindRecordNumber(record);
                if (p >= 0)
                    i->EraseAt(p);
            }
            continue;
        }
        if (how == TnuvIndexUpdateHow::mtiuhInsert) {
            if (!i->Filter(other))
                continue;
            // A sorted index takes new rows in batches; the cursor's own one
            // only the rows its own table posts.
            if (i->CanDeferInserts(fromCursorTable)) {
                i->DeferInsert(other);
                if (current)
                    table_->SetRepositionTarget(-1);
                continue;
            }
        }
        auto& refs = i->References();
        switch (how) {
        case TnuvIndexUpdateHow::mtiuhInsert: {
            int place;
            if (i->IsRowOrder()) {
                if (current && position >= 0)
                    place = position > 0 ? position - 1 : 0;
                else
                    place = int(refs.size());
                if (place > int(refs.size()))
                    place = int(refs.size());
            } else {
                place = i->InsertionPoint(other);
            }
            i->InsertAt(place, other);
            if (current) {
                table_->SetRepositionTarget(place);
                other->RecordNo = place;
            }
            break;
        }
        case TnuvIndexUpdateHow::mtiuhEdit: {
            if (i->IsRowOrder()) {
                if (current)
                    table_->SetRepositionTarget(other->RecordNo);
                break;
            }
            if (i->CompareRecords(i->FieldList(), record, other, false, false) == 0) {
                if (current)
                    table_->SetRepositionTarget(other->RecordNo);
                break;
            }
            int p = -1;
            if (current && position >= 0 && position < int(refs.size()) && refs[std::size_t(position)] == record)
                p = position;
            else
                p = i->FindRecordNumber(record);
            if (p >= 0)
                i->EraseAt(p);
            if (i->Filter(other)) {
                int place = i->InsertionPoint(other);
                i->InsertAt(place, record, other);
                if (current) {
                    table_->SetRepositionTarget(place);
                    record->RecordNo = place;
                }
            }
            break;
        }
        case TnuvIndexUpdateHow::mtiuhDelete: {
            int p = -1;
            if (!refs.empty()) {
                i->SearchRecord(record, p, false);
                if (p >= 0 && refs[std::size_t(p)] == record)
                    i->EraseAt(p);
                else if ((p = i->FindRecordNumber(record)) >= 0)
                    i->EraseAt(p);
            }
            if (current)
                table_->SetRepositionTarget(p);
            break;
        }
        }
    }
}

namespace {

// Rows of the store by their slot: leaving[RecordID] is the row.
std::vector<const TnuvRecord*> BySlot(const std::vector<TnuvRecord*>& rows)
{
    std::int32_t highest = -1;
    for (const TnuvRecord* r : rows)
        highest = std::max(highest, r->RecordID);
    std::vector<const TnuvRecord*> bySlot(std::size_t(highest + 1));
    for (const TnuvRecord* r : rows)
        bySlot[std::size_t(r->RecordID)] = r;
    return bySlot;
}

// The rows an index takes.
std::vector<TnuvRecord*> Accepted(TnuvIndex& index, const std::vector<TnuvRecord*>& rows)
{
    std::vector<TnuvRecord*> accepted;
    accepted.reserve(rows.size());
    for (TnuvRecord* r : rows)
        if (index.Filter(r))
            accepted.push_back(r);
    return accepted;
}

} // namespace

void TnuvIndexes::TakeOut(const std::vector<TnuvRecord*>& rows)
{
    // A few go one at a time, each found by its place.
    constexpr std::size_t FewRows = 8;
    if (rows.size() <= FewRows) {
        for (TnuvRecord* r : rows)
            ReflectToIndexes(TnuvIndexUpdateHow::mtiuhDelete, r, r, -1);
        return;
    }
    table_->SettleCursor();
    const std::vector<const TnuvRecord*> leaving = BySlot(rows);
    for (TnuvIndex* i : list_) {
        // As a delete of each from the store (see ReflectToIndexes).
        if (!table_->Common().GetEnableVersioning() && i->RebuildDeferred())
            continue;
        i->SettleDeferredRebuild();
        if (!i->Enabled() || !i->UpToDate())
            i->SetUpToDate(false);
        i->EraseRows(leaving);
        if (table_->CurrentIndex() == i)
            table_->SetRepositionTarget(-1);
    }
}

void TnuvIndexes::TakeNew(const std::vector<TnuvRecord*>& rows)
{
    for (TnuvIndex* i : list_) {
        // As an insert of each from another table (see ReflectToIndexes).
        if (i->RebuildDeferred())
            continue;
        if (!table_->EnableIndexes() || !i->Enabled() || !i->UpToDate()) {
            i->SetUpToDate(false);
            continue;
        }
        const std::vector<TnuvRecord*> accepted = Accepted(*i, rows);
        if (i->CanDeferInserts(false)) {
            for (TnuvRecord* r : accepted)
                i->DeferInsert(r);
        } else if (i->IsRowOrder()) {
            for (TnuvRecord* r : accepted)
                i->InsertAt(i->Count(), r);
        } else {
            i->PlaceRows(accepted);
        }
        if (table_->CurrentIndex() == i)
            table_->SetRepositionTarget(-1);
    }
}

void TnuvIndexes::PlaceAmongEquals(const std::vector<TnuvRecord*>& rows)
{
    for (TnuvIndex* i : list_) {
        if (i->RebuildDeferred() || !i->UpToDate())
            continue;
        if (!table_->EnableIndexes() || !i->Enabled() || i->IsRowOrder())
            i->SetUpToDate(false);
        else
            i->PlaceRows(Accepted(*i, rows));
    }
}

void TnuvIndexes::PlaceMovedAmongEquals(const std::vector<TnuvRecord*>& moved, const std::vector<TnuvRecord*>& added)
{
    // The moved rows marked by their handles, where that takes few bits: an
    // index is then checked, and they are taken out, without a visit to the
    // other rows (which kept their order among themselves). Else by slot.
    // With the new ones, made for the first index they leave and used by
    // every other.
    TnuvRowMarks marks;
    const bool marked = marks.Mark(moved);
    std::vector<const TnuvRecord*> leaving;
    std::vector<TnuvRecord*> rows;
    for (TnuvIndex* i : list_) {
        if (i->RebuildDeferred() || !i->UpToDate())
            continue;
        if (!table_->EnableIndexes() || !i->Enabled() || i->IsRowOrder()) {
            i->SetUpToDate(false);
        } else if (moved.empty() || i->StillInOrder(marked ? &marks : nullptr)) {
            i->PlaceRows(Accepted(*i, added));
        } else {
            if (rows.empty()) {
                if (!marked)
                    leaving = BySlot(moved);
                rows = moved;
                rows.insert(rows.end(), added.begin(), added.end());
            }
            // As TakeOut takes them out.
            table_->SettleCursor();
            if (marked)
                i->EraseRows(marks);
            else
                i->EraseRows(leaving);
            if (table_->CurrentIndex() == i)
                table_->SetRepositionTarget(-1);
            i->PlaceRows(Accepted(*i, rows));
        }
    }
}

} // namespace memtable
