// Index definitions of a data set: a name, the ";"-separated fields and options
// (primary, unique, descending, case-insensitive, expression, non-maintained).
// Names are compared without regard to letter case.
#pragma once

#include "platform/db/FieldType.h"

#include <string>
#include <string_view>
#include <vector>

namespace db {

struct TIndexDef {
    std::string Name;
    std::string Fields;
    TIndexOptions Options;
};

class TIndexDefs {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const TIndexDef& operator[](int index) const;
    TIndexDef& operator[](int index);

    TIndexDef& Add(const std::string& name, const std::string& fields, TIndexOptions options);
    void Clear() { items_.clear(); }
    void Delete(int index);
    int IndexOf(std::string_view name) const;
    // The definition of that name, or EDatabaseError "Index 'X' not found".
    const TIndexDef& Find(std::string_view name) const;
    void Assign(const TIndexDefs& other) { items_ = other.items_; }

    bool Updated() const { return updated_; }
    void SetUpdated(bool on) { updated_ = on; }

private:
    std::vector<TIndexDef> items_;
    bool updated_ = false;
};

} // namespace db
