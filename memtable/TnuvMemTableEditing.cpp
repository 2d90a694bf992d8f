// The memory table's edits: new rows and their auto-increment values, posting
// into the store and every index of every open table on it, cancelling and
// deleting; versions of changed rows, status filter, modified flags and tags;
// transactions, checkpoints and packing.
#include "memtable/TnuvCustomMemTable.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"

#include <cstring>

namespace memtable {

// ---- new rows ------------------------------------------------------------------------

void TnuvCustomMemTable::DoBeforeInsert()
{
    // The place in the current index (1-based), also when filtered rows are hidden.
    TnuvRecord* b = cursorOpen_ ? Rec(ActiveBuffer()) : nullptr;
    // insertPosition_ is the buffer's 0-based RecordNo plus one, so a buffer at index position 4
    // gives 5. It is -1 when the cursor is closed, there is no buffer, or its RecordNo is
    // negative. InternalPost passes it on only for an insert into the row-order index that is not
    // an append at EOF.
    insertPosition_ = b && b->RecordNo >= 0 ? b->RecordNo + 1 : -1;
    TDataSet::DoBeforeInsert();
}

void TnuvCustomMemTable::DoOnNewRecord()
{
    // A new row in a detail table takes the current master values. They go into the detail fields,
    // or into the current index fields when no detail fields are named. Fields are paired by
    // position, and only as many as the shorter list holds: three detail fields and two master
    // fields copy two values.
    if (MasterDetailActive()) {
        TnuvFieldList& targets = detailFieldList_.GetCount() > 0 ? detailFieldList_ : indexFieldList_;
        int n = std::min(targets.GetCount(), masterFieldList_.GetCount());
        for (int i = 0; i < n; ++i)
            targets.Get(i)->SetAsVariant(masterFieldList_.Get(i)->AsVariant());
    }
    TDataSet::DoOnNewRecord();
    // The auto-increment value is drawn after the base step, so it is the last value written to
    // that field here.
    DrawAutoIncValue();
}

void TnuvCustomMemTable::DrawAutoIncValue()
{
    // Nothing is drawn without an auto-increment field, while keepAutoInc_ is set, or without an
    // active buffer.
    if (!autoIncField_ || keepAutoInc_ || !ActiveBuffer())
        return;
    // The proposal is the store's running maximum plus one: a maximum of 41 proposes 42. The
    // maximum itself moves only in DoBeforePost, so two new rows drawn before either posts get the
    // same proposal.
    PopulateField(Rec(ActiveBuffer()), autoIncField_, db::Variant(Common().GetAutoIncMax() + 1));
}

// ---- posting ---------------------------------------------------------------------------

void TnuvCustomMemTable::DoBeforePost()
{
    TDataSet::DoBeforePost();
    // Only a table with an auto-increment field and an active buffer raises the store's maximum.
    if (!autoIncField_ || !ActiveBuffer())
        return;
    TnuvCommon::Guard g(Common());
    std::int32_t value = 0;
    // The maximum is raised to the posted value only when that value is higher, under the store
    // guard. Typing 100 over a maximum of 42 makes it 100; a lower value, or a null field
    // (GetFieldData false), leaves it as it was.
    if (GetFieldData(autoIncField_, &value) && value > Common().GetAutoIncMax())
        Common().SetAutoIncMax(value);
}

void TnuvCustomMemTable::InternalPost()
{
    TnuvCommon& store = Common();
    // The whole post, index upkeep included, runs under the store guard.
    TnuvCommon::Guard g(store);
    TnuvRecord* buffer = Rec(ActiveBuffer());
    if (State() == db::dsEdit) {
        // The stored row is looked up by slot and unique identifier. If the slot now holds another
        // row, this fails with "Record not found".
        TnuvRecord* row = StoredRowOf(buffer->RecordID, buffer->UniqueRecordID);
        if (!row)
            db::DatabaseError("Record not found", this);
        // Uniqueness is checked against the stored row, so the row does not clash with its own old
        // key.
        GetIndexes().CheckRecordUniqueness(buffer, row);
        if (Modified()) {
            bool versioning = store.GetEnableVersioning();
            // An older copy is kept when every change since the checkpoint is versioned, or when
            // this is the row's first change since it was unmodified.
            if (versioning && (store.GetVersioningMode() == TnuvVersioningMode::mtvmAllSinceCheckPoint ||
                               row->UpdateStatus == db::usUnmodified)) {
                TnuvRecord* old = store._InternalCopyRecord(row, true);
                // Bit 0 of Flags is set on the live row after the transfer below, and is cleared
                // on each older copy.
                old->Flags &= ~std::uint8_t(1);
                old->OlderVersion = row->OlderVersion;
                // The chain runs newest first: the row points to the copy, and the copy points to
                // whatever was older.
                row->OlderVersion = old;
                // The buffer's status is what the transfer below writes into the row, so the row
                // becomes modified.
                buffer->UpdateStatus = db::usModified;
            }
            store.SetIsDataModified(true);
        }
        // The indexes see the edit before the transfer, while the row still holds the old values
        // and the buffer the new ones.
        store.ReflectToIndexes(this, TnuvIndexUpdateHow::mtiuhEdit, row, buffer, CurrentPosition());
        // The transfer overwrites the row's header from the buffer. The version chain and index
        // position are saved first and restored after it, so both survive.
        TnuvRecord* chain = row->OlderVersion;
        std::int32_t recordNo = row->RecordNo;
        store._InternalTransferRecord(buffer, row);
        row->Flags |= 1;
        row->OlderVersion = chain;
        row->RecordNo = recordNo;
        // The transaction level is stamped on the row for the store's Commit and RollBack.
        row->TransactionLevel = store.GetTransactionLevel();
        StayOnRow(row);
    } else {
        // A new row is checked against every stored row, since it has no stored row of its own.
        GetIndexes().CheckRecordUniqueness(buffer, nullptr);
        TnuvRecord* row = store._InternalCopyRecord(buffer, true);
        store._InternalFreeRecordVarLengths(buffer);
        row->OlderVersion = nullptr;
        // RecordNo is -1 until an index places the row.
        row->RecordNo = -1;
        row->UpdateStatus = db::usUnmodified;
        // If the store cannot take the row, the fresh copy is deleted so no half-added row
        // remains, and the error goes on to the caller.
        try {
            store._InternalAppendRecord(row);
        } catch (...) {
            store._InternalDeleteRecord(row);
            throw;
        }
        row->TransactionLevel = store.GetTransactionLevel();
        bool append = GetBookmarkFlag(ActiveBuffer()) == db::bfEOF;
        // -1 lets each index place the row itself. Only the row-order index gets the insert
        // position, and only when this is not an append at EOF.
        int position = append || !currentIndex_->IsRowOrder() ? -1 : insertPosition_;
        store.ReflectToIndexes(this, TnuvIndexUpdateHow::mtiuhInsert, row, row, position);
        store.SetIsDataModified(true);
        StayOnRow(row);
    }
    // The per-field modified flags are cleared after either path.
    store.ClearModifiedFlags();
}

void TnuvCustomMemTable::StayOnRow(TnuvRecord* row)
{
    // After a post the cursor stands on the posted row wherever its index put it
    // (or will put it, when the index takes it in a batch).
    if (currentIndex_->IsLastPending(row)) {
        StandOnPendingRow(row);
        return;
    }
    // repositionTarget_ is used when it already holds the row, which saves a search. A row that is
    // not found (-1) leaves the cursor where it was.
    int p = RowAt(repositionTarget_) == row ? repositionTarget_ : currentIndex_->FindRecordNumber(row);
    if (p >= 0)
        SetCurrentPosition(p);
}

void TnuvCustomMemTable::DoAfterPost()
{
    // The store is asked to refresh its attached tables, this one passed along.
    if (attachedAutoRefresh_)
        Common().RefreshTables(this);
    // The automatic jump to repositionTarget_ happens once per post; the target is then reset to
    // -1.
    if (autoReposition_ && repositionTarget_ >= 0) {
        SetCurrentPosition(repositionTarget_);
        repositionTarget_ = -1;
        Resync(false);
    }
    TDataSet::DoAfterPost();
}

void TnuvCustomMemTable::InternalCancel()
{
    // Only the buffer's variable-length values are released; the stored row was never touched by
    // the edit.
    if (TnuvRecord* b = Rec(ActiveBuffer()))
        Common()._InternalFreeRecordVarLengths(b);
    Common().ClearModifiedFlags();
}

void TnuvCustomMemTable::InternalDelete()
{
    TnuvCommon& store = Common();
    TnuvCommon::Guard g(store);
    // The cursor is settled before currentPosition_ is read, so a pending row has a real position.
    SettleCursor();
    TnuvRecord* row = RowAt(currentPosition_);
    if (!row)
        db::DatabaseError("Cannot perform this operation on an empty dataset", this);
    // The row leaves every index at its current position before the store changes.
    store.ReflectToIndexes(this, TnuvIndexUpdateHow::mtiuhDelete, row, row, currentPosition_);
    // With versioning, the row stays in the store as usDeleted with an older copy chained. The
    // deleted count grows, which makes IsFiltered true so the row is hidden. Without versioning,
    // the row leaves the store.
    if (store.GetEnableVersioning()) {
        TnuvRecord* old = store._InternalCopyRecord(row, true);
        old->Flags &= ~std::uint8_t(1);
        old->OlderVersion = row->OlderVersion;
        row->OlderVersion = old;
        row->UpdateStatus = db::usDeleted;
        row->TransactionLevel = store.GetTransactionLevel();
        store.SetDeletedRecordsCount(store.GetDeletedRecordsCount() + 1);
    } else {
        store._InternalDeleteRecord(row);
    }
    // The buffers are cleared because they may still name the deleted row.
    ClearBuffers();
    store.SetIsDataModified(true);
}

void TnuvCustomMemTable::DoAfterDelete()
{
    // After a delete, as after a post, the store refreshes its attached tables.
    if (attachedAutoRefresh_)
        Common().RefreshTables(this);
    TDataSet::DoAfterDelete();
}

void TnuvCustomMemTable::CloseBlob(db::TField* field)
{
    const int position = CurrentPosition();
    bool inside = position >= 0 && position < currentIndex_->Count();
    // The method returns early when the position lies inside the index and the cursor is closed or
    // the table is in edit state.
    if (inside && (!cursorOpen_ || State() == db::dsEdit))
        return;
    TnuvRecord* b = Rec(ActiveBuffer());
    // Only a blob data field with a positive field number has its slot cleared, and only in the
    // active buffer.
    if (!b || !db::IsBlobType(field->DataType()) || field->FieldNo() <= 0)
        return;
    std::uint8_t* place = Common().GetFieldPointer(b, field->FieldNo());
    ClearVarSlot(place);
}

// ---- versions, status, flags and tags ----------------------------------------------------

TnuvRecord* TnuvCustomMemTable::ActiveRowOrThrow()
{
    TnuvRecord* b = cursorOpen_ ? Rec(ActiveBuffer()) : nullptr;
    if (!b)
        throw rtl::EMemTableError("No current record.");
    // The stored row is named by the buffer's RecordID. The buffer itself is used when it has no
    // stored row, such as a new row with a negative RecordID, or when the slot is empty.
    TnuvRecord* row = b->RecordID >= 0 ? Common().RecordAt(b->RecordID) : nullptr;
    return row ? row : b;
}

int TnuvCustomMemTable::GetVersionCount()
{
    TnuvCommon::Guard g(Common());
    // The count starts at 1 for the current row and adds one per older version: a row changed
    // twice under versioning gives 3.
    int n = 1;
    for (TnuvRecord* v = ActiveRowOrThrow()->OlderVersion; v; v = v->OlderVersion)
        ++n;
    return n;
}

namespace {
TnuvRecord* WalkVersions(TnuvRecord* row, int version)
{
    // Version 0 is the current row. Walking stops at the oldest copy, so asking for version 5 of a
    // chain of three returns the third.
    for (int i = 0; i < version && row->OlderVersion; ++i)
        row = row->OlderVersion;
    return row;
}
} // namespace

db::Variant TnuvCustomMemTable::GetVersionFieldData(db::TField* field, int version)
{
    TnuvCommon::Guard g(Common());
    TnuvRecord* v = WalkVersions(ActiveRowOrThrow(), version);
    // For the scope's lifetime GetActiveRecord returns v, so the field's normal read gets that
    // version's value.
    const ForcedActiveScope forced(*this, v);
    return field->AsVariant();
}

db::TUpdateStatus TnuvCustomMemTable::GetVersionStatus(int version)
{
    TnuvCommon::Guard g(Common());
    return WalkVersions(ActiveRowOrThrow(), version)->UpdateStatus;
}

void TnuvCustomMemTable::SetStatusFilter(db::TSet<db::TUpdateStatus> filter)
{
    if (TDataSet::Active()) {
        // Any pending edit is settled and the cursor updated even when the filter turns out
        // unchanged.
        CheckBrowseMode();
        UpdateCursorPos();
    }
    if (filter == statusFilter_)
        return;
    statusFilter_ = filter;
    // A changed filter refetches the rows only on an open table.
    if (TDataSet::Active())
        Refresh();
}

bool TnuvCustomMemTable::GetModifiedFlags(int fieldIndex) { return Common().GetModifiedFlag(fieldIndex); }

void TnuvCustomMemTable::ClearModified()
{
    Common().ClearModifiedFlags();
    // Besides the per-field flags, the store's whole-data modified mark is cleared.
    Common().SetIsDataModified(false);
}

int TnuvCustomMemTable::RecordTag()
{
    TnuvCommon::Guard g(Common());
    return ActiveRowOrThrow()->Tag;
}

void TnuvCustomMemTable::SetRecordTag(int tag)
{
    TnuvCommon::Guard g(Common());
    TnuvRecord* b = cursorOpen_ ? Rec(ActiveBuffer()) : nullptr;
    // Unlike RecordTag, this needs a stored row: a new row not yet posted throws.
    TnuvRecord* row = b && b->RecordID >= 0 ? Common().RecordAt(b->RecordID) : nullptr;
    if (!row)
        throw rtl::EMemTableError("No current record.");
    row->Tag = tag;
    // The tag is written to both the stored row and the buffer, so the shown buffer agrees without
    // a refetch.
    b->Tag = tag;
}

// ---- transactions ------------------------------------------------------------------------

void TnuvCustomMemTable::StartTransaction()
{
    // On a closed table the call does nothing.
    if (!Active())
        return;
    // Only versioning that keeps every change since the checkpoint is accepted.
    if (!EnableVersioning() || VersioningMode() != TnuvVersioningMode::mtvmAllSinceCheckPoint)
        throw rtl::EMemTableError("Transactioning requires multiversion versioning.");
    Common().IncTransactionLevel();
}

void TnuvCustomMemTable::Commit()
{
    TnuvCommon::Guard g(Common());
    // The call does nothing at transaction level 0 or on a closed table.
    if (!Active() || Common().GetTransactionLevel() <= 0)
        return;
    Common().Commit();
    Common().DecTransactionLevel();
    // After the store commits and the level drops, the indexes are rebuilt and the buffers
    // refetched.
    Common().RebuildIndexes();
    Refresh();
}

void TnuvCustomMemTable::Rollback()
{
    TnuvCommon::Guard g(Common());
    if (!Active() || Common().GetTransactionLevel() <= 0)
        return;
    // An edit or insert in progress is cancelled first, so no buffer holds changes when the rows
    // are rolled back beneath it.
    if (State() == db::dsEdit || State() == db::dsInsert)
        Cancel();
    Common().RollBack();
    Common().DecTransactionLevel();
    Common().RebuildIndexes();
    Refresh();
}

// ---- checkpoints and packing ----------------------------------------------------------------

void TnuvCustomMemTable::CheckPoint()
{
    // A table attached to another table's store cannot checkpoint.
    if (attachedTo_)
        throw rtl::EMemTableError("Cannot checkpoint attached table.");
    TnuvCommon& store = Common();
    if (TDataSet::Active())
        UpdateCursorPos();
    Progress(0, TnuvProgressCode::mtpcCheckPoint);
    // Versioning is off during the walk, so freeing and deleting rows makes no new versions. The
    // store stays locked throughout.
    store.Lock();
    bool versioning = store.GetEnableVersioning();
    store.SetEnableVersioning(false);
    SetTableState(TnuvState::mtstCheckPoint);
    // restore runs on success and on failure. It zeroes the deleted count, gives back versioning,
    // unlocks the store, goes to the first row and returns the state to browse.
    auto restore = [&] {
        store.SetDeletedRecordsCount(0);
        store.SetEnableVersioning(versioning);
        store.Unlock();
        if (TDataSet::Active())
            First();
        Progress(100, TnuvProgressCode::mtpcCheckPoint);
        SetTableState(TnuvState::mtstBrowse);
    };
    try {
        // The buffers are cleared because they may name rows freed below.
        if (TDataSet::Active())
            ClearBuffers();
        int count = int(store.Records().size());
        for (int slot = count - 1; slot >= 0; --slot) {
            // Progress is reported every 100 slots as slot*100/count, computed in long long. Slot
            // 500 of 2000 reports 25, so the reports fall as the walk goes down.
            if (slot % 100 == 0 && count > 0)
                Progress(int((long long)slot * 100 / count), TnuvProgressCode::mtpcCheckPoint);
            TnuvRecord* row = store.RecordAt(slot);
            if (!row)
                continue;
            TnuvRecord* v = row->OlderVersion;
            // The chain is cut from the row before each older copy is freed.
            row->OlderVersion = nullptr;
            while (v) {
                TnuvRecord* next = v->OlderVersion;
                store._InternalFreeRecord(v, true, false);
                v = next;
            }
            // For a deleted row, each index of each active table on the store drops it where it is
            // still found, and then the store deletes it. Every other row becomes unmodified.
            if (row->UpdateStatus == db::usDeleted) {
                // Deleted rows already left the indexes when they were deleted.
                for (TnuvTableCore* t : store.AttachedTables())
                    if (t && t->Active())
                        for (int i = 0; i < t->GetIndexes().Count(); ++i) {
                            TnuvIndex* index = t->GetIndexes().GetIndex(i);
                            int p = index->FindRecordNumber(row);
                            if (p >= 0)
                                index->EraseAt(p);
                        }
                store._InternalDeleteRecord(row);
            } else {
                row->UpdateStatus = db::usUnmodified;
            }
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void TnuvCustomMemTable::PackTable()
{
    // Packing needs this table to own its store, as checkpointing does.
    if (attachedTo_)
        throw rtl::EMemTableError("Cannot checkpoint attached table.");
    if (TDataSet::Active())
        Cancel();
    // Pending edits are cancelled and the transaction committed. The checkpoint then removes older
    // versions and deleted rows before the store packs what is left.
    Commit();
    CheckPoint();
    Progress(0, TnuvProgressCode::mtpcPack);
    SetTableState(TnuvState::mtstPack);
    // Controls are disabled for the pack; restore enables them again on either path.
    DisableControls();
    auto restore = [&] {
        EnableControls();
        Progress(100, TnuvProgressCode::mtpcPack);
        SetTableState(TnuvState::mtstBrowse);
    };
    try {
        if (TDataSet::Active())
            ClearBuffers();
        Common().PackRecords();
        if (TDataSet::Active())
            First();
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

} // namespace memtable
