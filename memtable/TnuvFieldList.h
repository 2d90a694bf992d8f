// A list of fields with compare options per field, the key of an index, a
// search or a sort.
#pragma once

#include "memtable/NuvTypes.h"

#include <vector>

namespace db {
class TField;
} // namespace db

namespace memtable {

class TnuvFieldList {
public:
    int Add(db::TField* field, TnuvMemTableCompareOptions options);
    db::TField* Get(int i) const { return fields_[std::size_t(i)]; }
    void Put(int i, db::TField* field) { fields_[std::size_t(i)] = field; }
    TnuvMemTableCompareOptions GetVal(int i) const { return options_[std::size_t(i)]; }
    void PutVal(int i, TnuvMemTableCompareOptions o) { options_[std::size_t(i)] = o; }
    int GetCount() const { return int(fields_.size()); }
    int IndexOf(const db::TField* field) const;
    void Clear();
    void AssignTo(TnuvFieldList& other) const;

private:
    std::vector<db::TField*> fields_;
    std::vector<TnuvMemTableCompareOptions> options_;
};

} // namespace memtable
