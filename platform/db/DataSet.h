// TDataSet: the base of every data set (the memory tables). It owns the state
// machine (inactive, browse, edit, insert, ...), the edit cycle, navigation,
// bookmarks, events, calculated fields and the notifications to observers; the
// rows, their layout and the cursor belong to the implementation, reached through
// the virtual hooks below.
//
// For the implementation (the memory-table engine), what to override and when
// the base calls it:
//   Record buffers. The base holds three buffers: the active buffer (the current
//   row, or the new row while inserting), a temporary buffer that fetches land
//   in (swapped with the active one on success, so a failed fetch keeps the
//   current row) and a row buffer for GetRecordAt. It asks for them after InternalOpen with
//   AllocRecordBuffer and gives them back with FreeRecordBuffer before
//   InternalClose. InternalInitRecord clears a buffer for a new row.
//   Open: Open() runs DoBeforeOpen, then InternalOpen (lay out the record; call
//   InitFieldDefs/CreateFields/BindFields(true) as needed: DefaultFields() tells
//   whether the fields are to be made from FieldDefs), allocates the buffers,
//   InternalFirst + GetRecord(gmNext) for the first row, state browse,
//   DoAfterOpen, DoAfterScroll. A failure closes the cursor again.
//   Close: DoBeforeClose, state inactive, buffers freed, InternalClose (unbind with
//   BindFields(false); DestroyFields when DefaultFields()), DoAfterClose.
//   Fetch: GetRecord(buffer, gmNext|gmPrior|gmCurrent, doCheck) moves the cursor
//   (next, prior) or reads it (current) and copies the row into buffer. First:
//   InternalFirst then gmNext; Last: InternalLast then gmPrior; Next/Prior/MoveBy:
//   UpdateCursorPos then gmNext/gmPrior; Resync: gmCurrent, else gmNext, else gmPrior.
//   Cursor sync: the base calls InternalSetToRecord(ActiveBuffer()) before it
//   moves relative to the current row or runs InternalEdit/InternalPost/
//   InternalDelete, whenever CursorPosChanged() was called since the last fetch.
//   Edit cycle: Edit -> DoBeforeEdit, InternalEdit, GetCalcFields(active), state
//   edit, DoAfterEdit. Insert -> DoBeforeInsert, DoBeforeScroll, cursor synced,
//   InternalInitRecord(active), flag bfInserted and the bookmark data of the row
//   that was current (bfBOF in an empty set), state insert, DoOnNewRecord,
//   DoAfterInsert, DoAfterScroll. Append -> the same, but the flag is bfEOF and
//   InternalLast runs after the buffer was initialised. Post -> deUpdateRecord,
//   DoBeforePost, InternalPost (retried or aborted by OnPostError), blob buffers
//   released (CloseBlob), state browse, Resync, DoAfterPost. Cancel ->
//   DoBeforeCancel, cursor synced, InternalCancel, CloseBlob, state browse, Resync,
//   DoAfterCancel. Delete -> (cancels an insert) DoBeforeDelete, DoBeforeScroll,
//   InternalDelete (OnDeleteError), state browse, Resync, DoAfterDelete,
//   DoAfterScroll. The required flag of fields is not enforced by Post.
//   Field values: GetFieldData/SetFieldData read and write the native stored form
//   of the field in the record that the state selects (see ActiveBuffer,
//   CalcBuffer). After writing, the implementation calls
//   DataEvent(deFieldChange, field) (outside the calc, filter and new-value
//   states) and runs field->Validate(buffer) before storing.
//   Calculated fields: BindFields gives each calculated or lookup field an
//   Offset() in the calculated area (1 marker byte + DataSize per field) and sets
//   CalcFieldsSize(). GetCalcFields(buffer) enters dsCalcFields with CalcBuffer()
//   = buffer, fills the lookup fields (Lookup on their open lookup data set) and
//   runs OnCalcFields; it never wipes the area first (values that
//   code wrote survive). ClearCalcFields is the implementation's, called by it
//   where it wants the area wiped.
//   Bookmarks: BookmarkSize() bytes (SetBookmarkSize at open). GetBookmarkData/
//   SetBookmarkData/GetBookmarkFlag/SetBookmarkFlag work on a buffer;
//   InternalGotoBookmark positions the cursor (GotoBookmark then Resync(exact),
//   raising "Record not found" when the row cannot be read); BookmarkValid and
//   CompareBookmarks are the implementation's. GotoBookmark refuses a bookmark
//   that BookmarkValid rejects, or whose row the cursor did not reach (a row
//   deleted or no longer shown), with an EDatabaseError; the cursor stays put.
//   Searching and filtering: Locate, Lookup and FindRecord (behind FindFirst,
//   FindNext, FindLast, FindPrior; set the found flag with SetFound) are virtual;
//   SetFiltered/SetFilterText/SetFilterOptions store the value, overrides refresh.
//   Errors: InternalHandleException hands the current exception to the
//   application's handler (SetApplicationExceptionHandler).
#pragma once

#include "platform/db/Bookmark.h"
#include "platform/db/FieldDefs.h"
#include "platform/db/Fields.h"
#include "platform/db/FieldType.h"
#include "platform/db/IndexDefs.h"
#include "platform/db/Variant.h"
#include "platform/rtl/FormatSettings.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {
class Exception;
class TStream;
} // namespace rtl

namespace db {

class TDataSet;
class TDataSource;

using TRecordBuffer = std::uint8_t*;

// Told about every change of a data set: its data sources, grid models, bound
// controls. An observer removes itself before it is destroyed; a data set that is
// destroyed first calls DataSetDestroyed and forgets its observers.
class TDataSetObserver {
public:
    virtual ~TDataSetObserver() = default;
    // info: the TField* for deFieldChange, the rows scrolled for deDataSetScroll.
    virtual void DataSetEvent(TDataSet& dataSet, TDataEvent event, std::intptr_t info) = 0;
    virtual void DataSetDestroyed(TDataSet& dataSet) {}
};

class TDataSet {
public:
    using TDataSetNotifyEvent = std::function<void(TDataSet&)>;
    using TDataSetErrorEvent = std::function<void(TDataSet&, rtl::Exception&, TDataAction&)>;
    using TFilterRecordEvent = std::function<void(TDataSet&, bool& accept)>;

    TDataSet();
    // A derived data set closes itself in its own destructor: the base cannot
    // reach the implementation's hooks any more.
    virtual ~TDataSet();
    TDataSet(const TDataSet&) = delete;
    TDataSet& operator=(const TDataSet&) = delete;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    // Settings of the fields' text conversions (the program's by default).
    const rtl::FormatSettings& FormatSettings() const { return formatSettings_; }
    void SetFormatSettings(const rtl::FormatSettings& fs) { formatSettings_ = fs; }

    // Opening and closing.
    void Open();
    void Close();
    bool Active() const { return state_ != dsInactive; }
    void SetActive(bool on) { on ? Open() : Close(); }
    TDataSetState State() const { return state_; }
    // "Cannot perform this operation on a closed dataset" / "... on an open dataset".
    virtual void CheckActive() const;
    virtual void CheckInactive() const;

    // Structure.
    TFields& Fields() { return fields_; }
    const TFields& Fields() const { return fields_; }
    TFieldDefs& FieldDefs() { return fieldDefs_; }
    const TFieldDefs& FieldDefs() const { return fieldDefs_; }
    TIndexDefs& IndexDefs() { return indexDefs_; }
    const TIndexDefs& IndexDefs() const { return indexDefs_; }
    int FieldCount() const { return fields_.Count(); }
    // Brings FieldDefs up to date (InternalInitFieldDefs) unless they are: a
    // closed set asked for its structure.
    void InitFieldDefs();
    // Handles that notice when the field objects were made again (see Fields.h).
    TFieldRef FieldByName(std::string_view name) const; // "<name>: Field 'X' not found"
    TFieldRef FindField(std::string_view name) const;   // empty handle when missing
    // The fields of a ";"-separated list, each checked as FieldByName does.
    std::vector<TField*> GetFieldList(const std::string& names) const;
    // One value, or an array for a ";" list.
    Variant FieldValues(const std::string& names) const;
    // Fields were made from FieldDefs at open (and go at close), not given by code.
    bool DefaultFields() const { return defaultFields_; }
    int CalcFieldsSize() const { return calcFieldsSize_; }
    bool AutoCalcFields() const { return autoCalcFields_; }
    void SetAutoCalcFields(bool on) { autoCalcFields_ = on; }

    // Navigation.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Eof() const { return eof_; }
    bool Bof() const { return bof_; }
    bool IsEmpty() const { return !hasRecord_; }
    int RecordCount() { return GetRecordCount(); }
    int RecNo() { return GetRecNo(); }
    virtual void SetRecNo(int value) {}
    void Refresh();

    // Editing.
    void Edit();
    void Insert();
    void Append();
    void Post();
    void Cancel();
    void Delete();
    bool Modified() const { return modified_; }
    bool CanModify() { return GetCanModify(); }
    // Posts a modified record, cancels an unmodified one, leaves key editing.
    void CheckBrowseMode();
    // Asks the controls to write their pending values ("Dataset not in edit or insert mode").
    void UpdateRecord();

    // Bookmarks.
    TBookmark GetBookmark();
    void GotoBookmark(const TBookmark& bookmark);
    virtual bool BookmarkValid(const TBookmark& bookmark) { return false; }
    virtual int CompareBookmarks(const TBookmark& a, const TBookmark& b) { return 0; }
    int BookmarkSize() const { return bookmarkSize_; }

    // Searching.
    virtual bool Locate(const std::string& keyFields, const Variant& keyValues, TLocateOptions options)
    {
        return false;
    }
    virtual Variant Lookup(const std::string& keyFields, const Variant& keyValues,
                           const std::string& resultFields)
    {
        return Variant::Null();
    }
    bool FindFirst() { return FindRecord(true, true); }
    bool FindNext() { return FindRecord(false, true); }
    bool FindLast() { return FindRecord(true, false); }
    bool FindPrior() { return FindRecord(false, false); }
    bool Found() const { return found_; }

    // Filtering. The filter text is stored; no data set of the program evaluates it.
    // Which rows OnFilterRecord accepts (run by the implementation in the dsFilter
    // state) is the implementation's; changing Filtered first settles a pending
    // edit the browse-mode way.
    bool Filtered() const { return filtered_; }
    virtual void SetFiltered(bool on);
    const std::string& Filter() const { return filterText_; }
    virtual void SetFilterText(const std::string& text) { filterText_ = text; }
    TFilterOptions FilterOptions() const { return filterOptions_; }
    virtual void SetFilterOptions(TFilterOptions options) { filterOptions_ = options; }

    // Observers and the controls' notifications.
    void AddObserver(TDataSetObserver* observer);
    void RemoveObserver(TDataSetObserver* observer);
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return disableCount_ > 0; }
    // Keeps the controls quiet for its lifetime: DisableControls on entry,
    // EnableControls on the way out, also when what runs meanwhile throws.
    class ControlsDisabledScope {
    public:
        explicit ControlsDisabledScope(TDataSet& dataSet) : dataSet_(dataSet) { dataSet_.DisableControls(); }
        ~ControlsDisabledScope() { dataSet_.EnableControls(); }
        ControlsDisabledScope(const ControlsDisabledScope&) = delete;
        ControlsDisabledScope& operator=(const ControlsDisabledScope&) = delete;

    private:
        TDataSet& dataSet_;
    };
    // Tells the observers (and for deFieldChange the field and the calculated
    // fields) about a change; while controls are disabled the observers hear one
    // deDataSetChange when they are enabled again.
    virtual void DataEvent(TDataEvent event, std::intptr_t info = 0);

    // Field values in the native stored form, for the record the state selects.
    virtual bool GetFieldData(TField* field, void* buffer) = 0;
    virtual void SetFieldData(TField* field, const void* buffer) = 0;
    // The stored bytes of a text field of the record the state selects, where
    // the set keeps them: false when it cannot show them (read through
    // GetFieldData then); a null value shows as no bytes. The view lasts until
    // the record or the value changes.
    virtual bool GetFieldView(TField* field, std::string_view& bytes) { return false; }
    // A stream over a blob field's value (read, write or read-write); freeing a
    // changed stream writes the value back into the record being edited.
    virtual std::unique_ptr<rtl::TStream> CreateBlobStream(TField* field, TBlobStreamMode mode);
    // The master data source of a detail data set, if any.
    virtual TDataSource* GetDataSource() { return nullptr; }
    virtual bool GetIsIndexField(TField* field) { return false; }

    // The current row's buffer (null when the set shows no row; the new row while
    // inserting), and the buffer OnCalcFields is running for (dsCalcFields).
    TRecordBuffer ActiveBuffer() const { return hasRecord_ ? activeBuffer_ : nullptr; }
    TRecordBuffer CalcBuffer() const { return calcBuffer_; }

    // Views read rows by position without moving the cursor: the value or the
    // display text of a field in the row with that record number (1-based, as
    // RecNo counts). Null / "" when there is no such row.
    Variant FieldValueAt(int recNo, TField* field);
    std::string DisplayTextAt(int recNo, TField* field);

    // Runs OnCalcFields for a buffer in the dsCalcFields state (nothing when the
    // set has neither calculated fields nor a handler).
    void GetCalcFields(TRecordBuffer buffer);

    // The program's level-0 error entry; InternalHandleException calls it.
    static void SetApplicationExceptionHandler(std::function<void(std::exception_ptr)> handler);
    // Hands an error to that entry (views call it where no exception may pass).
    static void HandleApplicationException(std::exception_ptr error);

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent OnCalcFields, OnNewRecord;
    TFilterRecordEvent OnFilterRecord;
    TDataSetErrorEvent OnDeleteError, OnEditError, OnPostError;

protected:
    // Record buffers.
    virtual TRecordBuffer AllocRecordBuffer() = 0;
    virtual void FreeRecordBuffer(TRecordBuffer& buffer) = 0;
    virtual void InternalInitRecord(TRecordBuffer buffer) = 0;
    virtual int GetRecordSize() = 0;
    virtual TGetResult GetRecord(TRecordBuffer buffer, TGetMode mode, bool doCheck) = 0;
    // Copies the row with that record number into buffer as GetRecord does
    // (calculated fields included) without moving the cursor; false when there
    // is no such row. Views read through it (FieldValueAt, DisplayTextAt), with
    // the buffer as the record of the dsCalcFields state.
    virtual bool GetRecordAt(int recNo, TRecordBuffer buffer) { return false; }
    virtual void ClearCalcFields(TRecordBuffer buffer) {}

    // Cursor.
    virtual void InternalOpen() = 0;
    virtual void InternalClose() = 0;
    virtual bool IsCursorOpen() const = 0;
    virtual void InternalInitFieldDefs() = 0;
    virtual void InternalFirst() = 0;
    virtual void InternalLast() = 0;
    virtual void InternalSetToRecord(TRecordBuffer buffer) = 0;
    virtual void InternalRefresh() {}
    virtual int GetRecordCount() { return -1; }
    virtual int GetRecNo() { return -1; }
    virtual bool GetCanModify() { return true; }
    virtual bool IsSequenced() { return true; }

    // Edit cycle.
    virtual void InternalEdit() {}
    virtual void InternalPost() = 0;
    virtual void InternalCancel() {}
    virtual void InternalDelete() = 0;
    virtual void CloseBlob(TField* field) {}
    virtual void InternalHandleException();

    // Bookmarks.
    virtual void InternalGotoBookmark(const TBookmark& bookmark) = 0;
    virtual void GetBookmarkData(TRecordBuffer buffer, std::uint8_t* data) = 0;
    virtual void SetBookmarkData(TRecordBuffer buffer, const std::uint8_t* data) = 0;
    virtual TBookmarkFlag GetBookmarkFlag(TRecordBuffer buffer) = 0;
    virtual void SetBookmarkFlag(TRecordBuffer buffer, TBookmarkFlag flag) = 0;

    virtual bool FindRecord(bool restart, bool goForward) { return false; }

    // Events; overrides call the base to run the handler.
    virtual void DoBeforeOpen() { Fire(BeforeOpen); }
    virtual void DoAfterOpen() { Fire(AfterOpen); }
    virtual void DoBeforeClose() { Fire(BeforeClose); }
    virtual void DoAfterClose() { Fire(AfterClose); }
    virtual void DoBeforeInsert() { Fire(BeforeInsert); }
    virtual void DoAfterInsert() { Fire(AfterInsert); }
    virtual void DoBeforeEdit() { Fire(BeforeEdit); }
    virtual void DoAfterEdit() { Fire(AfterEdit); }
    virtual void DoBeforePost() { Fire(BeforePost); }
    virtual void DoAfterPost() { Fire(AfterPost); }
    virtual void DoBeforeCancel() { Fire(BeforeCancel); }
    virtual void DoAfterCancel() { Fire(AfterCancel); }
    virtual void DoBeforeDelete() { Fire(BeforeDelete); }
    virtual void DoAfterDelete() { Fire(AfterDelete); }
    virtual void DoBeforeScroll() { Fire(BeforeScroll); }
    virtual void DoAfterScroll() { Fire(AfterScroll); }
    virtual void DoOnNewRecord() { Fire(OnNewRecord); }
    virtual void DoOnCalcFields() { Fire(OnCalcFields); }

    // Services for the implementation.
    void SetState(TDataSetState state);
    TDataSetState SetTempState(TDataSetState state);
    void RestoreState(TDataSetState previous);
    // Holds a temporary state for its lifetime: SetTempState on entry,
    // RestoreState on the way out, also when what runs meanwhile throws.
    class TempStateScope {
    public:
        TempStateScope(TDataSet& dataSet, TDataSetState state)
            : dataSet_(dataSet), previous_(dataSet.SetTempState(state)) {}
        ~TempStateScope() { dataSet_.RestoreState(previous_); }
        TempStateScope(const TempStateScope&) = delete;
        TempStateScope& operator=(const TempStateScope&) = delete;

    private:
        TDataSet& dataSet_;
        TDataSetState previous_;
    };
    void SetFound(bool on) { found_ = on; }
    void SetModified(bool on) { modified_ = on; }
    void SetBookmarkSize(int size) { bookmarkSize_ = size; }
    void CreateFields();  // one field per definition, kinds as the definitions say
    void DestroyFields(); // every field object goes; handles taken before go stale
    // Binding gives data fields their FieldNo (checking name and type against
    // FieldDefs) and calculated fields their Offset; unbinding clears them.
    void BindFields(bool binding);
    void CursorPosChanged() { cursorInSync_ = false; }
    void UpdateCursorPos();
    // Forgets the rows in the buffers: the set shows no row until the next fetch.
    void ClearBuffers();
    // Re-reads the row at the cursor (exact: or "Record not found"); without
    // exact, falls back to the next, then the prior row, else shows no row.
    void Resync(bool exact);
    void CalculateFields(TRecordBuffer buffer);

private:
    friend class TField;
    void Fire(const TDataSetNotifyEvent& handler) { if (handler) handler(*this); }
    void CheckCanModify();
    void CheckOperation(void (TDataSet::*operation)(), const TDataSetErrorEvent& onError);
    bool FetchInto(TGetMode mode);
    template <typename Read>
    auto ReadAt(int recNo, Read read) -> decltype(read());
    void AllocateBuffers();
    void FreeBuffers();
    void FreeFieldBuffers();
    void BeginInsertAppend();
    void EndInsertAppend();
    // A set nobody observes (a table walked by code) tells no one.
    void NotifyObservers(TDataEvent event, std::intptr_t info)
    {
        if (!observers_.empty()) TellObservers(event, info);
    }
    void TellObservers(TDataEvent event, std::intptr_t info);

    std::string name_;
    rtl::FormatSettings formatSettings_ = rtl::FormatSettings::Italian();
    TDataSetState state_ = dsInactive;
    TFields fields_;
    TFieldDefs fieldDefs_;
    TIndexDefs indexDefs_;
    bool defaultFields_ = false;
    int calcFieldsSize_ = 0;
    bool autoCalcFields_ = true;

    TRecordBuffer activeBuffer_ = nullptr;
    TRecordBuffer tempBuffer_ = nullptr;
    TRecordBuffer rowBuffer_ = nullptr; // rows read by position for views
    TRecordBuffer calcBuffer_ = nullptr;
    bool hasRecord_ = false;
    bool cursorInSync_ = false;
    bool bof_ = true;
    bool eof_ = true;
    bool modified_ = false;
    bool found_ = false;
    int bookmarkSize_ = 0;

    bool filtered_ = false;
    std::string filterText_;
    TFilterOptions filterOptions_;

    std::vector<TDataSetObserver*> observers_;
    int disableCount_ = 0;
    TDataSetState disableState_ = dsInactive;
    TDataEvent enableEvent_ = deDataSetChange;
};

} // namespace db
