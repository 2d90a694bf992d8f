// Reading every row of a data set in order: straight from a memory table's
// current index where nothing watches its rows, else with First and Next.
#include "memtable/TnuvRowWalk.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvCustomMemTable.h"
#include "memtable/TnuvIndex.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"
#include "platform/db/StringField.h"
#include "platform/rtl/Cp1252.h"

#include <cstring>
#include <typeinfo>
#include <utility>
#include <vector>

namespace memtable {

// Rows are read from the store only when the table is active and browsing, has no filter, no
// scroll events, no calculated handler or area, and has a current index. Every field must also be
// a data field.
bool TnuvRowWalk::CanReadStore(TnuvCustomMemTable& t)
{
    // The cursor's walk would show every row of the current index, and its
    // fields would read the stored row: the same values.
    if (!t.Active() || t.State() != db::dsBrowse || t.IsFiltered() || t.BeforeScroll || t.AfterScroll ||
        t.OnCalcFields || t.CalcFieldsSize() > 0 || !t.CurrentIndex())
        return false;
    for (int i = 0; i < t.Fields().Count(); ++i)
        if (t.Fields()[i]->FieldKind() != db::fkData)
            return false;
    return true;
}

// For other data sets, or tables that fail CanReadStore, table_ stays null and Next walks with
// First and Next. previous_ keeps the forced active record so it can be restored.
TnuvRowWalk::TnuvRowWalk(db::TDataSet& data) : data_(data)
{
    auto* table = dynamic_cast<TnuvCustomMemTable*>(&data);
    if (table && CanReadStore(*table)) {
        table_ = table;
        store_ = &table_->Common();
        previous_ = table_->ForcedActiveRecord();
    }
}

// Restores the forced record also when the walk ends early.
TnuvRowWalk::~TnuvRowWalk()
{
    if (table_)
        table_->SetForcedActiveRecord(previous_);
}

bool TnuvRowWalk::Next()
{
    if (!table_) {
        // std::exchange returns the old flag, so the first call goes to First and every later one
        // to Next.
        if (std::exchange(started_, true))
            data_.Next();
        else
            data_.First();
        return !data_.Eof();
    }
    // The index's rows, taken once: nothing joins them during the walk.
    if (!rows_)
        rows_ = &table_->CurrentIndex()->References();
    const TnuvRowRefs& rows = *rows_;
    // At the end the row is cleared and the forced record restored. The destructor restores it
    // again to the same value.
    if (next_ >= rows.size()) {
        row_ = nullptr;
        rowData_ = nullptr;
        table_->SetForcedActiveRecord(previous_);
        return false;
    }
    // Reading row 10 asks memory for row 16.
    if (next_ + PrefetchAhead < rows.size())
        PrefetchRow(rows[next_ + PrefetchAhead]);
    row_ = rows[next_++];
    rowData_ = row_->Data();
    // Packing is taken per row because rows differ; packed places are read through PackedPlace.
    packed_ = (row_->Flags & RecordPlacesElsewhere) != 0;
    // Forcing the active record makes the field's own getters, the fallback path, read this row.
    table_->SetForcedActiveRecord(row_);
    return true;
}

bool TnuvRowWalk::ReadsStoredPlace(const db::TField& field, Read read)
{
    // typeid needs the exact class, so derived field classes fall back to field reads. Integer and
    // Text also require the plain data type.
    const std::type_info& type = typeid(field);
    switch (read) {
    case Read::Float: return type == typeid(db::TFloatField);
    case Read::DateTime:
        return type == typeid(db::TDateTimeField) || type == typeid(db::TDateField) || type == typeid(db::TTimeField);
    case Read::Integer: return type == typeid(db::TIntegerField) && field.DataType() == db::ftInteger;
    case Read::Text: return type == typeid(db::TStringField) && field.DataType() == db::ftString;
    }
    return false;
}

// The column is kept with offset -1 when the field is of another data set, the store is shared,
// the type is not read directly, or FixedFieldPointer finds no place in this row. For that offset
// the result is null.
const std::uint8_t* TnuvRowWalk::NewColumn(const db::TField& field, Read read) const
{
    // A store other tables share is read under its lock, through the field.
    int offset = -1;
    if (field.DataSet() == table_ && table_->Common().HoldsOneTable() && ReadsStoredPlace(field, read))
        if (table_->Common().FixedFieldPointer(row_, field))
            offset = table_->Common().FieldOffset(field.FieldNo() - 1);
    columns_.push_back({&field, read, offset, field.FieldNo() - 1, {}});
    return offset < 0 ? nullptr : packed_ ? PackedPlace(columns_.back()) : rowData_ + offset;
}

double TnuvRowWalk::Float(const db::TField& field) const
{
    const std::uint8_t* place = StoredPlace(field, Read::Float);
    if (!place)
        return field.AsFloat();
    double value = 0;
    // A null marker reads as 0.
    if (place[0] != 0)
        std::memcpy(&value, place + 1, sizeof value);
    return value;
}

double TnuvRowWalk::DateTime(const db::TField& field) const
{
    const std::uint8_t* place = StoredPlace(field, Read::DateTime);
    if (!place)
        return field.AsDateTime();
    return place[0] != 0 ? db::TDateTimeField::FromNative(field.DataType(), place + 1) : 0.0;
}

int TnuvRowWalk::Integer(const db::TField& field) const
{
    const std::uint8_t* place = StoredPlace(field, Read::Integer);
    if (!place)
        return field.AsInteger();
    // A null reads as 0.
    return WholeNumberAtPlace(place).value_or(0);
}

std::string_view TnuvRowWalk::Text(const db::TField& field, std::string& scratch) const
{
    const std::uint8_t* place = StoredPlace(field, Read::Text);
    if (!place)
        return field.AsStringView(scratch);
    if (place[0] == 0)
        return {};
    // As in the stored form, the text ends at its first zero byte.
    const char* bytes = reinterpret_cast<const char*>(place + 1);
    // With a DataSize of 20 and bytes "abc" then a zero, the view holds 3 bytes. ASCII is returned
    // as a view into the row. Other text is converted from CP1252 to UTF-8 in scratch and is valid
    // until scratch changes.
    const std::size_t size = std::size_t(field.DataSize());
    const void* end = std::memchr(bytes, 0, size);
    const std::string_view value(bytes, end ? std::size_t(static_cast<const char*>(end) - bytes) : size);
    if (rtl::IsAscii(value))
        return value;
    scratch = rtl::Cp1252ToUtf8(value);
    return scratch;
}

} // namespace memtable
