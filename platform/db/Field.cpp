// The common behaviour of fields: raw access through the data set, validation,
// change notification, text through the events, and the refusals of conversions
// a field class does not offer.
#include "platform/db/Field.h"

#include "platform/db/BCDField.h"
#include "platform/db/BinaryFields.h"
#include "platform/db/BlobField.h"
#include "platform/db/BooleanField.h"
#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/DateTimeFields.h"
#include "platform/db/NumericFields.h"
#include "platform/db/StringField.h"

#include <cstring>

namespace db {

TField::TField(TFieldType dataType, int size) : dataType_(dataType), size_(size) {}

// Clears the shared flag so handles holding AliveToken see the field gone; the flag itself
// outlives the field through their copies.
TField::~TField()
{
    *alive_ = false;
}

int TField::Index() const
{
    // -1 when the field belongs to no data set.
    return dataSet_ ? dataSet_->Fields().IndexOf(this) : -1;
}

const rtl::FormatSettings& TField::Settings() const
{
    return dataSet_ ? dataSet_->FormatSettings() : rtl::FormatSettings::Italian();
}

void TField::SetDisplayLabel(std::string label)
{
    // Notifies on every call, even when the label is the same.
    displayLabel_ = std::move(label);
    PropertyChanged(true);
}

void TField::SetDisplayWidth(int width)
{
    displayWidth_ = width;
    PropertyChanged(true);
}

void TField::SetVisible(bool on)
{
    if (on == visible_) return;
    visible_ = on;
    PropertyChanged(true);
}

void TField::SetAlignment(TAlignment a)
{
    if (a == alignment_) return;
    alignment_ = a;
    PropertyChanged(false);
}

// Unattached fields and closed data sets tell nobody.
void TField::PropertyChanged(bool layout)
{
    if (dataSet_ && dataSet_->Active()) dataSet_->DataEvent(layout ? deLayoutChange : deDataSetChange);
}

bool TField::GetData(void* buffer) const
{
    // While OnValidate runs, reads see the value under validation, not the record: a null
    // validateBuffer_ means a null new value, so GetData returns false.
    if (validating_) {
        if (validateBuffer_ && buffer) std::memcpy(buffer, validateBuffer_, static_cast<std::size_t>(DataSize()));
        return validateBuffer_ != nullptr;
    }
    if (!dataSet_) FieldError("Field '" + fieldName_ + "' has no dataset");
    return dataSet_->GetFieldData(const_cast<TField*>(this), buffer);
}

bool TField::GetDataView(std::string_view& bytes) const
{
    // No view during validation, since the value being validated is not yet in the record.
    if (validating_ || !dataSet_) return false;
    return dataSet_->GetFieldView(const_cast<TField*>(this), bytes);
}

void TField::SetData(const void* buffer)
{
    if (!dataSet_) FieldError("Field '" + fieldName_ + "' has no dataset");
    dataSet_->SetFieldData(this, buffer);
}

void TField::Validate(const void* buffer)
{
    if (!OnValidate) return;
    // The flags are reset on both paths, so after a handler throws, reads go to the data set again
    // and the exception reaches the caller of Validate.
    validating_ = true;
    validateBuffer_ = buffer;
    try {
        OnValidate(*this);
    } catch (...) {
        validating_ = false;
        validateBuffer_ = nullptr;
        throw;
    }
    validating_ = false;
    validateBuffer_ = nullptr;
}

void TField::Change()
{
    if (OnChange) OnChange(*this);
}

Variant TField::OldValue() const
{
    if (!dataSet_) return Variant::Null();
    // The scope object puts the data set in dsOldValue for this read, so ReadVariant's GetData
    // sees the value from before the edit.
    const TDataSet::TempStateScope oldValues(*dataSet_, dsOldValue);
    return ReadVariant();
}

std::string TField::GetTextWith(bool displayText, const rtl::FormatSettings& fs) const
{
    // OnGetText replaces GetText entirely: the handler starts from empty text and the settings fs
    // go unused.
    if (OnGetText) {
        std::string text;
        OnGetText(const_cast<TField&>(*this), text, displayText);
        return text;
    }
    return GetText(displayText, fs);
}

void TField::SetText(const std::string& text)
{
    // OnSetText replaces the conversion; otherwise the data set's settings apply.
    if (OnSetText) OnSetText(*this, text);
    else SetAsString(text);
}

void TField::SetAsVariant(const Variant& value, const rtl::FormatSettings& fs)
{
    // Null and empty Variants clear the field instead of being converted.
    if (value.IsNullOrEmpty()) Clear();
    else WriteVariant(value, fs);
}

void TField::WriteVariant(const Variant& value, const rtl::FormatSettings& fs)
{
    // Each Variant type goes to the matching writer, which a field class may not offer: a
    // varInteger into a TDateTimeField reaches the default WriteInteger and raises "Cannot access
    // field ... as type Integer".
    switch (value.Type()) {
    case varBoolean: WriteBoolean(value.AsBoolean()); break;
    case varInteger: WriteInteger(value.AsInteger()); break;
    case varDouble: WriteFloat(value.AsFloat()); break;
    case varCurrency: WriteCurrency(value.AsCurrency()); break;
    case varDate: WriteDateTime(value.AsDateTime()); break;
    case varString: WriteString(value.AsString(fs), fs); break;
    // Other Variant types are refused, naming the Variant type.
    default: AccessError(VarTypeName(value.Type()));
    }
}

void TField::AccessError(const char* typeName) const
{
    // Names the field by its display label when it has one.
    FieldError("Cannot access field '" + DisplayName() + "' as type " + typeName);
}

void TField::FieldError(const std::string& message) const
{
    // Passing the data set makes its name prefix the message.
    DatabaseError(message, dataSet_);
}

// Each default below raises, so none returns; a class offers a conversion by overriding it.
std::string TField::ReadString(const rtl::FormatSettings&) const { AccessError("String"); }
void TField::WriteString(const std::string&, const rtl::FormatSettings&) { AccessError("String"); }
int TField::ReadInteger() const { AccessError("Integer"); }
void TField::WriteInteger(int) { AccessError("Integer"); }
double TField::ReadFloat() const { AccessError("Float"); }
void TField::WriteFloat(double) { AccessError("Float"); }
bool TField::ReadBoolean() const { AccessError("Boolean"); }
void TField::WriteBoolean(bool) { AccessError("Boolean"); }
double TField::ReadDateTime() const { AccessError("DateTime"); }
void TField::WriteDateTime(double) { AccessError("DateTime"); }
Variant TField::ReadVariant() const { AccessError("Variant"); }

std::unique_ptr<TField> CreateFieldOfType(TFieldType type, int size)
{
    switch (type) {
    case ftString: return std::make_unique<TStringField>(size);
    case ftSmallint: return std::make_unique<TSmallintField>();
    case ftInteger: return std::make_unique<TIntegerField>();
    case ftWord: return std::make_unique<TWordField>();
    case ftAutoInc: return std::make_unique<TAutoIncField>();
    case ftBoolean: return std::make_unique<TBooleanField>();
    case ftFloat: return std::make_unique<TFloatField>();
    case ftCurrency: return std::make_unique<TCurrencyField>();
    // A BCD size of zero or less becomes 4.
    case ftBCD: return std::make_unique<TBCDField>(size > 0 ? size : 4);
    case ftDate: return std::make_unique<TDateField>();
    case ftTime: return std::make_unique<TTimeField>();
    case ftDateTime: return std::make_unique<TDateTimeField>();
    case ftBytes: return std::make_unique<TBytesField>(size);
    case ftVarBytes: return std::make_unique<TVarBytesField>(size);
    case ftMemo: return std::make_unique<TMemoField>();
    case ftGraphic: return std::make_unique<TGraphicField>();
    case ftBlob:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    // These blob kinds share one class, which keeps the exact type.
    case ftTypedBinary: return std::make_unique<TBlobField>(type);
    default: break;
    }
    // Any type not listed, ftUnknown and ftCursor among them, ends here.
    DatabaseError(std::string("Field type ") + FieldTypeName(type) + " is not supported");
}

} // namespace db
