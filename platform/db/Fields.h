// The fields of a data set (TFields) and TFieldRef, the handle through which code
// holds on to a field. A load that applies stored definitions destroys the field
// objects and makes them again; a TFieldRef taken before notices it (the field's
// liveness token went false) and raises an error instead of touching freed memory.
#pragma once

#include "platform/db/Field.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class TFields {
public:
    explicit TFields(TDataSet* owner);
    ~TFields();
    TFields(const TFields&) = delete;
    TFields& operator=(const TFields&) = delete;

    int Count() const { return static_cast<int>(list_.size()); }
    // Raw access for the data set implementation and for use within one call;
    // ERangeError outside 0 .. Count - 1.
    TField* operator[](int index) const;
    TField* FindField(std::string_view name) const; // names compared without case
    // FindField, or EDatabaseError "<data set>: Field 'X' not found".
    TField* FieldByName(std::string_view name) const;
    int IndexOf(const TField* field) const;

    // Takes the field over. A name already present raises
    // EDatabaseError "Duplicate field name 'X'"; an open data set refuses
    // ("Cannot perform this operation on an open dataset"), as Remove does.
    TField* Add(std::unique_ptr<TField> field);
    void Remove(TField* field); // destroys it
    void Clear();               // destroys every field
    void SetFieldIndex(TField* field, int index);

private:
    TDataSet* owner_;
    std::vector<std::unique_ptr<TField>> list_;
};

class TFieldRef {
public:
    TFieldRef() = default;
    TFieldRef(TField* field); // null gives an empty handle

    // The field, null for an empty handle. A field that was destroyed since the
    // handle was taken (or whose data set is gone) raises EDatabaseError.
    TField* Get() const;
    // As Get, but an empty handle raises EDatabaseError as well.
    TField* operator->() const;
    TField& operator*() const { return *operator->(); }
    explicit operator bool() const { return field_ != nullptr; }
    // The handle is not empty and its field still exists.
    bool Valid() const;
    const std::string& Name() const { return name_; }

private:
    TField* field_ = nullptr;
    std::shared_ptr<const bool> alive_;
    std::string name_;
};

// The names of a field list such as "Codice; Nome": split at ";", without the
// blanks around each name, empty items left out.
std::vector<std::string> SplitFieldNames(std::string_view names);

} // namespace db
