// Index definitions.
#include "platform/db/IndexDefs.h"

#include "platform/db/DatabaseError.h"

#include "platform/rtl/TextCompare.h"

namespace db {

const TIndexDef& TIndexDefs::operator[](int index) const
{
    if (index < 0 || index >= Count()) throw rtl::ERangeError("List index out of bounds (" + std::to_string(index) + ")");
    return items_[static_cast<std::size_t>(index)];
}

TIndexDef& TIndexDefs::operator[](int index)
{
    // Reuses the const accessor and its bounds check.
    return const_cast<TIndexDef&>(static_cast<const TIndexDefs&>(*this)[index]);
}

TIndexDef& TIndexDefs::Add(const std::string& name, const std::string& fields, TIndexOptions options)
{
    // Names are not checked for duplicates here. If two definitions share a name, IndexOf and Find
    // return the first of them.
    items_.push_back({name, fields, options});
    return items_.back();
}

void TIndexDefs::Delete(int index)
{
    (void)(*this)[index];
    items_.erase(items_.begin() + index);
}

int TIndexDefs::IndexOf(std::string_view name) const
{
    for (std::size_t i = 0; i < items_.size(); ++i)
        if (rtl::SameText(items_[i].Name, name)) return static_cast<int>(i);
    return -1;
}

const TIndexDef& TIndexDefs::Find(std::string_view name) const
{
    const int i = IndexOf(name);
    if (i < 0) DatabaseError("Index '" + std::string(name) + "' not found");
    return items_[static_cast<std::size_t>(i)];
}

} // namespace db
