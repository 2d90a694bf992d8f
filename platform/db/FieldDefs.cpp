// Field definitions and the fields made from them.
#include "platform/db/FieldDefs.h"

#include "platform/db/DataSet.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Field.h"

#include "platform/rtl/TextCompare.h"

namespace db {

// Creates the field object for this definition's type and size, copies the name and required flag,
// and turns a definition marked as internal calculated into a field of that kind. The data set's
// field list then takes ownership. Its Add raises on a duplicate name or an open data set, and the
// field is then not listed.
TField* TFieldDef::CreateField(TDataSet& owner) const
{
    auto field = CreateFieldOfType(dataType_, size_);
    field->SetFieldName(name_);
    field->SetRequired(required_);
    if (internalCalc_) field->SetFieldKind(fkInternalCalc);
    return owner.Fields().Add(std::move(field));
}

const TFieldDef& TFieldDefs::operator[](int index) const
{
    if (index < 0 || index >= Count()) throw rtl::ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    return *items_[static_cast<std::size_t>(index)];
}

TFieldDef& TFieldDefs::operator[](int index)
{
    // Goes through the const version, so both accessors share one bounds check and the same
    // ERangeError message.
    return const_cast<TFieldDef&>(static_cast<const TFieldDefs&>(*this)[index]);
}

TFieldDef& TFieldDefs::Add(const std::string& name, TFieldType dataType, int size, bool required)
{
    if (IndexOf(name) >= 0) DatabaseError("Duplicate field name '" + name + "'");
    // Only String, Bytes and VarBytes need a positive size. A negative size is refused for every
    // type.
    const bool sized = dataType == ftString || dataType == ftBytes || dataType == ftVarBytes;
    if ((sized && size <= 0) || size < 0) DatabaseError("Invalid field size");
    if ((sized || dataType == ftBCD) && size > MaxFieldSize)
        DatabaseError("Il campo '" + name + "' dichiara una dimensione di " + std::to_string(size) +
                      ": il massimo è " + std::to_string(MaxFieldSize) + ".");
    // Only sized, BCD and blob types keep the size they were given; every other type records 0, so
    // Add("Id", ftInteger, 10) stores size 0. FieldNo is Count() + 1 taken before the push, so the
    // first definition gets 1.
    items_.push_back(std::make_unique<TFieldDef>(name, dataType, sized || dataType == ftBCD || IsBlobType(dataType) ? size : 0,
                                                 required, Count() + 1));
    return *items_.back();
}

void TFieldDefs::Clear()
{
    items_.clear();
}

void TFieldDefs::Delete(int index)
{
    (void)(*this)[index];
    items_.erase(items_.begin() + index);
    // Keeps every FieldNo equal to its position + 1: deleting index 0 of three definitions
    // renumbers the other two to 1 and 2.
    Renumber();
}

void TFieldDefs::Renumber()
{
    for (std::size_t i = 0; i < items_.size(); ++i) items_[i]->fieldNo_ = static_cast<int>(i) + 1;
}

int TFieldDefs::IndexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (rtl::SameText(items_[i]->Name(), name)) return static_cast<int>(i);
    return -1;
}

const TFieldDef& TFieldDefs::Find(std::string_view name) const
{
    const int i = IndexOf(name);
    if (i < 0) DatabaseError("Field '" + std::string(name) + "' not found");
    return *items_[static_cast<std::size_t>(i)];
}

void TFieldDefs::Assign(const TFieldDefs& other)
{
    items_.clear();
    // Each definition is copied into a new object, so the two lists share nothing. Renumber then
    // recomputes the numbers, and the Updated flag keeps its own value.
    for (const auto& d : other.items_) items_.push_back(std::make_unique<TFieldDef>(*d));
    Renumber();
}

} // namespace db
