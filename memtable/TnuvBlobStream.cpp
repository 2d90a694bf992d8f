// Blob streams of the memory tables: reading a value block into memory and
// writing it back into the edit buffer when the stream is freed.
#include "memtable/TnuvBlobStream.h"

#include "memtable/TnuvCustomMemTable.h"
#include "platform/db/BlobField.h"
#include "platform/db/DatabaseError.h"
#include "platform/rtl/Exceptions.h"

namespace memtable {

// Opens a memory table's blob field as a memory stream. The constructor checks that the field may
// be written and picks the record to work on: the edit buffer, or the stored row that a browsed
// buffer views. It then either empties the value (write mode) or loads the value's bytes, through
// OnDecompressBlobStream when that is set. Write marks the stream modified, except while the
// stream is loading itself. When a modified stream is freed, the destructor stores its bytes as a
// new value block (through OnCompressBlobStream when set) and signals a field change.
TnuvBlobStream::TnuvBlobStream(db::TField* field, db::TBlobStreamMode mode)
    : field_(field), mode_(mode), table_(dynamic_cast<TnuvCustomMemTable*>(field->DataSet()))
{
    // The field's data set must be a memory table, checked before table_ is used at all.
    if (!table_)
        throw rtl::EInvalidCast("Invalid class typecast");
    TnuvCommon::Guard g(table_->Common());
    // A read never checks read-only or edit state, and neither does a table set to IgnoreReadOnly.
    if (mode != db::bmRead && !table_->IgnoreReadOnly()) {
        if (field->ReadOnly())
            db::DatabaseError("Field " + field->DisplayName() + " is read only", table_);
        if (table_->State() != db::dsEdit && table_->State() != db::dsInsert)
            db::DatabaseError("Dataset is not in edit mode.", table_);
    }
    work_ = table_->GetActiveRecord();
    // Reading a browsed row reads the row itself; writing needs the buffer's own values.
    if (work_ && work_->ViewsStoredRow()) {
        if (mode == db::bmRead)
            work_ = table_->StoredRowOf(work_->RecordID, work_->UniqueRecordID);
        else
            table_->CopyViewedRow(work_);
    }
    // The stored row is kept so that a buffer whose slot carries a marker but no block of its own
    // can still read the stored value.
    if (work_ && work_->RecordID >= 0)
        storedRow_ = table_->Common().RecordAt(work_->RecordID);
    if (mode == db::bmWrite)
        Truncate();
    else
        ReadBlobData();
}

TnuvBlobStream::~TnuvBlobStream()
{
    // A bmWrite stream reaches here modified even when nothing was written, since the
    // constructor's Truncate sets the flag; the value is then written back empty.
    if (!modified_)
        return;
    // Errors from the write-back go to the table's InternalHandleException instead of leaving the
    // destructor.
    try {
        WriteBlobData();
        if (auto* blob = dynamic_cast<db::TBlobField*>(field_))
            blob->SetModified(true);
        table_->DataEvent(db::deFieldChange, reinterpret_cast<std::intptr_t>(field_));
    } catch (...) {
        table_->InternalHandleException();
    }
}

std::uint8_t* TnuvBlobStream::Place() const
{
    // Null when there is no record or the field has no positive number, so reads and writes then
    // do nothing.
    return work_ && field_->FieldNo() > 0 ? table_->Common().GetFieldPointer(work_, field_->FieldNo()) : nullptr;
}

std::int64_t TnuvBlobStream::Write(const void* buffer, std::int64_t count)
{
    std::int64_t n = TMemoryStream::Write(buffer, count);
    // The flag is skipped while ReadBlobData fills the stream, so loading the old value never
    // counts as a change.
    if (mode_ != db::bmRead && !reading_)
        modified_ = true;
    return n;
}

void TnuvBlobStream::Truncate()
{
    Clear();
    if (std::uint8_t* place = Place()) {
        ClearVarSlot(place);
    }
    modified_ = true;
}

void TnuvBlobStream::ReadBlobData()
{
    std::uint8_t* place = Place();
    if (!place)
        return;
    TnuvValueBlock* block = VarSlotBlock(place);
    // The buffer's slot says a value exists but holds no block of its own: the block is taken from
    // the stored row.
    if (!block && place[0] != 0 && storedRow_)
        block = VarSlotBlock(table_->Common().GetFieldPointer(storedRow_, field_->FieldNo()));
    if (!block)
        return;
    std::uint32_t length = ValueBlockLength(block);
    reading_ = true;
    try {
        if (table_->OnDecompressBlobStream) {
            rtl::TMemoryStream compressed;
            compressed.WriteBuffer(ValueBlockBytes(block), length);
            compressed.SetPosition(0);
            table_->OnDecompressBlobStream(*table_, compressed, *this);
        } else {
            TMemoryStream::Write(ValueBlockBytes(block), length);
        }
    } catch (...) {
        // The flag is reset on a failing decompression too, so later writes still count as
        // changes.
        reading_ = false;
        throw;
    }
    reading_ = false;
    // Rewound so the caller reads from the first byte.
    SetPosition(0);
}

void TnuvBlobStream::WriteBlobData()
{
    std::uint8_t* place = Place();
    if (!place)
        return;
    // The old value goes first; an empty result leaves the slot cleared, which reads as null.
    ClearVarSlot(place);
    rtl::TMemoryStream compressed;
    rtl::TMemoryStream* kept = this;
    if (table_->OnCompressBlobStream) {
        // Rewound so the compression handler sees the whole content, whatever the last write left
        // as position.
        SetPosition(0);
        table_->OnCompressBlobStream(*table_, *this, compressed);
        kept = &compressed;
    }
    if (kept->Size() > 0) {
        SetVarSlotBlock(place, MakeValueBlock(kept->Memory(), std::uint32_t(kept->Size())));
        place[0] = FieldHasValue;
    }
}

std::unique_ptr<rtl::TStream> TnuvCustomMemTable::CreateBlobStream(db::TField* field, db::TBlobStreamMode mode)
{
    if (!dynamic_cast<db::TBlobField*>(field))
        throw rtl::EInvalidCast("Invalid class typecast");
    return std::make_unique<TnuvBlobStream>(field, mode);
}

} // namespace memtable
