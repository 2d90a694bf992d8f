// The memory table: a data set whose rows live in a record store (shared with
// the tables attached to it) and whose cursor walks the current index. It plugs
// the store and the indexes into the data-set base: record buffers are records
// of the store, a bookmark names a stored row, navigation steps through the
// current index's references, and every post or delete keeps the indexes of
// every open table on the store in step.
//
// Buffers: the base's buffers are store records. A fetched buffer is a view of
// the stored row: it names the row and holds only the calculated values and the
// bookmark, and its data fields are read from the row. An edit (or a write to a
// data field) first copies the row's fixed values and the markers of its
// variable-length values into the buffer (their blocks stay with the stored
// row); a buffer owns blocks only for values written in an edit. Each record has
// one 16-byte bookmark slot per attached table:
// [int32 record identifier][int32 unique identifier][uint8 bookmark flag].
// A bookmark is 12 bytes: record identifier, unique identifier, data identifier.
#pragma once

#include "memtable/NuvTypes.h"
#include "memtable/TnuvFieldList.h"
#include "memtable/TnuvCopyOptions.h"
#include "memtable/TnuvTableCore.h"

#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"

#include <functional>
#include <memory>
#include <string>

namespace rtl {
class TStream;
class TMemoryStream;
}

namespace memtable {

class TnuvStreamFormatSteps;
class TnuvCustomDeltaHandler;

class TnuvCustomMemTable : public db::TDataSet, public TnuvTableCore {
public:
    TnuvCustomMemTable();
    ~TnuvCustomMemTable() override;

    // ---- structure -----------------------------------------------------------
    void CreateTable();
    void DeleteTable();
    void EmptyTable();
    void PackTable();
    void Reset();

    // ---- the data set's hooks seen by the engine -----------------------------
    bool Active() const override { return cursorOpen_; }
    void Close() override { TDataSet::Close(); }
    void Refresh() override { TDataSet::Refresh(); }
    db::TDataSetState State() const override { return TDataSet::State(); }

    // ---- settings ------------------------------------------------------------
    TnuvCustomMemTable* AttachedTo() const { return attachedTo_; }
    void SetAttachedTo(TnuvCustomMemTable* table);
    bool AttachedAutoRefresh() const { return attachedAutoRefresh_; }
    void SetAttachedAutoRefresh(bool on) { attachedAutoRefresh_ = on; }
    int AttachMaxCount() { return Common().GetAttachMaxCount(); }
    void SetAttachMaxCount(int n) { Common().SetAttachMaxCount(n); }
    int AttachCount() { return Common().GetAttachCount(); }
    int AutoIncMinValue() const { return Common().GetAutoIncMin(); }
    void SetAutoIncMinValue(int v) { Common().SetAutoIncMin(v); }
    int AutoIncValue() const { return Common().GetAutoIncMax(); }
    void SetEnableIndexes(bool on);
    bool AutoReposition() const { return autoReposition_; }
    void SetAutoReposition(bool on) { autoReposition_ = on; }
    bool RecalcOnFetch() const { return recalcOnFetch_; }
    void SetRecalcOnFetch(bool on) { recalcOnFetch_ = on; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    TnuvPerformance Performance() const { return Common().GetPerformance(); }
    void SetPerformance(TnuvPerformance p) { Common().SetPerformance(p); }
    bool Standalone() const { return Common().GetStandalone(); }
    void SetStandalone(bool on);
    bool EnableVersioning() const { return Common().GetEnableVersioning(); }
    void SetEnableVersioning(bool on) { Common().SetEnableVersioning(on); }
    TnuvVersioningMode VersioningMode() const { return Common().GetVersioningMode(); }
    void SetVersioningMode(TnuvVersioningMode m) { Common().SetVersioningMode(m); }
    int TransactionLevel() { return Common().GetTransactionLevel(); }
    int DeletedRecordsCount() const { return Common().GetDeletedRecordsCount(); }
    bool IsDataModified() { return Common().GetIsDataModified(); }
    const std::string& SortFields() const { return sortFields_; }
    void SetSortFields(std::string f) { sortFields_ = std::move(f); }
    TnuvMemTableCompareOptions SortOptions() const { return sortOptions_; }
    void SetSortOptions(TnuvMemTableCompareOptions o) { sortOptions_ = o; }
    int LocaleID() const { return Common().GetLocaleID(); }
    void SetLocaleID(int id) { Common().SetLocaleID(id); }
    int LanguageID() const { return Common().GetLanguageID(); }
    void SetLanguageID(int id) { Common().SetLanguageID(id); }
    int SubLanguageID() const { return Common().GetSubLanguageID(); }
    void SetSubLanguageID(int id) { Common().SetSubLanguageID(id); }
    int SortID() const { return Common().GetSortID(); }
    void SetSortID(int id) { Common().SetSortID(id); }
    int Capacity() { return Common().GetCapacity(); }
    void SetCapacity(int n) { Common().SetCapacity(n); }
    bool LoadedCompletely() const { return loadedCompletely_; }
    void SetLoadedCompletely(bool on) { loadedCompletely_ = on; }
    bool SavedCompletely() const { return savedCompletely_; }
    void SetSavedCompletely(bool on) { savedCompletely_ = on; }
    int LoadLimit() const { return loadLimit_; }
    void SetLoadLimit(int n) { loadLimit_ = n; }
    int SaveLimit() const { return saveLimit_; }
    void SetSaveLimit(int n) { saveLimit_ = n; }
    int LoadCount() const { return loadCount_; }
    void SetLoadCount(int n) { loadCount_ = n; }
    int SaveCount() const { return saveCount_; }
    void SetSaveCount(int n) { saveCount_ = n; }
    const std::string& Version() const { return version_; }

    // While set, writing a field skips the read-only rules (rows being loaded).
    bool IgnoreReadOnly() const { return ignoreReadOnly_; }
    void SetIgnoreReadOnly(bool on) { ignoreReadOnly_ = on; }
    // While set, a new row draws no auto-increment value (rows being loaded).
    bool KeepAutoIncValues() const { return keepAutoInc_; }
    void SetKeepAutoIncValues(bool on) { keepAutoInc_ = on; }
    // Rows are filtered by the master values unless a save asks to ignore the link.
    bool MasterDetailFiltering() const { return masterDetailOn_; }
    void SetMasterDetailFiltering(bool on) { masterDetailOn_ = on; }
    db::TField* AutoIncField() const { return autoIncField_; }
    // While set, field reads and writes go to the forced active record whatever
    // the data-set state (a format filling store records).
    bool LoadingRecords() const { return loadingRecords_; }
    void SetLoadingRecords(bool on) { loadingRecords_ = on; }
    // Forget the first auto-increment field and the store's highest value.
    void ResetAutoInc();
    void DestroyIndexes();

    // Copying from and to other data sets (see TnuvCopy.h, which defines them).
    virtual void LoadFromDataSet(db::TDataSet& source, TnuvMemTableCopyTableOptions options);
    virtual void SaveToDataSet(db::TDataSet& destination);
    virtual void UpdateToDataSet(db::TDataSet& destination, const std::string& keyFields,
                                 TnuvMemTableUpdateFlags flags);
    virtual int CopyRecords(db::TDataSet* source, db::TDataSet* destination, int limit);

    // The delta handler bound to the table (see TnuvDeltaHandler.h).
    TnuvCustomDeltaHandler* DeltaHandler() const { return deltaHandler_; }
    void SetDeltaHandler(TnuvCustomDeltaHandler* handler);

    // Formats.
    TnuvStreamFormatSteps* DefaultFormat() const { return defaultFormat_; }
    void SetDefaultFormat(TnuvStreamFormatSteps* f) { defaultFormat_ = f; }
    TnuvStreamFormatSteps* CommaTextFormat() const { return commaTextFormat_; }
    void SetCommaTextFormat(TnuvStreamFormatSteps* f) { commaTextFormat_ = f; }
    TnuvStreamFormatSteps* AllDataFormat() const { return allDataFormat_; }
    void SetAllDataFormat(TnuvStreamFormatSteps* f) { allDataFormat_ = f; }
    TnuvStreamFormatSteps* PersistentFormat() const { return persistentFormat_; }
    void SetPersistentFormat(TnuvStreamFormatSteps* f) { persistentFormat_ = f; }
    bool Persistent() const { return persistent_; }
    void SetPersistent(bool on) { persistent_ = on; }
    const std::string& PersistentFile() const { return persistentFile_; }
    void SetPersistentFile(std::string f) { persistentFile_ = std::move(f); }
    bool PersistentBackup() const { return persistentBackup_; }
    void SetPersistentBackup(bool on) { persistentBackup_ = on; }
    const std::string& PersistentBackupExt() const { return persistentBackupExt_; }
    void SetPersistentBackupExt(std::string e) { persistentBackupExt_ = std::move(e); }
    bool Exists() const;

    // ---- navigation, records and bookmarks -----------------------------------
    void SetRecNo(int value) override;
    bool BookmarkValid(const db::TBookmark& bookmark) override;
    int CompareBookmarks(const db::TBookmark& a, const db::TBookmark& b) override;
    // The record a field read or write goes to (see GetFieldData).
    TnuvRecord* GetActiveRecord();

    // ---- field values ----------------------------------------------------------
    bool GetFieldData(db::TField* field, void* buffer) override;
    bool GetFieldView(db::TField* field, std::string_view& bytes) override;
    void SetFieldData(db::TField* field, const void* buffer) override;
    std::unique_ptr<rtl::TStream> CreateBlobStream(db::TField* field, db::TBlobStreamMode mode) override;
    TnuvFieldSlot FieldSlot(const db::TField* field) const override;

    // ---- editing, versions and transactions ----------------------------------
    int GetVersionCount();
    db::Variant GetVersionFieldData(db::TField* field, int version);
    db::TUpdateStatus GetVersionStatus(int version);
    db::TSet<db::TUpdateStatus> StatusFilter() const { return statusFilter_; }
    void SetStatusFilter(db::TSet<db::TUpdateStatus> filter);
    bool GetModifiedFlags(int fieldIndex);
    void ClearModified();
    int RecordTag();
    void SetRecordTag(int tag);
    virtual void StartTransaction();
    virtual void Commit();
    virtual void Rollback();
    void CheckPoint();
    void Lock();
    void Unlock();

    // ---- searching -------------------------------------------------------------
    bool Locate(const std::string& keyFields, const db::Variant& keyValues, db::TLocateOptions options) override;
    db::Variant Lookup(const std::string& keyFields, const db::Variant& keyValues,
                       const std::string& resultFields) override;
    void SetKey();
    void EditKey();
    bool GotoKey();
    bool FindKey(const db::Variant& values);
    bool FindNearest(const db::Variant& values);
    void SetRangeStart();
    void SetRangeEnd();
    void EditRangeStart();
    void EditRangeEnd();
    void ApplyRange();
    void SetRange(const db::Variant& startValues, const db::Variant& endValues);
    void CancelRange();
    bool RangeActive() const { return rangeActive_; }
    // True when the cursor walks every row in the order of this field alone,
    // and that order is current: rows of one value stand together, and a
    // Locate on the field finds the first of them by bisection.
    bool OrderedOn(const std::string& fieldName);
    void SetRangeActive(bool on) { rangeActive_ = on && keyBuffers_[1] && keyBuffers_[2]; }

    // Field lists: "Name[:DCPNL];Name..." over a data set's fields.
    void BuildFieldList(TnuvFieldList& list, const std::string& text) override;
    void BuildFieldList(db::TDataSet& dataSet, TnuvFieldList& list, const std::string& text);
    void SetFieldListOptions(TnuvFieldList& list, TnuvMemTableCompareOptions options, const std::string& text);
    db::TField* FindFieldInList(const TnuvFieldList& list, const std::string& name) const;
    // Search values written into a record.
    void PopulateRecord(TnuvRecord* record, const std::string& fields, const db::Variant& values);
    void PopulateField(TnuvRecord* record, db::TField* field, const db::Variant& value);
    void PopulateVarLength(TnuvRecord* record, db::TField* field, int size, const void* bytes);

    // The row filter and whether anything filters the rows.
    bool FilterRecord(TnuvRecord* row, bool forFind) override;
    bool IsFiltered() override;
    void SetFiltered(bool on) override;
    void SetFilterText(const std::string& text) override;

    // Master/detail: this table shows the rows whose detail fields (or index
    // fields) equal the master fields of the master data set's current row.
    db::TDataSource* MasterSource() const { return masterSource_; }
    void SetMasterSource(db::TDataSource* source);
    db::TDataSource* GetDataSource() override { return masterSource_; }
    const std::string& MasterFields() const { return masterFieldNames_; }
    void SetMasterFields(const std::string& names);
    const std::string& DetailFields() const { return detailFieldNames_; }
    void SetDetailFields(const std::string& names);
    virtual void MasterChanged();
    virtual void MasterDisabled();

    // ---- indexes and sorting -----------------------------------------------------
    const std::string& IndexName() const { return indexName_; }
    void SetIndexName(const std::string& name);
    const std::string& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const std::string& names);
    void AddIndex(const std::string& name, const std::string& fields, db::TIndexOptions options);
    void AddFilteredIndex(const std::string& name, const std::string& fields, db::TIndexOptions options);
    void DeleteIndex(const std::string& name);
    void UpdateIndexes() override;
    void CreateIndexes();
    TnuvIndex* GetIndexByName(const std::string& name) const;
    int IndexFieldCount() const;
    db::TField* GetIndexField(int i) const;
    bool GetIsIndexField(db::TField* field) override;
    void SortOn(const std::string& fields, TnuvMemTableCompareOptions options);
    void Sort(TnuvMemTableCompareOptions options);
    void SortDefault() { Sort(sortOptions_); }
    bool MoveRecord(int fromRecNo, int toRecNo);
    bool MoveCurRecord(int toRecNo);
    static TnuvMemTableCompareOptions IndexOptions2CompareOptions(db::TIndexOptions options);

    // ---- saving and loading through a format --------------------------------------
    void SaveToFileViaFormat(const std::string& fileName, TnuvStreamFormatSteps* format);
    void LoadFromFileViaFormat(const std::string& fileName, TnuvStreamFormatSteps* format);
    void SaveToStreamViaFormat(rtl::TStream& stream, TnuvStreamFormatSteps* format);
    // The bytes SaveToStreamViaFormat writes, as a string.
    std::string SaveToStringViaFormat(TnuvStreamFormatSteps* format);
    void LoadFromStreamViaFormat(rtl::TStream& stream, TnuvStreamFormatSteps* format);
    void SaveToFile(const std::string& fileName) { SaveToFileViaFormat(fileName, defaultFormat_); }
    void LoadFromFile(const std::string& fileName) { LoadFromFileViaFormat(fileName, defaultFormat_); }
    void SaveToStream(rtl::TStream& stream) { SaveToStreamViaFormat(stream, defaultFormat_); }
    void LoadFromStream(rtl::TStream& stream) { LoadFromStreamViaFormat(stream, defaultFormat_); }
    virtual void InternalSaveToStreamViaFormat(rtl::TStream& stream, TnuvStreamFormatSteps* format);
    virtual void InternalLoadFromStreamViaFormat(rtl::TStream& stream, TnuvStreamFormatSteps* format);
    std::string CommaText();
    void SetCommaText(const std::string& text);
    db::Variant AllData();
    void SetAllData(const db::Variant& value);

    // ---- events ----------------------------------------------------------------
    // Per row and per field while rows are copied or streamed.
    std::function<void(TnuvCustomMemTable&, bool& accept)> OnLoadRecord, OnSaveRecord;
    std::function<void(TnuvCustomMemTable&, int fieldNo, db::TField&)> OnLoadField, OnSaveField;
    std::function<void(TnuvCustomMemTable&, TnuvMemTableStorageType, rtl::TStream*)> OnSave, OnLoad;
    // (table, uncompressed or compressed stream in, stream out)
    std::function<void(TnuvCustomMemTable&, rtl::TStream&, rtl::TStream&)> OnCompressBlobStream;
    std::function<void(TnuvCustomMemTable&, rtl::TStream&, rtl::TStream&)> OnDecompressBlobStream;

    // The store's data as the engine and the formats see it.
    using TnuvTableCore::SetTableState;
    using TnuvTableCore::TableState;
    void InternalHandleException() override { TDataSet::InternalHandleException(); }
    // The base's buffer reset, for the formats: the table shows no row until the next fetch.
    void ClearDataSetBuffers() { ClearBuffers(); }

protected:
    // Record buffers.
    db::TRecordBuffer AllocRecordBuffer() override;
    void FreeRecordBuffer(db::TRecordBuffer& buffer) override;
    void InternalInitRecord(db::TRecordBuffer buffer) override;
    int GetRecordSize() override { return Common().RecordSize(); }
    db::TGetResult GetRecord(db::TRecordBuffer buffer, db::TGetMode mode, bool doCheck) override;
    bool GetRecordAt(int recNo, db::TRecordBuffer buffer) override;
    void ClearCalcFields(db::TRecordBuffer buffer) override;

    // Cursor.
    void InternalOpen() override;
    void InternalClose() override;
    bool IsCursorOpen() const override { return cursorOpen_; }
    void InternalInitFieldDefs() override;
    void InternalFirst() override { _InternalFirst(); }
    void InternalLast() override { _InternalLast(); }
    void InternalSetToRecord(db::TRecordBuffer buffer) override;
    int GetRecordCount() override;
    int GetRecNo() override;
    bool GetCanModify() override { return !readOnly_; }
    bool IsSequenced() override { return !Filtered(); }
    virtual void _InternalFirst();
    virtual void _InternalLast();
    virtual bool _InternalNext(bool forFind);
    virtual bool _InternalPrior(bool forFind);

    // Edit cycle.
    void InternalEdit() override;
    void InternalPost() override;
    void InternalCancel() override;
    void InternalDelete() override;
    void CloseBlob(db::TField* field) override;

    // Bookmarks.
    void InternalGotoBookmark(const db::TBookmark& bookmark) override;
    void GetBookmarkData(db::TRecordBuffer buffer, std::uint8_t* data) override;
    void SetBookmarkData(db::TRecordBuffer buffer, const std::uint8_t* data) override;
    db::TBookmarkFlag GetBookmarkFlag(db::TRecordBuffer buffer) override;
    void SetBookmarkFlag(db::TRecordBuffer buffer, db::TBookmarkFlag flag) override;

    bool FindRecord(bool restart, bool goForward) override;

    void DoAfterOpen() override;
    void DoBeforeClose() override;
    void DoBeforeInsert() override;
    void DoBeforePost() override;
    void DoAfterPost() override;
    void DoAfterDelete() override;
    void DoOnNewRecord() override;

    // Engine hooks.
    void ResyncRows() override;
    void EmptyOwnState() override;
    void CalculateRowFields(TnuvRecord* row) override;
    std::vector<TnuvFieldLayoutInput> LayoutInputs(int& calcFieldsSize) override;

private:
    friend class TnuvBlobStream;
    friend class TnuvBulkAppend; // reads the stored row of a source table's current row
    static TnuvRecord* Rec(db::TRecordBuffer b) { return reinterpret_cast<TnuvRecord*>(b); }
    static db::TRecordBuffer Buf(TnuvRecord* r) { return reinterpret_cast<db::TRecordBuffer>(r); }
    std::uint8_t* BookmarkSlot(TnuvRecord* record) const;
    // The stored row a buffer's bookmark slot names, or null.
    TnuvRecord* SlotRow(TnuvRecord* buffer) const;
    TnuvRecord* StoredRowOf(std::int32_t recordID, std::int32_t uniqueID) const;
    TnuvRecord* RowAt(int position) const;
    // A fetch makes the buffer a view of the stored row; an edit or a write to
    // a data field first copies the row's values into the buffer.
    void ViewRowInBuffer(int position, TnuvRecord* buffer);
    void ViewRowInBuffer(TnuvRecord* row, int position, TnuvRecord* buffer);
    // The record number of a buffer showing a row whose place is not settled yet.
    static constexpr std::int32_t PositionPending = -2;
    void CopyViewedRow(TnuvRecord* buffer);
    // The record that holds a field's value: for a data field of a view, the
    // stored row it names (null when that row is gone).
    TnuvRecord* ValueHolder(TnuvRecord* record, const TnuvFieldSlot& slot) const;
    // The marker byte of a field's value in the active record's holder (set in
    // slot and record), or null when the field is null there.
    const std::uint8_t* ActiveFieldPlace(db::TField* field, TnuvFieldSlot& slot, TnuvRecord*& record);
    void StayOnRow(TnuvRecord* row);
    void CheckStructureChange();
    void DrawAutoIncValue();
    void WriteFieldBytes(TnuvRecord* record, db::TField* field, const void* bytes);
    void MakeKeyRecord(TnuvRecord*& record, bool clear);
    void RefreshIndexFieldList();
    int LocateRecord(const std::string& keyFields, const db::Variant& keyValues, db::TLocateOptions options);
    bool InRange(TnuvRecord* row);
    bool MatchesMaster(TnuvRecord* row);
    bool MasterDetailActive();
    void SwitchToIndex(TnuvIndex* index, bool force = false);
    void PersistentSave();
    void PersistentLoad();
    TnuvRecord* ActiveRowOrThrow();
    void BuildMasterDetailLists();
    void FillMasterValues();
    db::TDataSet* MasterDataSet() const;
    bool SearchKey(bool nearest);
    bool FillKeyAndSearch(const db::Variant& values, bool nearest);
    void FillKeyFields(TnuvRecord* record, const db::Variant& values);
    void EditRangeRecord(int which, bool clear);

    TnuvCustomMemTable* attachedTo_ = nullptr;
    bool attachedAutoRefresh_ = true;
    bool autoReposition_ = false;
    bool recalcOnFetch_ = true;
    bool readOnly_ = false;
    bool cursorOpen_ = false;
    bool ignoreReadOnly_ = false;
    bool keepAutoInc_ = false;
    bool masterDetailOn_ = true;
    bool rangeActive_ = false;
    bool loadedCompletely_ = false;
    bool savedCompletely_ = false;
    bool beforeCloseDone_ = false;
    bool persistentSaved_ = false;
    bool inAfterOpen_ = false;
    bool loadingRecords_ = false;
    int insertPosition_ = -1;
    int loadLimit_ = -1, saveLimit_ = -1, loadCount_ = -1, saveCount_ = -1;
    std::string version_ = "3.01";
    std::string sortFields_;
    TnuvMemTableCompareOptions sortOptions_ = 0;
    db::TSet<db::TUpdateStatus> statusFilter_;
    db::TField* autoIncField_ = nullptr;
    TnuvRecord* filteringRecord_ = nullptr;
    TnuvRecord* keyRecord_ = nullptr;        // the key record in use while editing a key
    TnuvRecord* keyBuffers_[4] = {};         // key, range start, range end, master values
    TnuvFieldList indexFieldList_, masterFieldList_, detailFieldList_;
    db::TDataSource* masterSource_ = nullptr;
    class MasterLink;
    std::unique_ptr<db::TDataLink> masterLink_;
    std::string masterFieldNames_, detailFieldNames_;
    std::string indexName_, indexFieldNames_;
    TnuvCustomDeltaHandler* deltaHandler_ = nullptr;
    TnuvStreamFormatSteps* defaultFormat_ = nullptr;
    TnuvStreamFormatSteps* commaTextFormat_ = nullptr;
    TnuvStreamFormatSteps* allDataFormat_ = nullptr;
    TnuvStreamFormatSteps* persistentFormat_ = nullptr;
    bool persistent_ = false, persistentBackup_ = false;
    std::string persistentFile_, persistentBackupExt_;
};

} // namespace memtable
