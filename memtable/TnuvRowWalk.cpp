// Reading every row of a data set in order: straight from a memory table's
// current index where nothing watches its rows, else with First and Next.
#include "memtable/TnuvRowWalk.h"

#include "memtable/TnuvCommon.h"
#include "memtable/TnuvCustomMemTable.h"
#include "memtable/TnuvIndex.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/Field.h"
#include "platform/db/NumericFields.h"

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
    const std::vector<TnuvRecord*>& rows = table_->CurrentIndex()->References();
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

} // namespace memtable
