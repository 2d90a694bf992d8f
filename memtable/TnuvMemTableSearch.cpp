// Finding rows of a memory table: field lists from text, search values written
// into records, Locate and Lookup, key searches and ranges on the current index.
#include "memtable/TnuvCustomMemTable.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/Field.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"

#include <cstring>

namespace memtable {

namespace {

// Parses field-name text into field lists that carry per-field compare options, writes search
// values into store records, and passes a list plus a key record to an index search. Locate and
// Lookup use a scratch record that lives for one call. Key searches and ranges instead keep three
// persistent key buffers: slot 0 for SetKey, EditKey, FindKey and FindNearest, and slots 1 and 2
// for the range start and end. FillKeyFields and InRange read indexFieldList_, which SearchKey,
// FillKeyAndSearch, EditRangeRecord and SetRange refresh from the current index.
bool CanIndex(db::TFieldType t)
{
    // Returns true only for these types; BuildFieldList raises a database error for a field of any
    // other type.
    switch (t) {
    case db::ftString: case db::ftSmallint: case db::ftInteger: case db::ftWord: case db::ftBoolean:
    case db::ftFloat: case db::ftCurrency: case db::ftBCD: case db::ftDate: case db::ftTime:
    case db::ftDateTime: case db::ftAutoInc:
        return true;
    default:
        return false;
    }
}

TnuvMemTableCompareOptions OptionLetters(const std::string& letters)
{
    TnuvMemTableCompareOptions o = 0;
    for (char c : letters) {
        // OR with 0x20 folds ASCII upper case to lower, so "D" and "d" both set descending;
        // unknown letters are skipped, so "dx" gives mtcoDescending only.
        switch (c | 0x20) {
        case 'd': o |= mtcoDescending; break;
        case 'c': o |= mtcoCaseInsensitive; break;
        case 'p': o |= mtcoPartialKey; break;
        case 'n': o |= mtcoIgnoreNullKey; break;
        case 'l': o |= mtcoIgnoreLocale; break;
        default: break;
        }
    }
    return o;
}

} // namespace

// ---- field lists ---------------------------------------------------------------------------

void TnuvCustomMemTable::BuildFieldList(TnuvFieldList& list, const std::string& text)
{
    // Delegates with this table as the data set, so names resolve against its own fields.
    BuildFieldList(*this, list, text);
}

void TnuvCustomMemTable::BuildFieldList(db::TDataSet& dataSet, TnuvFieldList& list, const std::string& text)
{
    // The list is emptied first, so the result holds only the fields named in this text.
    list.Clear();
    for (const std::string& item : db::SplitFieldNames(text)) {
        std::string name = item;
        TnuvMemTableCompareOptions options = 0;
        // An item "Name:dc" becomes field Name with mtcoDescending | mtcoCaseInsensitive; only the
        // part before a colon is trimmed, and an item without a colon is used as the name
        // unchanged.
        if (auto colon = item.find(':'); colon != std::string::npos) {
            name = rtl::Trim(std::string_view(item).substr(0, colon));
            options = OptionLetters(item.substr(colon + 1));
        }
        db::TField* field = dataSet.FieldByName(name).Get();
        if (!CanIndex(field->DataType()))
            db::DatabaseError("Can't index on field " + field->DisplayName(), &dataSet);
        list.Add(field, options);
        // recalcOnIndex_ is only set here, never cleared, so one calculated field in any list
        // built through this table leaves it true.
        if (field->Calculated())
            recalcOnIndex_ = true;
    }
}

// Sets the option bits on each entry whose field name appears in text and clears those same bits
// on every other entry; bits outside options are kept. With options = mtcoDescending and text
// naming only A, A becomes descending and all other fields lose that bit.
void TnuvCustomMemTable::SetFieldListOptions(TnuvFieldList& list, TnuvMemTableCompareOptions options,
                                             const std::string& text)
{
    std::vector<std::string> names = db::SplitFieldNames(text);
    for (int i = 0; i < list.GetCount(); ++i) {
        bool named = false;
        for (const std::string& n : names)
            named = named || n == list.Get(i)->FieldName();
        list.PutVal(i, named ? (list.GetVal(i) | options) : (list.GetVal(i) & ~options));
    }
}

// Exact, case-sensitive match on FieldName; returns the first hit, or nullptr when no field
// matches.
db::TField* TnuvCustomMemTable::FindFieldInList(const TnuvFieldList& list, const std::string& name) const
{
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.Get(i)->FieldName() == name)
            return list.Get(i);
    return nullptr;
}

// ---- search values -------------------------------------------------------------------------

void TnuvCustomMemTable::PopulateRecord(TnuvRecord* record, const std::string& fields, const db::Variant& values)
{
    TnuvFieldList list;
    BuildFieldList(list, fields);
    if (values.ArrayDimCount() > 1)
        throw rtl::EMemTableError("Values variant array has invalid dimension count");
    // A non-array value serves the single field. An array supplies item i to field i, and surplus
    // items are ignored, so 3 items for 2 fields uses the first 2.
    bool array = values.Type() == db::varArray;
    if (!array && list.GetCount() > 1)
        throw rtl::EMemTableError("More fields than values");
    if (list.GetCount() == 0)
        throw rtl::EMemTableError("There must be at least one field");
    // The item count is taken as high bound + 1, and items are read from index 0.
    if (array && values.ArrayHighBound() + 1 < list.GetCount())
        throw rtl::EMemTableError("More fields than values");
    for (int i = 0; i < list.GetCount(); ++i)
        PopulateField(record, list.Get(i), array ? values.ArrayItem(i) : values);
}

void TnuvCustomMemTable::PopulateField(TnuvRecord* record, db::TField* field, const db::Variant& value)
{
    // The guard covers the whole write, including WriteFieldBytes and the modified flag.
    TnuvCommon::Guard g(Common());
    TnuvFieldSlot slot = FieldSlot(field);
    std::uint8_t* place = Common().PlaceToWrite(record, slot.FieldNo, slot.CalcOffset);
    // A null place means this record has no writable slot for the field, and the call does
    // nothing.
    if (!place)
        return;
    // Null or empty clears the value: WriteFieldBytes gets nullptr, then for fixed-length slots
    // the DataSize bytes after place[0] are zeroed.
    if (value.IsNullOrEmpty()) {
        WriteFieldBytes(record, field, nullptr);
        if (slot.Calculated || !Common().IsVarLength(slot.FieldNo - 1))
            std::memset(place + 1, 0, std::size_t(field->DataSize()));
        return;
    }
    // The buffer is at least 8 bytes and zero-filled, so the 2-, 4- and 8-byte copies below fit
    // even when DataSize is smaller, and short strings end in zeros.
    std::vector<std::uint8_t> bytes(std::size_t(std::max(field->DataSize(), 8)), 0);
    void* out = bytes.data();
    const rtl::FormatSettings& fs = FormatSettings();
    switch (field->DataType()) {
    case db::ftString: {
        // The text is converted to Windows-1252, cut at the first NUL, then truncated to the
        // field's Size; a 12-character value for a field of Size 10 keeps 10 bytes.
        std::string text = rtl::Utf8ToCp1252(value.AsString(fs));
        if (const auto nul = text.find('\0'); nul != std::string::npos)
            text.resize(nul);
        text.resize(std::min<std::size_t>(text.size(), std::size_t(field->Size())));
        std::memcpy(out, text.data(), text.size());
        break;
    }
    case db::ftSmallint:
    case db::ftWord: {
        // Word shares the 16-bit signed write, so an integer outside that range keeps only its low
        // 16 bits.
        auto v = static_cast<std::int16_t>(value.AsInteger(fs));
        std::memcpy(out, &v, 2);
        break;
    }
    case db::ftInteger:
    case db::ftAutoInc: {
        std::int32_t v = value.AsInteger(fs);
        std::memcpy(out, &v, 4);
        break;
    }
    case db::ftBoolean: {
        // Booleans are stored as a 16-bit 0 or 1.
        std::int16_t v = value.AsBoolean() ? 1 : 0;
        std::memcpy(out, &v, 2);
        break;
    }
    case db::ftFloat:
    case db::ftCurrency: {
        // Currency is written as the same 8-byte double as Float.
        double v = value.AsFloat(fs);
        std::memcpy(out, &v, 8);
        break;
    }
    case db::ftDate:
    case db::ftTime:
    case db::ftDateTime:
        db::TDateTimeField::ToNative(field->DataType(), value.AsDateTime(fs), out);
        break;
    default:
        // Other types are marked as having a value and keep their bytes.
        if (slot.Calculated || !Common().IsVarLength(slot.FieldNo - 1)) {
            place[0] = FieldHasValue;
            return;
        }
        break;
    }
    // Reached for the converted types above and for var-length slots of other types; in the latter
    // case the all-zero buffer is written.
    WriteFieldBytes(record, field, out);
    // Only stored data fields with a positive field number are flagged as modified; calculated and
    // lookup fields are not.
    if (field->FieldKind() == db::fkData && field->FieldNo() > 0)
        Common().SetModifiedFlag(field->FieldNo() - 1, true);
}

void TnuvCustomMemTable::PopulateVarLength(TnuvRecord* record, db::TField* field, int size, const void* bytes)
{
    // Ignores fields without a positive field number and fields whose slot isn't var-length.
    if (field->FieldNo() <= 0 || !Common().IsVarLength(field->FieldNo() - 1))
        return;
    std::uint8_t* place = Common().GetFieldPointer(record, field->FieldNo());
    if (!place)
        return;
    // The old block is cleared first, so a size of zero or less leaves the slot empty without the
    // has-value flag.
    ClearVarSlot(place);
    if (size > 0) {
        SetVarSlotBlock(place, MakeValueBlock(bytes, std::uint32_t(size)));
        place[0] = FieldHasValue;
    }
}

// A null pointer gets a newly allocated record, whatever clear says. Otherwise clear frees
// var-length data and blanks the record, while false keeps the old values for EditKey and the
// EditRange methods to amend.
void TnuvCustomMemTable::MakeKeyRecord(TnuvRecord*& record, bool clear)
{
    if (!record) {
        record = Common()._InternalAllocRecord();
        return;
    }
    if (clear) {
        Common()._InternalFreeRecordVarLengths(record);
        Common()._InternalClearRecord(record);
    }
}

// ---- Locate and Lookup -------------------------------------------------------------------

namespace {
// A store record for search values, given back when the search ends.
class ScratchRecord {
public:
    // Allocation in the constructor and release in the destructor give the record back even when
    // PopulateRecord or the search throws.
    explicit ScratchRecord(TnuvCommon& s) : s_(s), r_(s._InternalAllocRecord()) {}
    ~ScratchRecord() { s_._InternalFreeRecord(r_, true, false); }
    TnuvRecord* get() const { return r_; }
private:
    TnuvCommon& s_;
    TnuvRecord* r_;
};
} // namespace

int TnuvCustomMemTable::LocateRecord(const std::string& keyFields, const db::Variant& keyValues,
                                     db::TLocateOptions options)
{
    // Checked before CheckBrowseMode and CursorPosChanged, so a bad array fails before cursor
    // state is touched.
    if (keyValues.ArrayDimCount() > 1)
        throw rtl::EMemTableError("Values variant array has invalid dimension count");
    CheckBrowseMode();
    CursorPosChanged();
    TnuvFieldList list;
    BuildFieldList(list, keyFields);
    // Locate options are ORed onto the letters from the field text, so they can add
    // case-insensitive or partial matching but never remove it.
    for (int i = 0; i < list.GetCount(); ++i) {
        TnuvMemTableCompareOptions o = list.GetVal(i);
        if (options.Contains(db::loCaseInsensitive))
            o |= mtcoCaseInsensitive;
        if (options.Contains(db::loPartialKey))
            o |= mtcoPartialKey;
        list.PutVal(i, o);
    }
    TnuvCommon::Guard g(Common());
    ScratchRecord key(Common());
    // PopulateRecord parses keyFields again into its own list; the option-adjusted list above is
    // the one passed to Search.
    PopulateRecord(key.get(), keyFields, keyValues);
    int position = -1;
    bool found = false;
    GetIndexes().Search(list, key.get(), false, true, position, found);
    return found ? position : -1;
}

bool TnuvCustomMemTable::Locate(const std::string& keyFields, const db::Variant& keyValues,
                                db::TLocateOptions options)
{
    CheckActive();
    // DoBeforeScroll runs even when nothing is found, while Resync and DoAfterScroll run only on a
    // hit.
    DoBeforeScroll();
    int position = LocateRecord(keyFields, keyValues, options);
    SetFound(position >= 0);
    if (position < 0)
        return false;
    SetCurrentPosition(position);
    Resync(true);
    DoAfterScroll();
    return true;
}

db::Variant TnuvCustomMemTable::Lookup(const std::string& keyFields, const db::Variant& keyValues,
                                       const std::string& resultFields)
{
    CheckActive();
    // No locate options are passed, so only letters in keyFields affect matching, and the cursor
    // does not scroll.
    int position = LocateRecord(keyFields, keyValues, {});
    SetFound(position >= 0);
    if (position < 0)
        return db::Variant::Null();
    TnuvCommon::Guard g(Common());
    ScratchRecord row(Common());
    // currentPosition_ is saved around ViewRowInBuffer and restored, so the lookup leaves the
    // cursor position unchanged.
    int saved = currentPosition_;
    ViewRowInBuffer(position, row.get());
    currentPosition_ = saved;
    GetCalcFields(Buf(row.get()));
    // Declared after row, so it ends before the scratch row is freed; FieldValues is evaluated
    // while both are alive.
    const ForcedActiveScope forced(*this, row.get());
    return FieldValues(resultFields);
}

bool TnuvCustomMemTable::OrderedOn(const std::string& fieldName)
{
    TnuvIndex* index = CurrentIndex();
    // True only for an active, unfiltered table with no range, whose current index is up to date,
    // not row order, and on exactly one field, that field being fieldName.
    if (!Active() || !index || index->IsRowOrder() || !index->UpToDate() || rangeActive_ || IsFiltered())
        return false;
    const TnuvFieldList& fields = index->FieldList();
    return fields.GetCount() == 1 && fields.Get(0) == FindField(fieldName).Get();
}

// ---- key searches ----------------------------------------------------------------------------

void TnuvCustomMemTable::RefreshIndexFieldList() { currentIndex_->FieldList().AssignTo(indexFieldList_); }

void TnuvCustomMemTable::SetKey()
{
    CheckBrowseMode();
    MakeKeyRecord(keyBuffers_[0], true);
    keyRecord_ = keyBuffers_[0];
    SetState(db::dsSetKey);
    DataEvent(db::deDataSetChange);
}

void TnuvCustomMemTable::EditKey()
{
    CheckBrowseMode();
    MakeKeyRecord(keyBuffers_[0], false);
    keyRecord_ = keyBuffers_[0];
    SetState(db::dsSetKey);
    DataEvent(db::deDataSetChange);
}

namespace {
// The leading fields of a list that the key record gives values for.
TnuvFieldList LeadingKeyFields(TnuvCommon& store, TnuvTableCore& table, TnuvFieldList& list, TnuvRecord* key)
{
    TnuvFieldList out;
    for (int i = 0; i < list.GetCount(); ++i) {
        TnuvFieldSlot slot = table.FieldSlot(list.Get(i));
        const std::uint8_t* place = store.GetFieldPointer(key, slot.FieldNo, slot.CalcOffset);
        // Stops at the first field without a value, that is a zero flag byte, so values for fields
        // 1 and 3 but not 2 give a search on field 1 only.
        if (!place || place[0] == 0)
            break;
        out.Add(list.Get(i), list.GetVal(i));
    }
    return out;
}
} // namespace

bool TnuvCustomMemTable::GotoKey()
{
    return SearchKey(false);
}

bool TnuvCustomMemTable::SearchKey(bool nearest)
{
    CheckBrowseMode();
    // Returns false without calling SetFound when no key buffer has been made yet.
    if (!keyBuffers_[0])
        return false;
    CursorPosChanged();
    RefreshIndexFieldList();
    bool found = false;
    {
        // Controls stay disabled and the store stays guarded only inside this block; SetFound runs
        // after both end.
        const ControlsDisabledScope quiet(*this);
        TnuvCommon::Guard g(Common());
        TnuvFieldList list = LeadingKeyFields(Common(), *this, indexFieldList_, keyBuffers_[0]);
        int position = -1;
        // A key with no leading values, or a row-order index, leaves found false.
        if (list.GetCount() > 0 && !currentIndex_->IsRowOrder()) {
            currentIndex_->Search(&list, keyBuffers_[0], nearest, true, position, found);
            // With nearest, any in-bounds position counts as found; a key past every row gives
            // position Count(), which fails the bound and reports not found.
            if (nearest && position >= 0 && position < currentIndex_->Count())
                found = true;
            if (found && position >= 0) {
                SetCurrentPosition(position);
                Resync(true);
            } else {
                found = false;
            }
        }
    }
    SetFound(found);
    return found;
}

bool TnuvCustomMemTable::FindKey(const db::Variant& values)
{
    CheckBrowseMode();
    // Only FindKey rejects an empty indexFieldNames_; FindNearest goes straight to the search.
    if (indexFieldNames_.empty())
        throw rtl::EMemTableError("There must be at least one field");
    return FillKeyAndSearch(values, false);
}

bool TnuvCustomMemTable::FindNearest(const db::Variant& values)
{
    CheckBrowseMode();
    return FillKeyAndSearch(values, true);
}

void TnuvCustomMemTable::FillKeyFields(TnuvRecord* record, const db::Variant& values)
{
    if (values.ArrayDimCount() > 1)
        throw rtl::EMemTableError("Values variant array has invalid dimension count");
    bool array = values.Type() == db::varArray;
    int given = array ? values.ArrayHighBound() + 1 : 1;
    // Surplus values are ignored, and fewer values fill only the leading fields: 1 value for a
    // 3-field index sets field 1, giving a partial key.
    int n = std::min(given, indexFieldList_.GetCount());
    for (int i = 0; i < n; ++i)
        PopulateField(record, indexFieldList_.Get(i), array ? values.ArrayItem(i) : values);
}

bool TnuvCustomMemTable::FillKeyAndSearch(const db::Variant& values, bool nearest)
{
    RefreshIndexFieldList();
    // The key buffer is cleared before filling, so values left by an earlier SetKey don't join
    // this search.
    MakeKeyRecord(keyBuffers_[0], true);
    FillKeyFields(keyBuffers_[0], values);
    return SearchKey(nearest);
}

// ---- ranges ------------------------------------------------------------------------------------

void TnuvCustomMemTable::SetRangeStart() { EditRangeRecord(1, true); }
void TnuvCustomMemTable::SetRangeEnd() { EditRangeRecord(2, true); }
void TnuvCustomMemTable::EditRangeStart() { EditRangeRecord(1, false); }
void TnuvCustomMemTable::EditRangeEnd() { EditRangeRecord(2, false); }

// which is 1 for the range start buffer and 2 for the range end buffer.
void TnuvCustomMemTable::EditRangeRecord(int which, bool clear)
{
    CheckBrowseMode();
    RefreshIndexFieldList();
    MakeKeyRecord(keyBuffers_[which], clear);
    keyRecord_ = keyBuffers_[which];
    SetState(db::dsSetKey);
    DataEvent(db::deDataSetChange);
}

void TnuvCustomMemTable::ApplyRange()
{
    CheckBrowseMode();
    // The range is active only when both start and end buffers exist, even if one was never given
    // values.
    rangeActive_ = keyBuffers_[1] && keyBuffers_[2];
    First();
}

void TnuvCustomMemTable::SetRange(const db::Variant& startValues, const db::Variant& endValues)
{
    CheckBrowseMode();
    RefreshIndexFieldList();
    MakeKeyRecord(keyBuffers_[1], true);
    MakeKeyRecord(keyBuffers_[2], true);
    FillKeyFields(keyBuffers_[1], startValues);
    FillKeyFields(keyBuffers_[2], endValues);
    ApplyRange();
}

void TnuvCustomMemTable::CancelRange()
{
    if (!rangeActive_)
        return;
    // The current record's ID is read before the range is dropped, so the cursor can find the same
    // row in the full index; if the ID is missing or not found, First is used.
    TnuvRecord* b = Rec(ActiveBuffer());
    std::int32_t id = b ? b->RecordID : -1;
    rangeActive_ = false;
    if (!TDataSet::Active())
        return;
    int position = -1;
    if (id >= 0)
        currentIndex_->SearchRecordID(id, position);
    if (position < 0) {
        First();
        return;
    }
    SetCurrentPosition(position);
    Resync(false);
}

bool TnuvCustomMemTable::InRange(TnuvRecord* row)
{
    // Each field on its own: a null bound matches every value.
    TnuvCommon& s = Common();
    // A row is in range when compare(start, row) <= 0 and compare(end, row) >= 0, so start 10 and
    // end 20 accept 10 through 20 inclusive.
    if (s._InternalCompareRecords(indexFieldList_, 0, keyBuffers_[1], row, true, false, TnuvCompareHow::chBreakGT) > 0)
        return false;
    return s._InternalCompareRecords(indexFieldList_, 0, keyBuffers_[2], row, true, false,
                                     TnuvCompareHow::chBreakLT) >= 0;
}

} // namespace memtable
