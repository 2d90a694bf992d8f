// Field definitions: what a data set's record is made of (name, type, size,
// required flag), from which its field objects are created. Names are compared
// without regard to letter case.
#pragma once

#include "platform/db/FieldType.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class TDataSet;
class TField;

class TFieldDef {
public:
    TFieldDef(std::string name, TFieldType dataType, int size, bool required, int fieldNo)
        : name_(std::move(name)), dataType_(dataType), size_(size), required_(required), fieldNo_(fieldNo) {}

    const std::string& Name() const { return name_; }
    TFieldType DataType() const { return dataType_; }
    int Size() const { return size_; }
    bool Required() const { return required_; }
    void SetRequired(bool on) { required_ = on; }
    // 1-based position among the definitions.
    int FieldNo() const { return fieldNo_; }
    // Definitions of internal calculated fields make fields of that kind.
    bool InternalCalcField() const { return internalCalc_; }
    void SetInternalCalcField(bool on) { internalCalc_ = on; }

    // Creates the field object of this definition in the data set's fields.
    TField* CreateField(TDataSet& owner) const;

private:
    friend class TFieldDefs;
    std::string name_;
    TFieldType dataType_;
    int size_;
    bool required_;
    int fieldNo_;
    bool internalCalc_ = false;
};

class TFieldDefs {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TFieldDef& operator[](int index) const;
    TFieldDef& operator[](int index);

    // Adds a definition. A name already present raises "Duplicate field name 'X'";
    // a string or byte type without a size raises "Invalid field size", and one
    // beyond MaxFieldSize a message with the size.
    TFieldDef& Add(const std::string& name, TFieldType dataType, int size = 0, bool required = false);
    void Clear();
    void Delete(int index);
    int IndexOf(std::string_view name) const;
    // The definition of that name, or EDatabaseError "Field 'X' not found".
    const TFieldDef& Find(std::string_view name) const;
    void Assign(const TFieldDefs& other);

    // Set when the definitions reflect the data set's structure.
    bool Updated() const { return updated_; }
    void SetUpdated(bool on) { updated_ = on; }

private:
    void Renumber();
    std::vector<std::unique_ptr<TFieldDef>> items_;
    bool updated_ = false;
};

} // namespace db
