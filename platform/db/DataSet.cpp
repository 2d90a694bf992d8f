// The data-set base: opening and closing, the state machine, navigation over the
// implementation's cursor with one active buffer, the edit cycle with its events
// and error handlers, bookmarks, calculated fields and the observers.
#include "platform/db/DataSet.h"

#include "platform/db/BlobField.h"
#include "platform/db/DatabaseError.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Streams.h"

#include <algorithm>

namespace db {

namespace {

// One handler is shared by all data sets through this function-local static. While it is unset,
// HandleApplicationException does nothing.
std::function<void(std::exception_ptr)>& ApplicationExceptionHandler()
{
    static std::function<void(std::exception_ptr)> handler;
    return handler;
}

} // namespace

TDataSet::TDataSet() : fields_(this) {}

TDataSet::~TDataSet()
{
    // The list is copied and cleared before the loop. An observer that calls RemoveObserver from
    // DataSetDestroyed then cannot disturb the iteration.
    const auto observers = observers_;
    observers_.clear();
    for (TDataSetObserver* o : observers) o->DataSetDestroyed(*this);
}

void TDataSet::SetApplicationExceptionHandler(std::function<void(std::exception_ptr)> handler)
{
    ApplicationExceptionHandler() = std::move(handler);
}

void TDataSet::InternalHandleException()
{
    HandleApplicationException(std::current_exception());
}

void TDataSet::HandleApplicationException(std::exception_ptr error)
{
    if (ApplicationExceptionHandler()) ApplicationExceptionHandler()(std::move(error));
}

void TDataSet::SetFiltered(bool on)
{
    // On an open set, any pending edit is posted or cancelled and the cursor is synced before the
    // flag changes.
    if (Active()) {
        CheckBrowseMode();
        UpdateCursorPos();
    }
    filtered_ = on;
}

// ---- open and close ------------------------------------------------------------

void TDataSet::CheckActive() const
{
    if (!Active()) DatabaseError("Cannot perform this operation on a closed dataset", this);
}

void TDataSet::CheckInactive() const
{
    if (Active()) DatabaseError("Cannot perform this operation on an open dataset", this);
}

void TDataSet::Open()
{
    if (Active()) return;
    DoBeforeOpen();
    // defaultFields_ records whether the set had no fields of its own before opening.
    defaultFields_ = fields_.Count() == 0;
    try {
        InternalOpen();
        AllocateBuffers();
        // Both flags start true. eof_ is cleared only when a first row is fetched, so an empty set
        // opens with both set.
        bof_ = true;
        eof_ = true;
        InternalFirst();
        if (FetchInto(gmNext)) eof_ = false;
    } catch (...) {
        FreeBuffers();
        if (IsCursorOpen()) InternalClose();
        throw;
    }
    SetState(dsBrowse);
    DoAfterOpen();
    if (!IsEmpty()) DoAfterScroll();
}

void TDataSet::Close()
{
    if (!Active()) return;
    DoBeforeClose();
    // The state becomes inactive before the buffers go, so observers told of the change no longer
    // read rows.
    SetState(dsInactive);
    FreeFieldBuffers();
    FreeBuffers();
    InternalClose();
    defaultFields_ = false;
    DoAfterClose();
}

void TDataSet::AllocateBuffers()
{
    // The active buffer holds the current row. The temp buffer receives each fetch. The row buffer
    // is used by ReadAt for rows other than the current one.
    activeBuffer_ = AllocRecordBuffer();
    tempBuffer_ = AllocRecordBuffer();
    rowBuffer_ = AllocRecordBuffer();
    hasRecord_ = false;
    cursorInSync_ = false;
}

void TDataSet::FreeBuffers()
{
    for (TRecordBuffer* b : {&activeBuffer_, &tempBuffer_, &rowBuffer_})
        if (*b) FreeRecordBuffer(*b);
    // calcBuffer_ is also cleared, since it may point into one of the freed buffers.
    activeBuffer_ = tempBuffer_ = rowBuffer_ = calcBuffer_ = nullptr;
    hasRecord_ = false;
    cursorInSync_ = false;
    bof_ = eof_ = true;
}

// ---- states ---------------------------------------------------------------------

void TDataSet::SetState(TDataSetState state)
{
    // Setting the same state does nothing. A real change resets modified_ and tells observers.
    if (state_ == state) return;
    state_ = state;
    modified_ = false;
    DataEvent(deUpdateState);
}

TDataSetState TDataSet::SetTempState(TDataSetState state)
{
    const TDataSetState old = state_;
    state_ = state;
    // A temporary state raises disableCount_, so DataEvent tells no observer until RestoreState.
    // The two calls must be paired.
    ++disableCount_;
    return old;
}

void TDataSet::RestoreState(TDataSetState previous)
{
    state_ = previous;
    --disableCount_;
}

// ---- fields ---------------------------------------------------------------------

TFieldRef TDataSet::FieldByName(std::string_view name) const
{
    return TFieldRef(fields_.FieldByName(name));
}

TFieldRef TDataSet::FindField(std::string_view name) const
{
    return TFieldRef(fields_.FindField(name));
}

std::vector<TField*> TDataSet::GetFieldList(const std::string& names) const
{
    std::vector<TField*> list;
    for (const std::string& n : SplitFieldNames(names)) list.push_back(fields_.FieldByName(n));
    return list;
}

Variant TDataSet::FieldValues(const std::string& names) const
{
    const auto list = GetFieldList(names);
    if (list.size() == 1) return list[0]->AsVariant();
    std::vector<Variant> values;
    for (TField* f : list) values.push_back(f->AsVariant());
    return Variant::ArrayOf(std::move(values));
}

void TDataSet::InitFieldDefs()
{
    if (!fieldDefs_.Updated()) {
        InternalInitFieldDefs();
        fieldDefs_.SetUpdated(true);
    }
}

void TDataSet::CreateFields()
{
    for (int i = 0; i < fieldDefs_.Count(); ++i) fieldDefs_[i].CreateField(*this);
}

void TDataSet::DestroyFields()
{
    fields_.Clear();
}

void TDataSet::BindFields(bool binding)
{
    // calcFieldsSize_ is rebuilt on each call. Unbinding leaves it at 0.
    calcFieldsSize_ = 0;
    for (int i = 0; i < fields_.Count(); ++i) {
        TField* f = fields_[i];
        if (!binding) {
            f->fieldNo_ = 0;
            f->offset_ = 0;
            continue;
        }
        // Data and internal calculated fields take their field number from the definition of the
        // same name, whose type must match. Other fields get an offset in the calculated area,
        // each taking DataSize + 1 bytes. For example, fields with DataSize 4 and 8 get offsets 0
        // and 5, and the size becomes 14.
        if (f->FieldKind() == fkData || f->FieldKind() == fkInternalCalc) {
            const TFieldDef& def = fieldDefs_.Find(f->FieldName());
            if (def.DataType() != f->DataType())
                DatabaseError(std::string("Type mismatch for field '") + f->DisplayName() + "', expecting: " +
                                  FieldTypeName(f->DataType()) + " actual: " + FieldTypeName(def.DataType()),
                              this);
            f->fieldNo_ = def.FieldNo();
        } else {
            f->fieldNo_ = 0;
            f->offset_ = calcFieldsSize_;
            calcFieldsSize_ += f->DataSize() + 1;
        }
    }
}

std::unique_ptr<rtl::TStream> TDataSet::CreateBlobStream(TField* field, TBlobStreamMode mode)
{
    // The base class has no blob storage, so this always raises an error. Implementations with
    // blob fields replace it.
    DatabaseError("Cannot access field '" + field->DisplayName() + "' as type Blob", this);
}

void TDataSet::GetCalcFields(TRecordBuffer buffer)
{
    // When there is no calculated area and no OnCalcFields handler, the calculation and its state
    // change are skipped.
    if (calcFieldsSize_ == 0 && !OnCalcFields) return;
    const TempStateScope calculating(*this, dsCalcFields);
    CalculateFields(buffer);
}

void TDataSet::CalculateFields(TRecordBuffer buffer)
{
    // calcBuffer_ records which buffer is being calculated, as ReadAt does for the row buffer.
    calcBuffer_ = buffer;
    // Lookup fields: the row of the lookup set whose key fields hold this row's
    // key values gives the result field's value (null when there is none).
    for (int i = 0; i < fields_.Count(); ++i) {
        TField* f = fields_[i];
        TDataSet* source = f->LookupDataSet();
        if (f->FieldKind() != fkLookup || !source || !source->Active()) continue;
        // The key values come from this set's KeyFields and are looked up in the lookup set's
        // LookupKeyFields. The LookupResultField value of the matching row becomes this field's
        // value.
        f->SetAsVariant(source->Lookup(f->LookupKeyFields(), FieldValues(f->KeyFields()), f->LookupResultField()));
    }
    DoOnCalcFields();
}

template <typename Read>
auto TDataSet::ReadAt(int recNo, Read read) -> decltype(read())
{
    // A closed set or a row GetRecordAt cannot fetch gives the read's default value, for example
    // an empty Variant. The current row and active buffer are not touched.
    if (!Active() || !rowBuffer_ || !GetRecordAt(recNo, rowBuffer_)) return {};
    const TempStateScope calculating(*this, dsCalcFields);
    struct RestoreBuffer {
        TDataSet* ds;
        TRecordBuffer previous;
        // The destructor puts calcBuffer_ back even when read throws, and the scope object
        // restores the state.
        ~RestoreBuffer() { ds->calcBuffer_ = previous; }
    } restore{this, calcBuffer_};
    calcBuffer_ = rowBuffer_;
    return read();
}

Variant TDataSet::FieldValueAt(int recNo, TField* field)
{
    Variant v = ReadAt(recNo, [&] { return field->AsVariant(); });
    // A row that could not be read gives an empty Variant, which is reported as Null.
    return v.IsEmpty() ? Variant::Null() : v;
}

std::string TDataSet::DisplayTextAt(int recNo, TField* field)
{
    return ReadAt(recNo, [&] { return field->DisplayText(); });
}

// ---- buffers and cursor -----------------------------------------------------------

bool TDataSet::FetchInto(TGetMode mode)
{
    // The row is fetched into the temp buffer and swapped in only on success. A failed fetch
    // leaves the active row as it was but marks the cursor position as changed.
    if (GetRecord(tempBuffer_, mode, true) != grOK) {
        CursorPosChanged();
        return false;
    }
    std::swap(activeBuffer_, tempBuffer_);
    hasRecord_ = true;
    cursorInSync_ = true;
    return true;
}

void TDataSet::UpdateCursorPos()
{
    // The cursor is moved back to the active row only when something else moved it since that row
    // was fetched.
    if (hasRecord_ && !cursorInSync_) {
        InternalSetToRecord(activeBuffer_);
        cursorInSync_ = true;
    }
}

void TDataSet::ClearBuffers()
{
    hasRecord_ = false;
    cursorInSync_ = false;
    bof_ = true;
    eof_ = true;
}

void TDataSet::Resync(bool exact)
{
    // The exact form requires the cursor's current row and raises "Record not found" otherwise.
    // The loose form falls back to the next row, then the prior one, and clears the buffers only
    // when all three fail.
    if (exact) {
        CursorPosChanged();
        if (!FetchInto(gmCurrent)) DatabaseError("Record not found", this);
    } else if (!FetchInto(gmCurrent) && !FetchInto(gmNext) && !FetchInto(gmPrior)) {
        ClearBuffers();
        DataEvent(deDataSetChange);
        return;
    }
    bof_ = false;
    eof_ = false;
    DataEvent(deDataSetChange);
}

void TDataSet::Refresh()
{
    CheckBrowseMode();
    UpdateCursorPos();
    // Pending edits are settled before the data is reread, and Resync finds a nearby row if the
    // current one is gone.
    InternalRefresh();
    Resync(false);
}

// ---- navigation ------------------------------------------------------------------

void TDataSet::First()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalFirst();
        // After First, bof_ is always true. eof_ turns false only when a row was fetched.
        if (FetchInto(gmNext)) eof_ = false;
    } catch (...) {
        bof_ = true;
        DataEvent(deDataSetChange);
        throw;
    }
    bof_ = true;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    ClearBuffers();
    try {
        InternalLast();
        // After Last, eof_ is always true. bof_ turns false only when a row was fetched.
        if (FetchInto(gmPrior)) bof_ = false;
    } catch (...) {
        eof_ = true;
        DataEvent(deDataSetChange);
        throw;
    }
    eof_ = true;
    DataEvent(deDataSetChange);
    DoAfterScroll();
}

int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    int moved = 0;
    // The before-scroll event fires even when the move is then skipped at the end already reached,
    // or for a distance of 0.
    DoBeforeScroll();
    if ((distance > 0 && !eof_) || (distance < 0 && !bof_)) {
        bof_ = false;
        eof_ = false;
        try {
            // moved counts the rows actually passed, with a sign. For example, MoveBy(3) with two
            // rows left returns 2 and sets eof_. MoveBy(-1) on the first row returns 0 and sets
            // bof_.
            for (; distance > 0; --distance, ++moved) {
                UpdateCursorPos();
                if (!FetchInto(gmNext)) {
                    eof_ = true;
                    break;
                }
            }
            for (; distance < 0; ++distance, --moved) {
                UpdateCursorPos();
                if (!FetchInto(gmPrior)) {
                    bof_ = true;
                    break;
                }
            }
        } catch (...) {
            // Observers still hear how far the cursor got before a fetch failed.
            DataEvent(deDataSetScroll, moved);
            throw;
        }
        DataEvent(deDataSetScroll, moved);
        DoAfterScroll();
    }
    return moved;
}

// ---- editing ---------------------------------------------------------------------

void TDataSet::CheckCanModify()
{
    if (!GetCanModify()) DatabaseError("Cannot modify a read-only dataset", this);
}

void TDataSet::CheckOperation(void (TDataSet::*operation)(), const TDataSetErrorEvent& onError)
{
    // Only EDatabaseError is handled. daFail rethrows it and daAbort turns it into EAbort. Any
    // other action chosen by the handler runs the operation again, from a freshly synced cursor.
    for (;;) {
        try {
            UpdateCursorPos();
            (this->*operation)();
            return;
        } catch (rtl::EDatabaseError& e) {
            TDataAction action = daFail;
            if (onError) onError(*this, e, action);
            if (action == daFail) throw;
            if (action == daAbort) throw EAbort();
        }
    }
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    // deCheckBrowseMode lets observers push their pending input into the fields before the state
    // is judged.
    DataEvent(deCheckBrowseMode);
    if (state_ == dsEdit || state_ == dsInsert) {
        UpdateRecord();
        // An edit with no field changes is cancelled rather than posted. A key being set is always
        // applied.
        if (modified_) Post();
        else Cancel();
    } else if (state_ == dsSetKey) {
        Post();
    }
}

void TDataSet::UpdateRecord()
{
    if (state_ != dsEdit && state_ != dsInsert && state_ != dsSetKey)
        DatabaseError("Dataset not in edit or insert mode", this);
    DataEvent(deUpdateRecord);
}

void TDataSet::Edit()
{
    if (state_ == dsEdit || state_ == dsInsert) return;
    // On an empty set, Edit starts an insert instead.
    if (!hasRecord_) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeEdit();
    CheckOperation(&TDataSet::InternalEdit, OnEditError);
    GetCalcFields(activeBuffer_);
    SetState(dsEdit);
    DataEvent(deRecordChange);
    DoAfterEdit();
}

void TDataSet::BeginInsertAppend()
{
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
}

void TDataSet::EndInsertAppend()
{
    SetState(dsInsert);
    try {
        // OnNewRecord may set default values. If it throws, the new row is dropped and the set
        // returns to browse near its former row.
        DoOnNewRecord();
    } catch (...) {
        UpdateCursorPos();
        FreeFieldBuffers();
        SetState(dsBrowse);
        Resync(false);
        throw;
    }
    // Values set by OnNewRecord do not count as changes. A row left untouched is therefore
    // cancelled, not posted, by CheckBrowseMode.
    modified_ = false;
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::Insert()
{
    BeginInsertAppend();
    // The new row takes the place of the current one: the cursor stays on that
    // row, and the new buffer carries its bookmark so that a cancel comes back.
    UpdateCursorPos();
    // The bookmark is read before InternalInitRecord clears the buffer, then written back into the
    // new buffer.
    std::vector<std::uint8_t> current(static_cast<std::size_t>(bookmarkSize_));
    const bool hadRecord = hasRecord_;
    if (hadRecord && bookmarkSize_ > 0) GetBookmarkData(activeBuffer_, current.data());
    InternalInitRecord(activeBuffer_);
    SetBookmarkFlag(activeBuffer_, bfInserted);
    // On an empty set the new row is flagged as lying before the first row.
    if (!hadRecord) SetBookmarkFlag(activeBuffer_, bfBOF);
    else if (bookmarkSize_ > 0) SetBookmarkData(activeBuffer_, current.data());
    hasRecord_ = true;
    cursorInSync_ = true;
    bof_ = eof_ = false;
    EndInsertAppend();
}

void TDataSet::Append()
{
    BeginInsertAppend();
    ClearBuffers();
    InternalInitRecord(activeBuffer_);
    // The new row is flagged as lying after the last row, and InternalLast puts the cursor there.
    SetBookmarkFlag(activeBuffer_, bfEOF);
    hasRecord_ = true;
    bof_ = eof_ = false;
    InternalLast();
    cursorInSync_ = true;
    EndInsertAppend();
}

void TDataSet::FreeFieldBuffers()
{
    for (int i = 0; i < fields_.Count(); ++i) {
        // Only blob fields keep buffers; the type check spares a cast per field and post.
        if (!IsBlobType(fields_[i]->DataType()))
            continue;
        // Only fields whose write stream changed the value are closed, and their flag is cleared
        // for the next edit.
        auto* blob = dynamic_cast<TBlobField*>(fields_[i]);
        if (blob && blob->Modified()) {
            CloseBlob(blob);
            blob->SetModified(false);
        }
    }
}

void TDataSet::Post()
{
    UpdateRecord();
    // Setting a key only ends in browse mode, with no post events.
    if (state_ == dsSetKey) {
        DataEvent(deCheckBrowseMode);
        SetState(dsBrowse);
        DataEvent(deDataSetChange);
        return;
    }
    DataEvent(deCheckBrowseMode);
    DoBeforePost();
    CheckOperation(&TDataSet::InternalPost, OnPostError);
    FreeFieldBuffers();
    SetState(dsBrowse);
    // After a post the set moves to the saved row or a neighbour. OnPostError may retry
    // InternalPost first.
    Resync(false);
    DoAfterPost();
}

void TDataSet::Cancel()
{
    if (state_ == dsSetKey) {
        SetState(dsBrowse);
        DataEvent(deDataSetChange);
        return;
    }
    if (state_ != dsEdit && state_ != dsInsert) return;
    DataEvent(deCheckBrowseMode);
    DoBeforeCancel();
    UpdateCursorPos();
    // The cursor is synced first so that InternalCancel acts on the edited row.
    InternalCancel();
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync(false);
    DoAfterCancel();
}

void TDataSet::Delete()
{
    CheckActive();
    // Deleting a row still being inserted, or a key being set, just cancels it.
    if (state_ == dsInsert || state_ == dsSetKey) {
        Cancel();
        return;
    }
    if (!hasRecord_) DatabaseError("Cannot perform this operation on an empty dataset", this);
    DataEvent(deCheckBrowseMode);
    DoBeforeDelete();
    DoBeforeScroll();
    CheckOperation(&TDataSet::InternalDelete, OnDeleteError);
    FreeFieldBuffers();
    SetState(dsBrowse);
    Resync(false);
    DoAfterDelete();
    DoAfterScroll();
}

// ---- bookmarks ---------------------------------------------------------------------

TBookmark TDataSet::GetBookmark()
{
    // Only a stored row in browse, edit or insert state has a bookmark. A new row flagged
    // bfInserted, bfBOF or bfEOF gives an empty one.
    if ((state_ != dsBrowse && state_ != dsEdit && state_ != dsInsert) || !hasRecord_ || bookmarkSize_ <= 0 ||
        GetBookmarkFlag(activeBuffer_) != bfCurrent)
        return {};
    std::vector<std::uint8_t> data(static_cast<std::size_t>(bookmarkSize_));
    GetBookmarkData(activeBuffer_, data.data());
    return TBookmark(std::move(data));
}

void TDataSet::GotoBookmark(const TBookmark& bookmark)
{
    if (bookmark.IsEmpty()) return;
    CheckBrowseMode();
    // A bookmark of a row that was deleted, or that the set no longer shows,
    // is refused rather than leaving the cursor silently on another row.
    const auto refuse = [this] {
        DatabaseError("Il record indicato dal segnalibro non esiste più: è stato cancellato o non è visibile", this);
    };
    // A bookmark of the wrong size, or one the implementation rejects, is refused before the
    // cursor moves.
    if (bookmark.Data().size() != static_cast<std::size_t>(bookmarkSize_) || !BookmarkValid(bookmark)) refuse();
    DoBeforeScroll();
    UpdateCursorPos();
    InternalGotoBookmark(bookmark);
    Resync(true);
    // After the move, the row reached must give back the same bookmark. Otherwise the cursor has
    // landed elsewhere and the call is refused.
    if (GetBookmark() != bookmark) refuse();
    DoAfterScroll();
}

// ---- observers ----------------------------------------------------------------------

void TDataSet::AddObserver(TDataSetObserver* observer)
{
    // Adding the same observer twice keeps one entry.
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
        observers_.push_back(observer);
}

void TDataSet::RemoveObserver(TDataSetObserver* observer)
{
    std::erase(observers_, observer);
}

void TDataSet::DisableControls()
{
    // Only the outermost call records the state, so nested calls share one restore. Events held
    // back are summed up as one data-set change.
    if (disableCount_ == 0) {
        disableState_ = state_;
        enableEvent_ = deDataSetChange;
    }
    ++disableCount_;
}

void TDataSet::EnableControls()
{
    if (disableCount_ == 0) return;
    if (--disableCount_ > 0) return;
    // When the last Disable is undone, a state change is reported first. The held-back event is
    // sent only if the set was open both before and after.
    if (disableState_ != state_) NotifyObservers(deUpdateState, 0);
    if (disableState_ != dsInactive && state_ != dsInactive) NotifyObservers(enableEvent_, 0);
}

void TDataSet::DataEvent(TDataEvent event, std::intptr_t info)
{
    // Fields made or dropped while the set opens or closes are part of that
    // state change; only a change of an open set's fields is news to a view.
    if (event == deLayoutChange && !Active()) return;
    if (event == deFieldChange) {
        // For deFieldChange, info carries the TField that changed.
        auto* field = reinterpret_cast<TField*>(info);
        // Only data and internal calculated fields mark the row as modified, so changes to
        // calculated or lookup fields alone do not cause a post.
        if (field->FieldKind() == fkData || field->FieldKind() == fkInternalCalc) modified_ = true;
        if (state_ != dsSetKey) {
            // A changed data field recalculates the row's calculated fields, except while a key is
            // being set.
            if (field->FieldKind() == fkData && autoCalcFields_ && calcFieldsSize_ > 0 && hasRecord_)
                GetCalcFields(activeBuffer_);
            field->Change();
        }
    }
    if (disableCount_ == 0) NotifyObservers(event, info);
    else if ((event == deUpdateState && state_ == dsInactive) || event == deLayoutChange)
        enableEvent_ = deLayoutChange;
}

void TDataSet::TellObservers(TDataEvent event, std::intptr_t info)
{
    // An observer may add or remove observers while it is told.
    const auto observers = observers_;
    // An observer removed by an earlier one during this round is skipped. One added during the
    // round is told only from the next event.
    for (TDataSetObserver* o : observers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) o->DataSetEvent(*this, event, info);
}

} // namespace db
