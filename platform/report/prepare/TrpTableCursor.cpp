// Reads the data-set layer's fields as report values.
#include "platform/report/prepare/TrpTableCursor.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/Fields.h"

namespace report {

void TrpTableCursor::First()
{
    // A closed data set is opened here, so the cursor may be handed one that is not yet active.
    if (!dataSet_->Active()) dataSet_->Open();
    dataSet_->First();
}

void TrpTableCursor::Next() { dataSet_->Next(); }

// A data set that is not active counts as finished, so a loop started without First ends at once.
bool TrpTableCursor::Eof() const { return !dataSet_->Active() || dataSet_->Eof(); }

std::optional<TrpValue> TrpTableCursor::FieldValue(const std::string& name) const
{
    // No value at all, for a closed data set or an unknown field, is kept apart from the empty
    // value that a null field gives.
    if (!dataSet_->Active()) return std::nullopt;
    db::TFieldRef ref = dataSet_->FindField(name);
    if (!ref) return std::nullopt;
    const db::TField& field = *ref;
    if (field.IsNull()) return TrpValue{};
    using db::TFieldType;
    switch (field.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
    // Integer and float fields all become long double numbers read through AsFloat.
    case TFieldType::ftFloat:
        return TrpValue::FromNumber(field.AsFloat());
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return TrpValue::FromNumber(field.AsCurrency());
    case TFieldType::ftBoolean:
        return TrpValue::FromBool(field.AsBoolean());
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return TrpValue::FromDate(field.AsDateTime());
    default:
        // Every other field type, including strings and unlisted kinds, comes through as text.
        return TrpValue::FromText(field.AsString());
    }
}

} // namespace report
