// The indexes of one memory table: the row-order index "__MT__ROWORDER", the
// indexes made from index definitions and the sort index "__MT__DEFSORT";
// lookup by name and field names, key search, uniqueness checks and the upkeep
// of every index when a row is inserted, changed or deleted.
#pragma once

#include "memtable/TnuvIndex.h"

#include <memory>
#include <string>
#include <vector>

namespace db {
class TIndexDef;
}

namespace memtable {

inline constexpr const char* RowOrderIndexName = "__MT__ROWORDER";
inline constexpr const char* SortIndexName = "__MT__DEFSORT";

class TnuvIndexes {
public:
    explicit TnuvIndexes(TnuvTableCore* table);
    ~TnuvIndexes();

    int Count() const { return int(list_.size()); }
    TnuvIndex* GetIndex(int i) const;
    TnuvIndex* Get(const std::string& name) const;
    TnuvIndex* GetByFieldNames(const std::string& names) const;
    TnuvIndex* RowOrder() const { return rowOrder_; }
    void AddIndex(TnuvIndex* index);
    TnuvIndex* Add(const std::string& name, const std::string& fields, TnuvMemTableCompareOptions options);
    void DeleteIndex(TnuvIndex* index);
    void Delete(const std::string& name);
    void Clear();
    void Empty(const std::string& name);
    void EmptyAll();
    void ReBuild(const std::string& name);
    void ReBuildAll();
    void ReBuildOutdated(); // the indexes not up to date (see TnuvIndex::RebuildOrDefer)
    void MarkAllDirty();
    int Search(TnuvFieldList& list, TnuvRecord* key, bool nearest, bool respectFilter, int& position, bool& found);
    void CheckRecordUniqueness(TnuvRecord* record, TnuvRecord* storedRow);
    // fromCursorTable: the change comes from this table's own cursor.
    void ReflectToIndexes(TnuvIndexUpdateHow how, TnuvRecord* record, TnuvRecord* other, int position,
                          bool fromCursorTable = false);
    // Many rows of the store at once, each index passed over once (a few
    // rows go one at a time): rows about to leave the store, taken out of
    // every index as a delete of each would; and rows new to the store, from
    // another table than this one, taken as an insert of each would take them.
    void TakeOut(const std::vector<TnuvRecord*>& rows);
    void TakeNew(const std::vector<TnuvRecord*>& rows);
    // Rows no index holds (taken out of every index, a delete reflected, and
    // staying in the store under other identifiers; or new to it, placed
    // among the others) go where their keys and identifiers place them among
    // the rest; the row order, which follows the slots, and an index that
    // cannot follow now are made again at their next use.
    void PlaceAmongEquals(const std::vector<TnuvRecord*>& rows);
    // Rows that stayed in every index while the store gave them other slots
    // and identifiers, their keys as they were (the store's other rows
    // keeping their order among themselves), and rows new to the store: an
    // index still in order keeps its references and takes the new rows
    // alone; from any other the moved rows leave, to come back with the new
    // ones among the rows of equal keys (PlaceAmongEquals).
    void PlaceMovedAmongEquals(const std::vector<TnuvRecord*>& moved, const std::vector<TnuvRecord*>& added);

private:
    TnuvTableCore* table_;
    TnuvIndex* rowOrder_;
    std::vector<TnuvIndex*> list_; // in the order added; the row-order index first
};

} // namespace memtable
