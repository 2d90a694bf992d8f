// The memory table's records: buffers taken from the store, fetching rows of the
// current index into them, the cursor over the index, bookmarks, record numbers
// and counts, and reading and writing field values in the record the data-set
// state selects.
#include "memtable/TnuvCustomMemTable.h"
#include "memtable/TnuvVarLengthValue.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"
#include "platform/rtl/Exceptions.h"

#include <cstring>

namespace memtable {

namespace {
// A bookmark is 12 bytes. The first 8 come from the buffer's bookmark slot; the store's DataID is
// added when the bookmark is read out.
struct BookmarkBytes {
    std::int32_t RecordID;
    std::int32_t UniqueID;
    std::int32_t DataID;
};
} // namespace

// ---- buffers ---------------------------------------------------------------------

db::TRecordBuffer TnuvCustomMemTable::AllocRecordBuffer()
{
    // Buffers are store records, laid out as the stored rows are.
    TnuvRecord* r = Common()._InternalAllocRecord();
    return Buf(r);
}

void TnuvCustomMemTable::FreeRecordBuffer(db::TRecordBuffer& buffer)
{
    if (buffer)
        Common()._InternalFreeRecord(Rec(buffer), true, false);
    buffer = nullptr;
}

void TnuvCustomMemTable::InternalInitRecord(db::TRecordBuffer buffer)
{
    TnuvRecord* r = Rec(buffer);
    Common()._InternalFreeRecordVarLengths(r);
    Common()._InternalClearRecord(r);
}

void TnuvCustomMemTable::ClearCalcFields(db::TRecordBuffer buffer)
{
    // Only the calculated area is zeroed, and only when it exists.
    if (Common().CalcAreaSize() > 0)
        std::memset(Rec(buffer)->Data() + Common().CalcAreaOffset(), 0, std::size_t(Common().CalcAreaSize()));
}

std::uint8_t* TnuvCustomMemTable::BookmarkSlot(TnuvRecord* record) const
{
    // Each table on the store has its own slot in the bookmark area, found by attachSlot_, so
    // tables sharing a buffer layout keep apart cursor data. A slot holds two int32 identifiers,
    // then the flag byte at offset 8.
    return record->Data() + Common().BookmarkAreaOffset() + attachSlot_ * BookmarkSlotSize;
}

TnuvRecord* TnuvCustomMemTable::StoredRowOf(std::int32_t recordID, std::int32_t uniqueID) const
{
    TnuvRecord* row = Common().RecordAt(recordID);
    // A slot may since hold another row; the unique identifier check turns that into null.
    return row && row->UniqueRecordID == uniqueID ? row : nullptr;
}

TnuvRecord* TnuvCustomMemTable::SlotRow(TnuvRecord* buffer) const
{
    std::int32_t ids[2];
    std::memcpy(ids, BookmarkSlot(buffer), sizeof ids);
    return StoredRowOf(ids[0], ids[1]);
}

TnuvRecord* TnuvCustomMemTable::RowAt(int position) const
{
    auto& refs = currentIndex_->References();
    // Any position outside the index gives null, -1 included.
    return position >= 0 && position < int(refs.size()) ? refs[std::size_t(position)] : nullptr;
}

// ---- cursor -----------------------------------------------------------------------

void TnuvCustomMemTable::_InternalFirst() { SetCurrentPosition(-1); }

// The cursor stands one past the last row, pending rows counted, so a prior step from there lands
// on the last row.
void TnuvCustomMemTable::_InternalLast() { SetCurrentPosition(currentIndex_->CountWithPending()); }

bool TnuvCustomMemTable::_InternalNext(bool forFind)
{
    SettleCursor();
    for (;;) {
        // The walk skips rows the filter hides. On false, currentPosition_ may have moved past
        // hidden rows; FindRecord restores its saved position.
        if (currentPosition_ >= currentIndex_->Count() - 1)
            return false;
        ++currentPosition_;
        if (FilterRecord(RowAt(currentPosition_), forFind))
            return true;
    }
}

bool TnuvCustomMemTable::_InternalPrior(bool forFind)
{
    SettleCursor();
    for (;;) {
        // The walk backwards stops before position 0 has been passed, mirroring _InternalNext.
        if (currentPosition_ < 1)
            return false;
        --currentPosition_;
        if (FilterRecord(RowAt(currentPosition_), forFind))
            return true;
    }
}

void TnuvCustomMemTable::ViewRowInBuffer(int position, TnuvRecord* buffer)
{
    ViewRowInBuffer(RowAt(position), position, buffer);
}

void TnuvCustomMemTable::ViewRowInBuffer(TnuvRecord* row, int position, TnuvRecord* buffer)
{
    TnuvCommon& store = Common();
    // The buffer names the row and keeps the row's calculated values; its data
    // fields are read from the row until an edit copies them. A buffer that
    // already shows a row holds no values of its own: nothing to release.
    if (!buffer->ViewsStoredRow())
        store._InternalFreeRecordVarLengths(buffer);
    // The buffer takes the row's header, and OlderVersion is null so a buffer never heads a
    // version chain.
    buffer->RecordID = row->RecordID;
    buffer->UniqueRecordID = row->UniqueRecordID;
    buffer->UpdateStatus = row->UpdateStatus;
    buffer->TransactionLevel = row->TransactionLevel;
    buffer->Tag = row->Tag;
    buffer->Flags = RecordViewsStoredRow;
    buffer->OlderVersion = nullptr;
    buffer->RecordNo = position;
    // The row's calculated values are copied into the buffer.
    if (store.CalcAreaSize() > 0)
        std::memcpy(buffer->Data() + store.CalcAreaOffset(), row->Data() + store.CalcAreaOffset(),
                    std::size_t(store.CalcAreaSize()));
    std::uint8_t* slot = BookmarkSlot(buffer);
    std::int32_t ids[2] = {row->RecordID, row->UniqueRecordID};
    // The bookmark slot names the row by its two identifiers with flag bfCurrent.
    std::memcpy(slot, ids, sizeof ids);
    slot[8] = static_cast<std::uint8_t>(db::bfCurrent);
}

void TnuvCustomMemTable::CopyViewedRow(TnuvRecord* buffer)
{
    if (!buffer || !buffer->ViewsStoredRow())
        return;
    TnuvCommon& store = Common();
    TnuvCommon::Guard g(store);
    // The buffer stops viewing the row before its own bytes are filled.
    buffer->Flags &= std::uint8_t(~RecordViewsStoredRow);
    // The fixed places, as the buffer lays them out, and the markers of the
    // variable-length values (their blocks stay with the row).
    const TnuvRecord* row = StoredRowOf(buffer->RecordID, buffer->UniqueRecordID);
    std::uint8_t* data = buffer->Data();
    const int varArea = store.VarLengthAreaOffset();
    // When the row is gone, the fixed area and each variable-length marker byte are zeroed, so
    // every data field reads as null.
    if (!row) {
        std::memset(data + store.FixedAreaOffset(), 0, std::size_t(store.FixedAreaSize()));
        for (int v = 0; v < store.VarLengthFieldCount(); ++v)
            data[varArea + VarSlotSize * v] = 0;
        return;
    }
    store.ReadPlaces(row, data + store.FixedAreaOffset());
    // Only the first byte of each variable-length slot, its marker, is copied.
    for (int v = 0; v < store.VarLengthFieldCount(); ++v)
        data[varArea + VarSlotSize * v] = row->Data()[varArea + VarSlotSize * v];
}

TnuvRecord* TnuvCustomMemTable::ValueHolder(TnuvRecord* record, const TnuvFieldSlot& slot) const
{
    // Calculated fields, and buffers holding their own values, are read from the record itself. A
    // view's data fields come from the stored row, or null when that row is gone.
    if (!record || slot.Calculated || !record->ViewsStoredRow())
        return record;
    return StoredRowOf(record->RecordID, record->UniqueRecordID);
}

void TnuvCustomMemTable::InternalEdit()
{
    TnuvRecord* buffer = Rec(ActiveBuffer());
    // A pending buffer gets its real position before editing, so the edit sees a record number.
    if (buffer && buffer->RecordNo == PositionPending)
        buffer->RecordNo = CurrentPosition();
    CopyViewedRow(buffer);
}

db::TGetResult TnuvCustomMemTable::GetRecord(db::TRecordBuffer buffer, db::TGetMode mode, bool)
{
    // The fetch runs under the store's read guard.
    TnuvCommon::ReadGuard g(Common());
    switch (mode) {
    case db::gmNext:
        if (!_InternalNext(false))
            return db::grEOF;
        break;
    case db::gmPrior:
        if (!_InternalPrior(false))
            return db::grBOF;
        break;
    case db::gmCurrent:
        // Standing on a row just posted, the cursor shows it without placing
        // the rows its index has still to place.
        if (TnuvRecord* row = PendingCursorRow()) {
            if (!FilterRecord(row, false))
                return db::grError;
            ViewRowInBuffer(row, PositionPending, Rec(buffer));
            if (recalcOnFetch_)
                GetCalcFields(buffer);
            return db::grOK;
        }
        SettleCursor();
        // The current row is refused when the position is outside the index or the filter hides
        // the row.
        if (currentPosition_ < 0 || currentPosition_ >= currentIndex_->Count() ||
            !FilterRecord(RowAt(currentPosition_), false))
            return db::grError;
        break;
    }
    ViewRowInBuffer(currentPosition_, Rec(buffer));
    if (recalcOnFetch_)
        GetCalcFields(buffer);
    return db::grOK;
}

bool TnuvCustomMemTable::GetRecordAt(int recNo, db::TRecordBuffer buffer)
{
    if (!cursorOpen_ || recNo < 1)
        return false;
    TnuvCommon::Guard g(Common());
    // Record numbers are 1-based.
    int position = recNo - 1;
    // When filtered, recNo counts only visible rows: with rows 0, 2, 3 and 5 visible, recNo 3 is
    // position 3.
    if (IsFiltered()) {
        int seen = 0;
        position = -1;
        for (int p = 0; p < currentIndex_->Count(); ++p)
            if (FilterRecord(RowAt(p), false) && ++seen == recNo) {
                position = p;
                break;
            }
    }
    // A record number beyond the visible rows leaves position -1, and RowAt gives null.
    if (!RowAt(position))
        return false;
    ViewRowInBuffer(position, Rec(buffer));
    if (recalcOnFetch_)
        GetCalcFields(buffer);
    return true;
}

void TnuvCustomMemTable::InternalSetToRecord(db::TRecordBuffer buffer)
{
    TnuvRecord* row = SlotRow(Rec(buffer));
    // A pending row is skipped, since the cursor already stands on it.
    if (!row || row == PendingCursorRow())
        return;
    TnuvCommon::Guard g(Common());
    int position = -1;
    // A row the current index does not hold leaves the cursor where it was.
    currentIndex_->SearchRecord(row, position, false);
    if (position >= 0)
        SetCurrentPosition(position);
}

int TnuvCustomMemTable::GetRecNo()
{
    if (!cursorOpen_)
        return -1;
    TnuvRecord* b = Rec(ActiveBuffer());
    // A pending position is looked up once and kept in the buffer.
    if (b && b->RecordNo == PositionPending) {
        TnuvRecord* row = SlotRow(b);
        b->RecordNo = row ? currentIndex_->FindRecordNumber(row) : -1;
    }
    if (!b || b->RecordNo < 0)
        return -1;
    if (!IsFiltered())
        return b->RecordNo + 1;
    // Rows the filter hides are not counted, as moving by record numbers does not.
    int n = 0;
    // With visible rows 0, 2 and 3 and RecordNo 3, the record number is 3.
    for (int p = 0; p <= b->RecordNo && p < currentIndex_->Count(); ++p)
        if (FilterRecord(RowAt(p), false))
            ++n;
    return n;
}

void TnuvCustomMemTable::SetRecNo(int value)
{
    CheckActive();
    int count = currentIndex_->Count();
    int current = GetRecNo();
    // Values outside 1..Count, or equal to the current number, are ignored. MoveBy then steps by
    // the difference.
    if (value <= 0 || value > count || value == current)
        return;
    MoveBy(value - current);
    CursorPosChanged();
}

int TnuvCustomMemTable::GetRecordCount()
{
    CheckActive();
    TnuvCommon::Guard g(Common());
    // The unfiltered count includes pending rows; the filtered count walks only the placed ones.
    if (!IsFiltered())
        return currentIndex_->CountWithPending();
    int n = 0;
    for (int p = 0; p < currentIndex_->Count(); ++p)
        if (FilterRecord(RowAt(p), false))
            ++n;
    return n;
}

bool TnuvCustomMemTable::FindRecord(bool restart, bool goForward)
{
    CheckBrowseMode();
    DoBeforeScroll();
    SetFound(false);
    UpdateCursorPos();
    CursorPosChanged();
    bool found;
    int saved = CurrentPosition();
    if (goForward) {
        if (restart)
            _InternalFirst();
        // forFind makes the filter event apply even when Filtered is off.
        found = _InternalNext(true);
    } else {
        if (restart)
            _InternalLast();
        found = _InternalPrior(true);
    }
    // Only a found row triggers the refetch and the after-scroll event. Otherwise the position is
    // restored, though the before-scroll event has already run.
    if (found) {
        Resync(true);
        SetFound(true);
        DoAfterScroll();
    } else {
        SetCurrentPosition(saved);
    }
    return found;
}

// ---- bookmarks -----------------------------------------------------------------------

void TnuvCustomMemTable::GetBookmarkData(db::TRecordBuffer buffer, std::uint8_t* data)
{
    BookmarkBytes b{};
    std::memcpy(&b, BookmarkSlot(Rec(buffer)), 8);
    // The DataID ties the bookmark to this store's data; BookmarkValid compares it.
    b.DataID = Common().DataID();
    std::memcpy(data, &b, sizeof b);
}

void TnuvCustomMemTable::SetBookmarkData(db::TRecordBuffer buffer, const std::uint8_t* data)
{
    // Only the two identifiers are written back to the slot; the DataID stays in the bookmark.
    std::memcpy(BookmarkSlot(Rec(buffer)), data, 8);
}

db::TBookmarkFlag TnuvCustomMemTable::GetBookmarkFlag(db::TRecordBuffer buffer)
{
    return static_cast<db::TBookmarkFlag>(BookmarkSlot(Rec(buffer))[8]);
}

void TnuvCustomMemTable::SetBookmarkFlag(db::TRecordBuffer buffer, db::TBookmarkFlag flag)
{
    std::uint8_t* slot = BookmarkSlot(Rec(buffer));
    slot[8] = static_cast<std::uint8_t>(flag);
    // For BOF and EOF each identifier reads back as -1, which InternalGotoBookmark ignores.
    if (flag == db::bfEOF || flag == db::bfBOF)
        std::memset(slot, 0xFF, 8); // names no row
}

namespace {
bool ReadBookmark(const db::TBookmark& bookmark, BookmarkBytes& out)
{
    // Only a bookmark of exactly 12 bytes is read.
    if (bookmark.Data().size() != sizeof(BookmarkBytes))
        return false;
    std::memcpy(&out, bookmark.Data().data(), sizeof out);
    return true;
}
} // namespace

bool TnuvCustomMemTable::BookmarkValid(const db::TBookmark& bookmark)
{
    BookmarkBytes b{};
    if (!ReadBookmark(bookmark, b) || !cursorOpen_)
        return false;
    TnuvCommon::Guard g(Common());
    // A bookmark is valid only for the same data and a row still in its slot with the same unique
    // identifier.
    return b.DataID == Common().DataID() && StoredRowOf(b.RecordID, b.UniqueID) != nullptr;
}

int TnuvCustomMemTable::CompareBookmarks(const db::TBookmark& a, const db::TBookmark& b)
{
    if (!BookmarkValid(a) || !BookmarkValid(b))
        return 0;
    BookmarkBytes x{}, y{};
    ReadBookmark(a, x);
    ReadBookmark(b, y);
    TnuvCommon::Guard g(Common());
    TnuvRecord* ra = StoredRowOf(x.RecordID, x.UniqueID);
    TnuvRecord* rb = StoredRowOf(y.RecordID, y.UniqueID);
    int r = 0;
    // Outside the row order, keys are compared first and ties go by position in the index. In the
    // row order, or on a further tie, RecordID decides. The result is always -1, 0 or 1.
    if (!currentIndex_->IsRowOrder()) {
        r = currentIndex_->CompareRecords(currentIndex_->FieldList(), ra, rb, false, false);
        if (r == 0) {
            int pa = currentIndex_->FindRecordNumber(ra), pb = currentIndex_->FindRecordNumber(rb);
            r = pa < pb ? -1 : (pa > pb ? 1 : 0);
        }
    }
    if (r == 0)
        r = ra->RecordID < rb->RecordID ? -1 : (ra->RecordID > rb->RecordID ? 1 : 0);
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void TnuvCustomMemTable::InternalGotoBookmark(const db::TBookmark& bookmark)
{
    BookmarkBytes b{};
    if (!ReadBookmark(bookmark, b))
        throw rtl::EMemTableError("Bookmark -200 not found.");
    // A BOF or EOF bookmark names no row and is ignored.
    if (b.RecordID < 0)
        return;
    TnuvCommon::Guard g(Common());
    // Another DataID, or a row that is gone, ends in "Record not found".
    TnuvRecord* row = b.DataID == Common().DataID() ? StoredRowOf(b.RecordID, b.UniqueID) : nullptr;
    // A bookmark of a row that is gone is refused; the cursor stays.
    if (!row)
        db::DatabaseError("Record not found", this);
    int position = -1;
    currentIndex_->SearchRecord(row, position, false);
    if (position >= 0)
        SetCurrentPosition(position);
}

// ---- field values ------------------------------------------------------------------

namespace {
// Fills a field's slot member by member. A field read fills the caller's slot
// through this and reads its members back one by one: a slot built apart and
// copied whole, then read at once, stalls every field read.
void FillFieldSlot(const db::TField* field, TnuvFieldSlot& s)
{
    s.DataType = field->DataType();
    // A field number of 0 or less marks a calculated field, and only such a field gets a
    // calculated offset.
    s.Calculated = field->FieldNo() <= 0;
    s.FieldNo = field->FieldNo();
    s.CalcOffset = s.Calculated ? field->Offset() : 0;
}
} // namespace

TnuvFieldSlot TnuvCustomMemTable::FieldSlot(const db::TField* field) const
{
    TnuvFieldSlot s;
    FillFieldSlot(field, s);
    return s;
}

TnuvRecord* TnuvCustomMemTable::GetActiveRecord()
{
    // A forced record, as set for reading versions, wins over the state.
    if (forcedActive_)
        return forcedActive_;
    switch (State()) {
    case db::dsBrowse:
    case db::dsEdit:
    case db::dsInsert:
    case db::dsNewValue:
    case db::dsCurValue:
        return Rec(ActiveBuffer());
    case db::dsSetKey:
        return keyRecord_;
    case db::dsCalcFields:
        return Rec(CalcBuffer());
    case db::dsFilter:
        return filteringRecord_;
    case db::dsOldValue: {
        TnuvRecord* b = Rec(ActiveBuffer());
        if (!b || b->RecordID < 0)
            return b;
        TnuvRecord* row = Common().RecordAt(b->RecordID);
        if (!row)
            return b;
        // In old-value state the oldest version in the chain answers: after two versioned edits,
        // the row's value from before the first.
        while (row->OlderVersion)
            row = row->OlderVersion;
        return row;
    }
    default:
        return nullptr;
    }
}

const std::uint8_t* TnuvCustomMemTable::ActiveFieldPlace(db::TField* field, TnuvFieldSlot& slot, TnuvRecord*& record)
{
    FillFieldSlot(field, slot);
    record = ValueHolder(GetActiveRecord(), slot);
    // There is no place when there is no record or the field number lies beyond the store's
    // fields.
    if (!record || slot.FieldNo > Common().FieldCount())
        return nullptr;
    const std::uint8_t* place = Common().GetFieldPointer(record, slot.FieldNo, slot.CalcOffset);
    // place[0] marks whether a value is present; the value starts at place+1.
    return place && place[0] != 0 ? place : nullptr;
}

bool TnuvCustomMemTable::GetFieldData(db::TField* field, void* buffer)
{
    if (!cursorOpen_)
        return false;
    TnuvCommon::ReadGuard g(Common());
    TnuvFieldSlot slot;
    TnuvRecord* record = nullptr;
    const std::uint8_t* place = ActiveFieldPlace(field, slot, record);
    if (!place)
        return false;
    // A null buffer only asks whether the field has a value.
    if (!buffer)
        return true;
    int index = slot.FieldNo - 1;
    if (slot.Calculated || !Common().IsVarLength(index)) {
        // Fixed and calculated values are copied as DataSize bytes from after the marker.
        std::memcpy(buffer, place + 1, std::size_t(field->DataSize()));
        return true;
    }
    // A blob is reported present, but its bytes are not copied here.
    if (db::IsBlobType(slot.DataType))
        return true;
    // The value is copied from its block; only a table that unpacks values
    // with its own handler needs the scratch.
    std::vector<std::uint8_t> scratch;
    int valueSize = 0;
    const std::uint8_t* value = VarLengthValue(Common(), record, slot, scratch, valueSize);
    const std::size_t size = std::size_t(field->DataSize());
    const std::size_t copied = value ? std::min(size, std::size_t(valueSize)) : 0;
    if (copied)
        std::memcpy(buffer, value, copied);
    // A 5-byte value in a 20-byte field copies 5 bytes and zeroes the other 15.
    std::memset(static_cast<std::uint8_t*>(buffer) + copied, 0, size - copied);
    return true;
}

bool TnuvCustomMemTable::GetFieldView(db::TField* field, std::string_view& bytes)
{
    // Another table sharing the rows could change a value behind the view:
    // where the store has room for more tables, texts are read as copies.
    if (!cursorOpen_ || field->DataType() != db::ftString || !Common().HoldsOneTable())
        return false;
    TnuvFieldSlot slot;
    TnuvRecord* record = nullptr;
    const std::uint8_t* place = ActiveFieldPlace(field, slot, record);
    if (!place) {
        // A field without a value gives an empty view, still returning true.
        bytes = {};
        return true;
    }
    const int index = slot.FieldNo - 1;
    const std::size_t size = std::size_t(field->DataSize());
    const std::uint8_t* value = place + 1;
    std::size_t valueSize = size;
    if (!slot.Calculated && Common().IsVarLength(index)) {
        // A value its own handler unpacks lives only in a scratch copy: read it through GetFieldData.
        if (UnpacksWithHandler(Common(), index))
            return false;
        std::vector<std::uint8_t> none;
        int n = 0;
        value = VarLengthValue(Common(), record, slot, none, n);
        // A variable-length value is cut to at most DataSize bytes.
        valueSize = value ? std::min(size, std::size_t(n)) : 0;
    }
    // As in the stored form, the text ends at its first zero byte.
    const char* text = reinterpret_cast<const char*>(value);
    const void* end = valueSize ? std::memchr(text, 0, valueSize) : nullptr;
    // The bytes "ab" followed by a zero give a view of length 2; with no zero, the whole length is
    // used.
    bytes = std::string_view(text, end ? std::size_t(static_cast<const char*>(end) - text) : valueSize);
    return true;
}

void TnuvCustomMemTable::WriteFieldBytes(TnuvRecord* record, db::TField* field, const void* bytes)
{
    TnuvFieldSlot slot = FieldSlot(field);
    // A data field write first gives a viewing buffer its own values, so the write lands in the
    // buffer's bytes.
    if (!slot.Calculated)
        CopyViewedRow(record);
    std::uint8_t* place = Common().PlaceToWrite(record, slot.FieldNo, slot.CalcOffset);
    if (!place)
        return;
    int index = slot.FieldNo - 1;
    bool varLength = !slot.Calculated && Common().IsVarLength(index);
    if (varLength) {
        // The old block is released first, so a null value leaves the field cleared.
        ClearVarSlot(place);
        if (!bytes)
            return;
        int size = Common().FieldStorageSize(index);
        const auto* data = static_cast<const std::uint8_t*>(bytes);
        std::vector<std::uint8_t> packed;
        // A compressed field uses the table's own handler when set, and otherwise the store's
        // built-in compression.
        if (Common().IsCompressed(index) && OnCompressField) {
            packed = OnCompressField(*this, index, data, size);
            data = packed.data();
            size = int(packed.size());
        } else if (Common().IsCompressed(index)) {
            data = TnuvCommon::CompressFieldBuffer(slot.DataType, data, size);
        }
        SetVarSlotBlock(place, MakeValueBlock(data, std::uint32_t(size)));
        place[0] = FieldHasValue;
        return;
    }
    if (!bytes) {
        // A null fixed value clears only the marker; the old bytes stay.
        place[0] = 0;
        return;
    }
    place[0] = FieldHasValue;
    std::memcpy(place + 1, bytes, std::size_t(field->DataSize()));
}

void TnuvCustomMemTable::SetFieldData(db::TField* field, const void* buffer)
{
    if (!cursorOpen_)
        return;
    TnuvCommon::Guard g(Common());
    db::TDataSetState s = State();
    // Outside loading, only edit, insert, key, calculation, filter and new-value states may write.
    if (!loadingRecords_ && s != db::dsEdit && s != db::dsInsert && s != db::dsSetKey && s != db::dsCalcFields && s != db::dsFilter &&
        s != db::dsNewValue)
        db::DatabaseError("Dataset is not in edit mode.", this);
    TnuvRecord* record = GetActiveRecord();
    if (!record)
        return;
    // ignoreReadOnly_ bypasses both checks. Key entry may write a read-only field, but not into a
    // read-only table.
    if (!ignoreReadOnly_ && (readOnly_ || (field->ReadOnly() && s != db::dsSetKey)))
        db::DatabaseError("Field " + field->DisplayName() + " is read only", this);
    // A value the field's check refuses leaves the record as it was.
    field->Validate(buffer);
    WriteFieldBytes(record, field, buffer);
    // Only data fields set a modified flag, at the 0-based field index.
    if (field->FieldKind() == db::fkData && field->FieldNo() > 0)
        Common().SetModifiedFlag(field->FieldNo() - 1, true);
    // No change event is raised while loading, or in calculation, filter or new-value state.
    if (!loadingRecords_ && s != db::dsCalcFields && s != db::dsFilter && s != db::dsNewValue)
        DataEvent(db::deFieldChange, reinterpret_cast<std::intptr_t>(field));
}

void TnuvCustomMemTable::CalculateRowFields(TnuvRecord* row)
{
    // The step is skipped when there is no calculated area and no handler.
    if (CalcFieldsSize() == 0 && !OnCalcFields)
        return;
    // The row's calculated area is cleared, then recomputed in the row itself.
    ClearCalcFields(Buf(row));
    GetCalcFields(Buf(row));
}

} // namespace memtable
