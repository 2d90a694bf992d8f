// Field list with per-field compare options.
#include "memtable/TnuvFieldList.h"

namespace memtable {

// Appends the field and its options to two parallel vectors at the same index, and returns that
// index; a field already in the list is added again.
int TnuvFieldList::Add(db::TField* field, TnuvMemTableCompareOptions options)
{
    fields_.push_back(field);
    options_.push_back(options);
    return int(fields_.size()) - 1;
}

// Compares pointers only, returning the first match, or -1.
int TnuvFieldList::IndexOf(const db::TField* field) const
{
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i] == field)
            return int(i);
    return -1;
}

void TnuvFieldList::Clear()
{
    fields_.clear();
    options_.clear();
}

void TnuvFieldList::AssignTo(TnuvFieldList& other) const
{
    // Clearing first makes this a replacement, not an append.
    other.Clear();
    for (std::size_t i = 0; i < fields_.size(); ++i)
        other.Add(fields_[i], options_[i]);
}

} // namespace memtable
