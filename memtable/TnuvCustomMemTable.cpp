// The memory table's life: construction and destruction, the structure made
// from field definitions, opening and closing over the record store, emptying,
// attaching to another table's store, the persistent copy and the settings
// that go through to the store.
#include "memtable/TnuvCustomMemTable.h"

#include "memtable/TnuvStreamFormatSteps.h"
#include "platform/db/DataSource.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"

#include <filesystem>

namespace memtable {

namespace fs = std::filesystem;

TnuvCustomMemTable::TnuvCustomMemTable() = default;

TnuvCustomMemTable::~TnuvCustomMemTable()
{
    // If Close throws, the error is reported and Close runs once more with the before-close step
    // marked as done, so the second attempt does not fire that event or save the persistent copy
    // again.
    try {
        Close();
    } catch (...) {
        // The error is reported; the table closes all the same, without a second try.
        InternalHandleException();
        beforeCloseDone_ = true;
        try {
            Close();
        } catch (...) {
        }
    }
    SetMasterSource(nullptr);
    // Clears the owner pointer of every other table attached to this one, so none of them keeps a
    // pointer to a destroyed owner.
    if (ownsStore_) {
        for (TnuvTableCore* t : Common().AttachedTables())
            if (auto* m = dynamic_cast<TnuvCustomMemTable*>(t); m && m != this && m->attachedTo_ == this)
                m->attachedTo_ = nullptr;
    }
    // Frees the key buffers still held and nulls them.
    for (TnuvRecord*& r : keyBuffers_)
        if (r) {
            Common()._InternalFreeRecord(r, true, false);
            r = nullptr;
        }
}

// ---- structure ---------------------------------------------------------------

void TnuvCustomMemTable::CheckStructureChange()
{
    if (Common().IsAnyTableActive())
        Common().CloseTables(nullptr);
}

void TnuvCustomMemTable::CreateTable()
{
    // Checked before anything closes, so too many definitions leave every table untouched.
    if (FieldDefs().Count() > NUV_MAX_FIELDS)
        throw rtl::Exception("Too many fielddefs. Please raise NUV_MAX_FIELDS value.");
    CheckStructureChange();
    if (FieldDefs().Count() == 0) {
        for (int i = 0; i < Fields().Count(); ++i) {
            db::TField* f = Fields()[i];
            if (f->FieldKind() == db::fkData)
                FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
        }
    }
    // Indexes are dropped and the current index is reset to row order before the fields are
    // rebuilt, so none of them refers to fields that no longer exist.
    GetIndexes().Clear();
    currentIndex_ = GetIndexes().RowOrder();
    DestroyFields();
    CreateFields();
    CreateIndexes();
    ResetAutoInc();
}

void TnuvCustomMemTable::DeleteTable()
{
    CheckStructureChange();
    DestroyFields();
}

void TnuvCustomMemTable::Reset()
{
    Close();
    indexName_.clear();
    indexFieldNames_.clear();
    masterFieldNames_.clear();
    SetMasterSource(nullptr);
    GetIndexes().Clear();
    currentIndex_ = GetIndexes().RowOrder();
    IndexDefs().Clear();
    IndexDefs().SetUpdated(true);
    FieldDefs().Clear();
    FieldDefs().SetUpdated(true);
    ClearModified();
}

void TnuvCustomMemTable::ResetAutoInc()
{
    autoIncField_ = nullptr;
    // Sets the store's highest value one below its minimum, so the first value given is the
    // minimum itself: with a minimum of 1, the maximum becomes 0.
    Common().SetAutoIncMax(Common().GetAutoIncMin() - 1);
    // Only the first autoincrement field is tracked.
    for (int i = 0; i < Fields().Count(); ++i)
        if (Fields()[i]->DataType() == db::ftAutoInc) {
            autoIncField_ = Fields()[i];
            break;
        }
}

std::vector<TnuvFieldLayoutInput> TnuvCustomMemTable::LayoutInputs(int& calcFieldsSize)
{
    calcFieldsSize = CalcFieldsSize();
    std::vector<TnuvFieldLayoutInput> inputs;
    for (int i = 0; i < FieldDefs().Count(); ++i) {
        const db::TFieldDef& d = FieldDefs()[i];
        // One layout entry per field definition, in definition order.
        inputs.push_back({d.Name(), d.DataType(), d.Size(), true});
    }
    return inputs;
}

// ---- open and close ------------------------------------------------------------

void TnuvCustomMemTable::InternalInitFieldDefs()
{
    // An attached table takes its definitions from its owner and returns without looking at its
    // own fields.
    if (attachedTo_) {
        autoIncField_ = nullptr;
        FieldDefs().Assign(attachedTo_->FieldDefs());
        FieldDefs().SetUpdated(true);
        return;
    }
    if (!DefaultFields()) {
        // Persistent fields: the definitions follow the data fields.
        FieldDefs().Clear();
        for (int i = 0; i < Fields().Count(); ++i) {
            db::TField* f = Fields()[i];
            // Only data and internal-calc fields become definitions; the internal-calc flag is
            // kept on the definition.
            if (f->FieldKind() != db::fkData && f->FieldKind() != db::fkInternalCalc)
                continue;
            db::TFieldDef& d = FieldDefs().Add(f->FieldName(), f->DataType(), f->Size(), f->Required());
            d.SetInternalCalcField(f->FieldKind() == db::fkInternalCalc);
        }
        FieldDefs().SetUpdated(true);
    }
}

void TnuvCustomMemTable::InternalOpen()
{
    // The owner is opened first so that its store is set up before this table binds to it.
    if (attachedTo_ && !attachedTo_->Active())
        attachedTo_->Open();
    TnuvCommon::Guard g(Common());
    InternalInitFieldDefs();
    // Records whether this open made the fields, so that a failure destroys only fields it made.
    bool made = false;
    try {
        if (DefaultFields()) {
            if (FieldDefs().Count() == 0)
                throw rtl::EMemTableError("There must be at least one field");
            if (FieldDefs().Count() > NUV_MAX_FIELDS)
                throw rtl::Exception("Too many fielddefs. Please raise NUV_MAX_FIELDS value.");
            CreateFields();
            made = true;
        }
        ResetAutoInc();
        SetBookmarkSize(12);
        BindFields(true);
        // Only the table that owns the store lays out its rows; an attached table reuses that
        // layout.
        if (ownsStore_)
            Common().LayoutRecord();
        else if (CalcFieldsSize() > Common().CalcAreaSize())
            // The owner lays the rows out; an attached table's calculated values must fit.
            throw rtl::EMemTableError("Attached table has more calculated fields than its owner table.");
        cursorOpen_ = true;
        // The cursor starts before the first row, and no reposition is pending.
        SetCurrentPosition(-1);
        repositionTarget_ = -1;
        CreateIndexes();
        currentIndex_ = GetIndexes().RowOrder();
        GetIndexes().ReBuildAll();
        BuildMasterDetailLists();
    } catch (...) {
        // Undoes the partial open, closing the cursor, dropping indexes and unbinding fields,
        // before passing the error on.
        cursorOpen_ = false;
        GetIndexes().Clear();
        BindFields(false);
        if (made)
            DestroyFields();
        throw;
    }
    // Cleared only after a complete open, so the next close runs the before-close step again.
    beforeCloseDone_ = false;
}

void TnuvCustomMemTable::DoAfterOpen()
{
    // Guards against reentry, because setting the index below can come back into this method.
    if (inAfterOpen_)
        return;
    inAfterOpen_ = true;
    try {
        UpdateIndexes();
        // Field names take precedence over an index name; a copy is passed, so the setter never
        // reads from the member it is changing.
        if (!indexFieldNames_.empty())
            SetIndexFieldNames(std::string(indexFieldNames_));
        else if (!indexName_.empty())
            SetIndexName(std::string(indexName_));
        // The persistent copy is loaded after the index is set and before the after-open event
        // fires.
        PersistentLoad();
        TDataSet::DoAfterOpen();
    } catch (...) {
        inAfterOpen_ = false;
        throw;
    }
    inAfterOpen_ = false;
}

void TnuvCustomMemTable::DoBeforeClose()
{
    // A pending edit or insert is always cancelled, even when the rest of the step already ran.
    if (State() == db::dsEdit || State() == db::dsInsert)
        Cancel();
    if (beforeCloseDone_)
        return;
    TDataSet::DoBeforeClose();
    PersistentSave();
    // The event fires and the persistent copy is saved at most once per close.
    beforeCloseDone_ = true;
}

void TnuvCustomMemTable::InternalClose()
{
    // Reached without the before-close step only when an open failed half-way:
    // the event runs, but a table that never opened writes no persistent copy.
    if (!beforeCloseDone_)
        TDataSet::DoBeforeClose();
    {
        TnuvCommon::Guard g(Common());
        // The store's owner has the store close its tables and drops all rows; an attached table
        // leaves the shared rows in place.
        if (ownsStore_) {
            Common().CloseTables(this);
            Common()._InternalEmpty();
        }
    }
    GetIndexes().Clear();
    currentIndex_ = GetIndexes().RowOrder();
    cursorOpen_ = false;
    rangeActive_ = false;
    SetCurrentPosition(-1);
    BindFields(false);
    for (TnuvRecord*& r : keyBuffers_)
        if (r) {
            Common()._InternalFreeRecord(r, true, false);
            r = nullptr;
        }
    // The key buffers it pointed into were just freed.
    keyRecord_ = nullptr;
    // Only fields made from definitions at open are destroyed; persistent fields stay.
    if (DefaultFields())
        DestroyFields();
    autoIncField_ = nullptr;
    beforeCloseDone_ = false;
}

// ---- emptying --------------------------------------------------------------------

void TnuvCustomMemTable::EmptyOwnState()
{
    TnuvState previous = TableState();
    SetTableState(TnuvState::mtstEmpty);
    try {
        // Settles a pending edit only when the table is active.
        if (TDataSet::Active())
            CheckBrowseMode();
        ClearBuffers();
        DataEvent(db::deDataSetChange);
        GetIndexes().EmptyAll();
        // Empty indexes are correct as they stand, so they are marked up to date and need no
        // rebuild.
        for (int i = 0; i < GetIndexes().Count(); ++i)
            GetIndexes().GetIndex(i)->SetUpToDate(true);
        SetCurrentPosition(-1);
    } catch (...) {
        SetTableState(previous);
        throw;
    }
    SetTableState(previous);
}

void TnuvCustomMemTable::EmptyTable()
{
    Progress(0, TnuvProgressCode::mtpcEmpty);
    DisableControls();
    try {
        // Empties the rows through the shared store; controls and progress are restored whether
        // this succeeds or fails.
        Common().EmptyTables();
    } catch (...) {
        EnableControls();
        Progress(100, TnuvProgressCode::mtpcEmpty);
        throw;
    }
    EnableControls();
    Progress(100, TnuvProgressCode::mtpcEmpty);
}

void TnuvCustomMemTable::ResyncRows()
{
    if (TDataSet::Active() && State() == db::dsBrowse)
        Resync(false);
}

// ---- attaching ---------------------------------------------------------------------

void TnuvCustomMemTable::SetAttachedTo(TnuvCustomMemTable* table)
{
    // Attaching to the current owner again does nothing.
    if (table == attachedTo_)
        return;
    if (table == this)
        throw rtl::EMemTableError("Cant attach memorytable to it self.");
    // Only one level of attachment is allowed: an attachment cannot be attached to.
    if (table && table->attachedTo_)
        throw rtl::EMemTableError("Cant attach to another table which itself is an attachment.");
    Close();
    // Leaving an owner gives this table a new store of its own before any new attachment.
    if (attachedTo_) {
        Common().DeAttachTable(this);
        attachedTo_ = nullptr;
        NewOwnStore();
    }
    if (!table)
        return;
    TnuvCommon* own = common_;
    // Registers with the new owner's store before leaving and deleting this table's own store.
    table->Common().AttachTable(this);
    own->DeAttachTable(this);
    delete own;
    common_ = &table->Common();
    ownsStore_ = false;
    attachedTo_ = table;
    // The table gets fresh indexes over the shared store, and its sort index is dropped.
    indexes_ = std::make_unique<TnuvIndexes>(this);
    currentIndex_ = indexes_->RowOrder();
    sortIndex_ = nullptr;
    FieldDefs().Assign(table->FieldDefs());
}

void TnuvCustomMemTable::SetStandalone(bool on)
{
    if (on == Standalone())
        return;
    // Only a closed table that is not attached can change this setting.
    if (Active())
        throw rtl::EMemTableError("Table must be closed for this operation.");
    if (attachedTo_)
        throw rtl::EMemTableError("Table is attached to another table.");
    Common().SetStandalone(on);
}

void TnuvCustomMemTable::SetEnableIndexes(bool on)
{
    enableIndexes_ = on;
    // Turning indexes on while the table is open brings them up to date at once; turning them off
    // only stores the flag.
    if (on && Active())
        UpdateIndexes();
}

void TnuvCustomMemTable::Lock() { Common().Lock(); }
void TnuvCustomMemTable::Unlock() { Common().Unlock(); }

// ---- the persistent copy -----------------------------------------------------------

bool TnuvCustomMemTable::Exists() const
{
    std::error_code ec;
    // Any filesystem error counts as the file not existing.
    return !persistentFile_.empty() && fs::exists(persistentFile_, ec);
}

void TnuvCustomMemTable::PersistentSave()
{
    // Saves at most once per open, and only for an active table with a file name and a format.
    if (persistentSaved_ || !persistent_ || persistentFile_.empty() || !persistentFormat_ || !Active())
        return;
    fs::path target(persistentFile_);
    // The copy is written to a temporary file beside the target first; with the target file
    // "data.tbl", that is "data.$$$".
    fs::path temporary = fs::path(target).replace_extension(".$$$");
    SaveToFileViaFormat(temporary.string(), persistentFormat_);
    std::error_code ec;
    // With backups on, an existing file becomes the backup, replacing the previous one; errors in
    // this step are ignored.
    if (persistentBackup_ && fs::exists(target, ec)) {
        fs::path backup = fs::path(target).replace_extension(persistentBackupExt_);
        fs::remove(backup, ec);
        fs::rename(target, backup, ec);
    }
    // The new copy replaces the file only once it was written whole.
    fs::rename(temporary, target);
    persistentSaved_ = true;
}

void TnuvCustomMemTable::PersistentLoad()
{
    if (persistent_ && persistentFormat_ && Exists()) {
        LoadFromFileViaFormat(persistentFile_, persistentFormat_);
        First();
    }
    // Cleared on every open, even when nothing is loaded, so the next close can save again.
    persistentSaved_ = false;
}

} // namespace memtable
