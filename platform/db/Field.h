// TField: one column of a data set. A field reads and writes its value in the
// native stored form through its data set (GetFieldData/SetFieldData), and turns
// it into text, numbers, dates and Variants. Text conversions use the data set's
// format settings, or the settings passed to the overloads that take them.
// The concrete classes by type are in StringField.h, NumericFields.h,
// BooleanField.h, DateTimeFields.h, BinaryFields.h and BlobField.h.
#pragma once

#include "platform/db/FieldType.h"
#include "platform/db/Variant.h"
#include "platform/rtl/FormatSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace db {

class TDataSet;

enum class TAlignment : int { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

class TField {
public:
    TField(TFieldType dataType, int size);
    virtual ~TField();
    TField(const TField&) = delete;
    TField& operator=(const TField&) = delete;

    // Identity and place.
    TDataSet* DataSet() const { return dataSet_; }
    const std::string& FieldName() const { return fieldName_; }
    void SetFieldName(std::string name) { fieldName_ = std::move(name); }
    // 1-based number of the field's definition; 0 for calculated and lookup fields.
    int FieldNo() const { return fieldNo_; }
    // Position among the data set's fields.
    int Index() const;
    TFieldType DataType() const { return dataType_; }
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }
    // Bytes of the native stored form (see FieldDataSize).
    virtual int DataSize() const { return FieldDataSize(dataType_, size_); }
    TFieldKind FieldKind() const { return fieldKind_; }
    void SetFieldKind(TFieldKind kind) { fieldKind_ = kind; }
    bool Calculated() const { return fieldKind_ == fkCalculated || fieldKind_ == fkLookup; }
    bool Lookup() const { return fieldKind_ == fkLookup; }
    bool IsBlob() const { return IsBlobType(dataType_); }
    // Offset of a calculated or lookup field's place (marker byte + value) in the
    // calculated area of a record; assigned when the data set binds its fields.
    int Offset() const { return offset_; }

    // Presentation and rules. Changing how an open data set's field is shown
    // tells the views: label, width and visibility change the columns
    // (deLayoutChange), the alignment only the cells (deDataSetChange).
    const std::string& DisplayLabel() const { return displayLabel_; }
    void SetDisplayLabel(std::string label);
    // The display label, or the field name when there is none.
    const std::string& DisplayName() const { return displayLabel_.empty() ? fieldName_ : displayLabel_; }
    const std::string& EditMask() const { return editMask_; }
    void SetEditMask(std::string mask) { editMask_ = std::move(mask); }
    int DisplayWidth() const { return displayWidth_ > 0 ? displayWidth_ : DefaultDisplayWidth(); }
    void SetDisplayWidth(int width);
    bool Required() const { return required_; }
    void SetRequired(bool on) { required_ = on; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment a);
    const std::string& DefaultExpression() const { return defaultExpression_; }
    void SetDefaultExpression(std::string e) { defaultExpression_ = std::move(e); }
    bool Transliterate() const { return transliterate_; }
    void SetTransliterate(bool on) { transliterate_ = on; }

    // Lookup fields: the values of KeyFields of this data set are looked up in
    // LookupKeyFields of LookupDataSet, and LookupResultField is shown.
    TDataSet* LookupDataSet() const { return lookupDataSet_; }
    void SetLookupDataSet(TDataSet* ds) { lookupDataSet_ = ds; }
    const std::string& KeyFields() const { return keyFields_; }
    void SetKeyFields(std::string f) { keyFields_ = std::move(f); }
    const std::string& LookupKeyFields() const { return lookupKeyFields_; }
    void SetLookupKeyFields(std::string f) { lookupKeyFields_ = std::move(f); }
    const std::string& LookupResultField() const { return lookupResultField_; }
    void SetLookupResultField(std::string f) { lookupResultField_ = std::move(f); }

    // Raw access in the native stored form. GetData copies DataSize() bytes into
    // buffer (when not null) and tells whether the field has a value; SetData
    // writes them, a null buffer making the field null.
    bool GetData(void* buffer) const;
    void SetData(const void* buffer);
    bool IsNull() const { return !GetData(nullptr); }
    void Clear() { SetData(nullptr); }

    // Values. The overloads without settings use the data set's.
    std::string AsString() const { return AsString(Settings()); }
    std::string AsString(const rtl::FormatSettings& fs) const { return ReadString(fs); }
    // The value as text without building a string where the data set shows the
    // stored bytes and they read the same in UTF-8; else the text is built in
    // scratch. The view lasts until the record, the value or scratch changes.
    std::string_view AsStringView(std::string& scratch) const { return ReadStringView(scratch, Settings()); }
    void SetAsString(const std::string& text) { WriteString(text, Settings()); }
    void SetAsString(const std::string& text, const rtl::FormatSettings& fs) { WriteString(text, fs); }
    int AsInteger() const { return ReadInteger(); }
    void SetAsInteger(int value) { WriteInteger(value); }
    double AsFloat() const { return ReadFloat(); }
    void SetAsFloat(double value) { WriteFloat(value); }
    long double AsCurrency() const { return ReadCurrency(); }
    void SetAsCurrency(long double value) { WriteCurrency(value); }
    bool AsBoolean() const { return ReadBoolean(); }
    void SetAsBoolean(bool value) { WriteBoolean(value); }
    double AsDateTime() const { return ReadDateTime(); }
    void SetAsDateTime(double value) { WriteDateTime(value); }
    Variant AsVariant() const { return ReadVariant(); }
    void SetAsVariant(const Variant& value) { SetAsVariant(value, Settings()); }
    void SetAsVariant(const Variant& value, const rtl::FormatSettings& fs);
    Variant Value() const { return ReadVariant(); }
    void SetValue(const Variant& value) { SetAsVariant(value); }
    // The value as it was before the current edit (the data set's old-value state).
    Variant OldValue() const;

    // Text for editing (Text) and for showing (DisplayText), through OnGetText
    // when set. SetText goes through OnSetText when set, else SetAsString.
    std::string Text() const { return GetTextWith(false, Settings()); }
    std::string DisplayText() const { return GetTextWith(true, Settings()); }
    std::string DisplayText(const rtl::FormatSettings& fs) const { return GetTextWith(true, fs); }
    void SetText(const std::string& text);

    std::function<void(TField&)> OnValidate;
    std::function<void(TField&)> OnChange;
    std::function<void(TField&, std::string& text, bool displayText)> OnGetText;
    std::function<void(TField&, const std::string& text)> OnSetText;

    // Called by the data set implementation while it writes a value: runs
    // OnValidate with the new value (buffer in native form, null for a null value)
    // readable through the field's accessors during the call.
    void Validate(const void* buffer);
    // Called by the data set after the field's value changed: runs OnChange.
    void Change();

    // The format settings of the field's data set (the program's when unattached).
    const rtl::FormatSettings& Settings() const;
    // True while the field object exists; handles (TFieldRef) keep a copy.
    std::shared_ptr<const bool> AliveToken() const { return alive_; }

protected:
    // Per-class conversions; the defaults refuse with "Cannot access field '%s' as type %s".
    virtual std::string ReadString(const rtl::FormatSettings& fs) const;
    // The stored bytes of a text value without a copy, where the data set shows
    // them (see TDataSet::GetFieldView); false while validating or when it cannot.
    bool GetDataView(std::string_view& bytes) const;
    virtual std::string_view ReadStringView(std::string& scratch, const rtl::FormatSettings& fs) const
    {
        scratch = ReadString(fs);
        return scratch;
    }
    virtual void WriteString(const std::string& text, const rtl::FormatSettings& fs);
    virtual int ReadInteger() const;
    virtual void WriteInteger(int value);
    virtual double ReadFloat() const;
    virtual void WriteFloat(double value);
    virtual long double ReadCurrency() const { return ReadFloat(); }
    virtual void WriteCurrency(long double value) { WriteFloat(static_cast<double>(value)); }
    virtual bool ReadBoolean() const;
    virtual void WriteBoolean(bool value);
    virtual double ReadDateTime() const;
    virtual void WriteDateTime(double value);
    virtual Variant ReadVariant() const;
    virtual void WriteVariant(const Variant& value, const rtl::FormatSettings& fs);
    // Text shown or edited; the default is ReadString.
    virtual std::string GetText(bool displayText, const rtl::FormatSettings& fs) const { return ReadString(fs); }
    virtual int DefaultDisplayWidth() const { return 10; }

    [[noreturn]] void AccessError(const char* typeName) const;
    void PropertyChanged(bool layout);
    // Raises EDatabaseError with the message, prefixed with the data set's name.
    [[noreturn]] void FieldError(const std::string& message) const;

private:
    friend class TFields;
    friend class TDataSet;
    std::string GetTextWith(bool displayText, const rtl::FormatSettings& fs) const;

    TDataSet* dataSet_ = nullptr;
    std::string fieldName_;
    TFieldType dataType_;
    int size_;
    int fieldNo_ = 0;
    int offset_ = 0;
    TFieldKind fieldKind_ = fkData;
    std::string displayLabel_;
    std::string editMask_;
    int displayWidth_ = 0;
    bool required_ = false;
    bool readOnly_ = false;
    bool visible_ = true;
    bool transliterate_ = true;
    TAlignment alignment_ = taLeftJustify;
    std::string defaultExpression_;
    TDataSet* lookupDataSet_ = nullptr;
    std::string keyFields_;
    std::string lookupKeyFields_;
    std::string lookupResultField_;
    // While OnValidate runs: the value being validated.
    bool validating_ = false;
    const void* validateBuffer_ = nullptr;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A new field object of the class that holds the given type (TStringField for
// ftString, TIntegerField for ftInteger, ...). Raises EDatabaseError for ftUnknown
// and ftCursor.
std::unique_ptr<TField> CreateFieldOfType(TFieldType type, int size);

} // namespace db
