// Appending many rows: straight into the record store with one sort of each
// index at the end, or through Append and Post where the table watches rows.
#include "memtable/TnuvBulkAppend.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvCustomMemTable.h"
#include "platform/db/Field.h"

namespace memtable {

bool TnuvBulkAppend::CanBuildInStore(TnuvCustomMemTable& t)
{
    if (t.BeforeInsert || t.AfterInsert || t.OnNewRecord || t.BeforePost || t.AfterPost || t.OnPostError ||
        t.BeforeScroll || t.AfterScroll || t.AutoIncField() || t.MasterSource() || t.DeltaHandler() ||
        t.EnableVersioning() || t.TransactionLevel() > 0 || t.ReadOnly() || !t.Common().HoldsOneTable())
        return false;
    for (int i = 0; i < t.Fields().Count(); ++i)
        if (t.Fields()[i]->OnChange)
            return false;
    TnuvIndexes& indexes = t.GetIndexes();
    for (int i = 0; i < indexes.Count(); ++i)
        if (indexes.GetIndex(i)->Options() & mtcoUnique)
            return false;
    return true;
}

TnuvBulkAppend::TnuvBulkAppend(TnuvCustomMemTable& table) : table_(table)
{
    table_.CheckBrowseMode();
    direct_ = CanBuildInStore(table_);
}

TnuvBulkAppend::~TnuvBulkAppend()
{
    if (finished_)
        return;
    try {
        Finish();
    } catch (...) {
        // The caller is already leaving on an error of its own.
    }
}

void TnuvBulkAppend::NewRow()
{
    if (!direct_) {
        table_.Append();
        return;
    }
    Discard();
    TnuvCommon::Guard g(table_.Common());
    row_ = table_.Common()._InternalAllocRecord();
    table_.SetForcedActiveRecord(row_);
    table_.SetLoadingRecords(true);
}

void TnuvBulkAppend::Append()
{
    if (!direct_) {
        table_.Post();
        return;
    }
    if (!row_)
        return;
    TnuvCommon& store = table_.Common();
    TnuvCommon::Guard g(store);
    table_.SetLoadingRecords(false);
    table_.SetForcedActiveRecord(nullptr);
    TnuvRecord* row = row_;
    row_ = nullptr;
    try {
        store._InternalAppendRecord(row);
    } catch (...) {
        store._InternalFreeRecord(row, true, false);
        throw;
    }
    row->TransactionLevel = store.GetTransactionLevel();
    store.SetIsDataModified(true);
    store.ClearModifiedFlags();
    appended_.push_back(row);
}

void TnuvBulkAppend::Discard()
{
    if (!direct_) {
        if (table_.State() != db::dsBrowse)
            table_.Cancel();
        return;
    }
    table_.SetLoadingRecords(false);
    table_.SetForcedActiveRecord(nullptr);
    if (!row_)
        return;
    TnuvCommon& store = table_.Common();
    TnuvCommon::Guard g(store);
    store._InternalFreeRecord(row_, true, false);
    store.ClearModifiedFlags();
    row_ = nullptr;
}

void TnuvBulkAppend::Finish()
{
    finished_ = true;
    Discard();
    if (direct_ && !appended_.empty()) {
        // The new rows are in no index yet. The row order takes them at its
        // end, as posts append them; every other index is sorted once, whole,
        // unless the table keeps its indexes off for now.
        TnuvCommon::Guard g(table_.Common());
        TnuvIndexes& indexes = table_.GetIndexes();
        for (int k = 0; k < indexes.Count(); ++k) {
            TnuvIndex* index = indexes.GetIndex(k);
            const bool follow = table_.EnableIndexes() && index->Enabled() && index->UpToDate();
            if (follow && index->IsRowOrder()) {
                for (TnuvRecord* row : appended_)
                    if (index->Filter(row))
                        index->InsertAt(index->Count(), row);
                continue;
            }
            index->SetUpToDate(false);
            if (follow)
                index->Rebuild();
        }
    }
    appended_.clear();
    table_.First();
}

} // namespace memtable
