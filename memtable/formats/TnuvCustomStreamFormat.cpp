// The framework's default steps: preparing the table (controls off, store
// locked, switches noted and changed), choosing the fields, running the
// format's steps in order and restoring the table afterwards in every case.
#include "memtable/formats/TnuvCustomStreamFormat.h"

#include "memtable/formats/TnuvMemTableFormatAdapter.h"
#include "memtable/formats/TnuvTableFile.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvTableCore.h"

#include "platform/db/DataSet.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <exception>
#include <utility>

namespace memtable {

// These seven types count as blobs: they are saved or loaded only when sfBlobs allows it, whatever
// their field kind.
bool IsNuvBlobType(db::TFieldType type)
{
    using enum db::TFieldType;
    switch (type) {
    case ftBlob: case ftMemo: case ftGraphic: case ftFmtMemo: case ftParadoxOle: case ftDBaseOle: case ftTypedBinary:
        return true;
    default:
        return false;
    }
}

namespace {

// Does a field of this kind take part, given the data / calculated / lookup flags?
bool KindTakesPart(db::TFieldKind kind, const TnuvCustomStreamFormat& f, bool save)
{
    // Internal-calculated fields follow the data flags, and any other kind takes part in neither
    // direction.
    switch (kind) {
    case db::fkData:
    case db::fkInternalCalc:
        return f.sfData.Contains(save ? sfSaveData : sfLoadData);
    case db::fkCalculated:
        return f.sfCalculated.Contains(save ? sfSaveCalculated : sfLoadCalculated);
    case db::fkLookup:
        return f.sfLookup.Contains(save ? sfSaveLookup : sfLoadLookup);
    }
    return false;
}

} // namespace

TnuvCustomStreamFormat::TnuvCustomStreamFormat() = default;
TnuvCustomStreamFormat::~TnuvCustomStreamFormat() = default;

// Only the flag sets are copied; events, streams and saved table switches stay as they are on this
// object.
void TnuvCustomStreamFormat::Assign(const TnuvCustomStreamFormat& s)
{
    sfData = s.sfData;
    sfCalculated = s.sfCalculated;
    sfLookup = s.sfLookup;
    sfNonVisible = s.sfNonVisible;
    sfBlobs = s.sfBlobs;
    sfDef = s.sfDef;
    sfIndexDef = s.sfIndexDef;
    sfFiltered = s.sfFiltered;
    sfIgnoreRange = s.sfIgnoreRange;
    sfIgnoreMasterDetail = s.sfIgnoreMasterDetail;
    sfDeltas = s.sfDeltas;
    sfDontFilterDeltas = s.sfDontFilterDeltas;
    sfAppend = s.sfAppend;
    sfFieldKind = s.sfFieldKind;
    sfFromStart = s.sfFromStart;
}

void TnuvCustomStreamFormat::SetIgnoreAutoIncPopulation(TnuvFormatTable& table, bool on)
{
    table.SetIgnoreAutoIncPopulation(on);
}

// workStream_ is cleared first whenever it points at the owned stream, so it never dangles once
// that stream is destroyed.
void TnuvCustomStreamFormat::FreeOwnStream()
{
    if (ownStream_ && workStream_ == ownStream_.get())
        workStream_ = nullptr;
    ownStream_.reset();
}

void TnuvCustomStreamFormat::SaveTable(TnuvCustomMemTable& table, rtl::TStream& stream)
{
    TnuvMemTableFormatAdapter adapter(table);
    SaveTo(adapter, stream);
}

void TnuvCustomStreamFormat::LoadTable(TnuvCustomMemTable& table, rtl::TStream& stream)
{
    TnuvMemTableFormatAdapter adapter(table);
    LoadTableFromStream(adapter, *this, stream);
}

void TnuvCustomStreamFormat::LoadTableFile(TnuvCustomMemTable& table, const std::string& fileName)
{
    TnuvMemTableFormatAdapter adapter(table);
    LoadTableFromFile(adapter, *this, fileName);
}

// ---- Save ----

void TnuvCustomStreamFormat::RunSteps(TnuvFormatTable& table, rtl::TStream& stream, Step before, Step main,
                                      Step after)
{
    // The before and main steps share one try block, so a failing before step skips the main step;
    // the after step always runs, and the first exception caught is the one rethrown once both
    // stream pointers are cleared.
    stream_ = &stream;
    std::exception_ptr failure;
    try {
        (this->*before)(table);
        (this->*main)(table);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        (this->*after)(table);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    stream_ = workStream_ = nullptr;
    if (failure)
        std::rethrow_exception(failure);
}

void TnuvCustomStreamFormat::SaveTo(TnuvFormatTable& table, rtl::TStream& stream)
{
    RunSteps(table, stream, &TnuvCustomStreamFormat::BeforeSave, &TnuvCustomStreamFormat::Save,
             &TnuvCustomStreamFormat::AfterSave);
}

// prepared_ is set only once controls are off and the store is locked, and the after steps undo
// this work only when that flag is set.
void TnuvCustomStreamFormat::Prepare(TnuvFormatTable& table, TnuvState state)
{
    table.DataSet().DisableControls();
    table.Core().Common().Lock();
    prepared_ = true;
    table.Core().SetTableState(state);
}

void TnuvCustomStreamFormat::BeforeSave(TnuvFormatTable& table)
{
    db::TDataSet& ds = table.DataSet();
    TnuvTableCore& core = table.Core();
    Prepare(table, TnuvState::mtstSave);
    core.Progress(0, TnuvProgressCode::mtpcSave);

    // The three switches are recorded before any of them is turned off, so AfterSave can put each
    // back as it was.
    savedFiltered_ = ds.Filtered();
    savedMasterDetail_ = table.MasterDetailFiltering();
    savedRangeActive_ = table.RangeActive();
    if (savedFiltered_ && sfFiltered.Contains(sfSaveFiltered))
        ds.SetFiltered(false);
    if (savedMasterDetail_ && sfIgnoreMasterDetail.Contains(sfSaveIgnoreMasterDetail))
        table.SetMasterDetailFiltering(false);
    if (savedRangeActive_ && sfIgnoreRange.Contains(sfSaveIgnoreRange))
        table.SetRangeActive(false);

    // With OnCompress set, rows go to an owned memory stream, which AfterSave compresses into the
    // caller's stream.
    if (OnCompress) {
        ownStream_ = std::make_unique<rtl::TMemoryStream>();
        workStream_ = ownStream_.get();
    } else {
        workStream_ = stream_;
    }
    // Append writes after the existing content, insert keeps the current position and content, and
    // otherwise the stream is emptied; with compression this applies to the empty memory stream.
    if (sfAppend.Contains(sfSaveAppend)) {
        workStream_->Seek(0, rtl::soEnd);
    } else if (!sfAppend.Contains(sfSaveInsert)) {
        workStream_->SetSize(0);
        workStream_->SetPosition(0);
    }
    DetermineSaveFields(table);
}

// savePositions_ holds each field's own index when it is saved, else -1. A blob field is dropped
// outright when blobs are off and included whatever its kind when they are on, but the visibility
// check comes last and overrides both.
void TnuvCustomStreamFormat::DetermineSaveFields(TnuvFormatTable& table)
{
    const db::TFields& fields = table.DataSet().Fields();
    saveFieldCount_ = fields.Count();
    savePositions_.assign(std::size_t(saveFieldCount_), -1);
    for (int i = 0; i < saveFieldCount_; ++i) {
        const db::TField& f = *fields[i];
        bool takesPart = false;
        if (IsNuvBlobType(f.DataType())) {
            if (!sfBlobs.Contains(sfSaveBlobs))
                continue;
            takesPart = true;
        }
        if (KindTakesPart(f.FieldKind(), *this, true))
            takesPart = true;
        if (!f.Visible() && !sfNonVisible.Contains(sfSaveNonVisible))
            takesPart = false;
        savePositions_[std::size_t(i)] = takesPart ? i : -1;
    }
}

// The row being saved is forced active so calculated fields and the filter see it; ClearForced
// removes it on every exit, including an exception thrown by write.
int TnuvCustomStreamFormat::SaveRows(TnuvFormatTable& table, TnuvRowSequence rows,
                                     const std::function<bool(TnuvRecord*)>& write)
{
    TnuvTableCore& core = table.Core();
    struct ClearForced {
        TnuvTableCore& core;
        ~ClearForced() { core.SetForcedActiveRecord(nullptr); }
    } clearForced{core};
    int saveCount = 0;
    table.SetSaveCount(0);
    table.SetSavedCompletely(true);
    const int count = int(rows.size());
    for (int i = 0; i < count; ++i) {
        // A SaveLimit of 0 or less means no limit; with a limit of 5, the loop stops before a
        // sixth row is saved and marks the save incomplete.
        if (table.SaveLimit() > 0 && saveCount >= table.SaveLimit()) {
            table.SetSavedCompletely(false);
            break;
        }
        // Progress is reported every 100 rows as a percentage of all rows; for example i = 300 of
        // 1000 reports 30.
        if (i % 100 == 0)
            core.Progress(int(double(i) / count * 100), TnuvProgressCode::mtpcSave);
        TnuvRecord* row = rows[std::size_t(i)];
        if (!row)
            continue;
        core.SetForcedActiveRecord(row);
        core.CalculateRowFields(row);
        // A row counts only if the filter passes, DoSaveRecord agrees and write returns true;
        // write is never called for a row that was filtered out or refused.
        if (!core.FilterRecord(row, false) || !table.DoSaveRecord() || !write(row))
            continue;
        table.SetSaveCount(++saveCount);
    }
    return saveCount;
}

// Events, if set, wrap the definition and data steps, which run in that order.
void TnuvCustomStreamFormat::Save(TnuvFormatTable& table)
{
    if (OnBeforeSave)
        OnBeforeSave(*this);
    SaveDef(table);
    SaveData(table);
    if (OnAfterSave)
        OnAfterSave(*this);
}

void TnuvCustomStreamFormat::AfterSave(TnuvFormatTable& table)
{
    const OwnStreamRelease release{*this};
    // The flag is cleared as it is read, so a second call, or a call after Prepare never finished,
    // returns without touching the table.
    if (!std::exchange(prepared_, false))
        return;
    db::TDataSet& ds = table.DataSet();
    TnuvTableCore& core = table.Core();
    // A failed compression or restore still gives the table back unlocked,
    // in browse state and with its controls; the first error goes on.
    struct TableRelease {
        db::TDataSet& ds;
        TnuvTableCore& core;
        ~TableRelease()
        {
            core.SetTableState(TnuvState::mtstBrowse);
            core.Common().Unlock();
            ds.EnableControls();
        }
    } restore{ds, core};
    std::exception_ptr failure;
    try {
        // Compression reads the owned stream from its start and writes into the caller's stream.
        if (OnCompress && ownStream_ && stream_) {
            ownStream_->SetPosition(0);
            OnCompress(table, *ownStream_, *stream_);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // The switches are restored even if compression failed; the final 100% progress is reported
    // only when nothing failed.
    table.SetMasterDetailFiltering(savedMasterDetail_);
    table.SetRangeActive(savedRangeActive_);
    if (ds.Filtered() != savedFiltered_)
        ds.SetFiltered(savedFiltered_);
    if (failure)
        std::rethrow_exception(failure);
    core.Progress(100, TnuvProgressCode::mtpcSave);
}

// ---- Load ----

void TnuvCustomStreamFormat::LoadFrom(TnuvFormatTable& table, rtl::TStream& stream)
{
    RunSteps(table, stream, &TnuvCustomStreamFormat::BeforeLoad, &TnuvCustomStreamFormat::Load,
             &TnuvCustomStreamFormat::AfterLoad);
}

// Persistence and index upkeep are turned off for the load, and read-only and auto-increment rules
// are suspended so loaded values go in as stored; AfterLoad turns them back.
void TnuvCustomStreamFormat::BeforeLoad(TnuvFormatTable& table)
{
    db::TDataSet& ds = table.DataSet();
    TnuvTableCore& core = table.Core();
    Prepare(table, TnuvState::mtstLoad);

    savedPersistent_ = table.Persistent();
    savedEnableIndexes_ = core.EnableIndexes();
    table.SetPersistent(false);
    table.SetEnableIndexes(false);
    table.SetIgnoreReadOnly(true);
    table.SetIgnoreAutoIncPopulation(true);

    // Any bookmark from an earlier load is dropped first, and a new one is taken only when the
    // table will be repositioned afterwards.
    savedBookmark_.reset();
    if (table.AutoReposition() && ds.Active())
        savedBookmark_ = ds.GetBookmark();
    core.Progress(0, TnuvProgressCode::mtpcLoad);

    // With decompression, sfLoadFromStart rewinds the caller's stream before it is decompressed;
    // reading then starts at the beginning of the owned stream.
    if (OnDeCompress) {
        ownStream_ = std::make_unique<rtl::TMemoryStream>();
        if (sfFromStart.Contains(sfLoadFromStart))
            stream_->SetPosition(0);
        OnDeCompress(table, *stream_, *ownStream_);
        ownStream_->SetPosition(0);
        workStream_ = ownStream_.get();
    } else {
        workStream_ = stream_;
        if (sfFromStart.Contains(sfLoadFromStart))
            workStream_->SetPosition(0);
    }
    // Fields are chosen here and chosen again after LoadDef, which may change the table's fields.
    DetermineLoadFields(table, dlfBeforeLoad);
}

// By default the ids are the display names in field order, so entry e maps to field e.
void TnuvCustomStreamFormat::DetermineLoadFieldIDs(TnuvFormatTable& table, std::vector<std::string>& ids,
                                                   TnuvDetermineLoadFieldsSituation)
{
    const db::TFields& fields = table.DataSet().Fields();
    for (int i = 0; i < fields.Count(); ++i)
        ids.push_back(fields[i]->DisplayName());
}

// loadPositions_ maps each id entry to a field index, or -1 when the index is out of range or the
// field's kind, blob type or visibility excludes it; unlike saving, a blob must also pass the kind
// check.
void TnuvCustomStreamFormat::DetermineLoadFields(TnuvFormatTable& table, TnuvDetermineLoadFieldsSituation situation)
{
    std::vector<std::string> ids;
    DetermineLoadFieldIDs(table, ids, situation);
    loadFieldCount_ = int(ids.size());
    loadPositions_.assign(ids.size(), -1);
    const db::TFields& fields = table.DataSet().Fields();
    for (int e = 0; e < loadFieldCount_; ++e) {
        int position = -1;
        DetermineLoadFieldIndex(table, ids[std::size_t(e)], loadFieldCount_, e, position, situation);
        if (position >= 0 && position < fields.Count()) {
            const db::TField& f = *fields[position];
            if (!KindTakesPart(f.FieldKind(), *this, false) ||
                (IsNuvBlobType(f.DataType()) && !sfBlobs.Contains(sfLoadBlobs)) ||
                (!f.Visible() && !sfNonVisible.Contains(sfLoadNonVisible)))
                position = -1;
        } else {
            position = -1;
        }
        loadPositions_[std::size_t(e)] = position;
    }
}

void TnuvCustomStreamFormat::Load(TnuvFormatTable& table)
{
    if (OnBeforeLoad)
        OnBeforeLoad(*this);
    LoadDef(table);
    DetermineLoadFields(table, dlfAfterLoadDef);
    // An empty id list means nothing could be matched, so the load stops before reading any data.
    if (loadFieldCount_ <= 0)
        throw rtl::EMemTableError("Couldnt determine field count for load.");
    LoadData(table);
    if (OnAfterLoad)
        OnAfterLoad(*this);
}

void TnuvCustomStreamFormat::AfterLoad(TnuvFormatTable& table)
{
    const OwnStreamRelease release{*this};
    if (!std::exchange(prepared_, false))
        return;
    db::TDataSet& ds = table.DataSet();
    TnuvTableCore& core = table.Core();
    table.SetPersistent(savedPersistent_);
    // Every index is out of date after a load and is sorted once: this
    // table's as its indexes come back on, the other tables' below; their
    // references take the row list's room, fitted to the rows first.
    core.Common().FitRoomToRows();
    core.Common().MarkIndexesDirty();
    table.SetEnableIndexes(savedEnableIndexes_);
    table.SetIgnoreReadOnly(false);
    table.SetIgnoreAutoIncPopulation(false);
    // If rebuilding fails, the table is unlocked, its controls return and it goes back to browse
    // state before the error goes on; repositioning and the final progress are skipped.
    try {
        core.Common().RebuildOutdatedIndexes();
    } catch (...) {
        core.Common().Unlock();
        ds.EnableControls();
        core.SetTableState(TnuvState::mtstBrowse);
        throw;
    }
    core.Common().Unlock();

    if (table.AutoReposition() && ds.Active()) {
        // Buffers are cleared before moving so no row buffered before the load is shown; the table
        // goes to its first row when there was no bookmark or the saved one is no longer valid.
        table.ClearBuffers();
        if (savedBookmark_ && ds.BookmarkValid(*savedBookmark_))
            ds.GotoBookmark(*savedBookmark_);
        else
            ds.First();
    }
    savedBookmark_.reset();
    ds.EnableControls();
    core.Progress(100, TnuvProgressCode::mtpcLoad);
    core.SetTableState(TnuvState::mtstBrowse);
    // Refresh runs last, once the table is back in browse state.
    if (ds.Active())
        ds.Refresh();
}

} // namespace memtable
