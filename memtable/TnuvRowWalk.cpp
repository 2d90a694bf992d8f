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

TnuvRowWalk::TnuvRowWalk(db::TDataSet& data) : data_(data)
{
    auto* table = dynamic_cast<TnuvCustomMemTable*>(&data);
    if (table && CanReadStore(*table)) {
        table_ = table;
        previous_ = table_->ForcedActiveRecord();
    }
}

TnuvRowWalk::~TnuvRowWalk()
{
    if (table_)
        table_->SetForcedActiveRecord(previous_);
}

bool TnuvRowWalk::Next()
{
    if (!table_) {
        if (std::exchange(started_, true))
            data_.Next();
        else
            data_.First();
        return !data_.Eof();
    }
    const TnuvRowRefs& rows = table_->CurrentIndex()->References();
    if (next_ >= rows.size()) {
        table_->SetForcedActiveRecord(previous_);
        return false;
    }
    table_->SetForcedActiveRecord(rows[next_++]);
    return true;
}

const std::uint8_t* TnuvRowWalk::StoredPlace(const db::TField& field) const
{
    // A store other tables share is read under its lock, through the field.
    if (!table_ || next_ == 0 || field.DataSet() != table_ || !table_->Common().HoldsOneTable())
        return nullptr;
    return table_->Common().FixedFieldPointer(table_->ForcedActiveRecord(), field);
}

double TnuvRowWalk::Float(const db::TField& field) const
{
    const std::uint8_t* place = typeid(field) == typeid(db::TFloatField) ? StoredPlace(field) : nullptr;
    if (!place)
        return field.AsFloat();
    double value = 0;
    if (place[0] != 0)
        std::memcpy(&value, place + 1, sizeof value);
    return value;
}

double TnuvRowWalk::DateTime(const db::TField& field) const
{
    const std::type_info& type = typeid(field);
    const bool dateOrTime =
        type == typeid(db::TDateTimeField) || type == typeid(db::TDateField) || type == typeid(db::TTimeField);
    const std::uint8_t* place = dateOrTime ? StoredPlace(field) : nullptr;
    if (!place)
        return field.AsDateTime();
    return place[0] != 0 ? db::TDateTimeField::FromNative(field.DataType(), place + 1) : 0.0;
}

int TnuvRowWalk::Integer(const db::TField& field) const
{
    const bool plain = typeid(field) == typeid(db::TIntegerField) && field.DataType() == db::ftInteger;
    const std::uint8_t* place = plain ? StoredPlace(field) : nullptr;
    if (!place)
        return field.AsInteger();
    std::int32_t value = 0;
    if (place[0] != 0)
        std::memcpy(&value, place + 1, sizeof value);
    return value;
}

std::string_view TnuvRowWalk::Text(const db::TField& field, std::string& scratch) const
{
    const bool text = typeid(field) == typeid(db::TStringField) && field.DataType() == db::ftString;
    const std::uint8_t* place = text ? StoredPlace(field) : nullptr;
    if (!place)
        return field.AsStringView(scratch);
    if (place[0] == 0)
        return {};
    // As in the stored form, the text ends at its first zero byte.
    const char* bytes = reinterpret_cast<const char*>(place + 1);
    const std::size_t size = std::size_t(field.DataSize());
    const void* end = std::memchr(bytes, 0, size);
    const std::string_view value(bytes, end ? std::size_t(static_cast<const char*>(end) - bytes) : size);
    if (rtl::IsAscii(value))
        return value;
    scratch = rtl::Cp1252ToUtf8(value);
    return scratch;
}

} // namespace memtable
