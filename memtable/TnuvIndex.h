// An index of a memory table: references to the rows of the record store in
// row order (the row-order index) or sorted by a field list; sorting, searches
// by key and by row identifier. The collection of a table's indexes keeps
// every index in step with inserts, edits and deletes. A sorted index takes new
// rows in batches (the one the cursor walks, only those its own table posts);
// a sorted text index keeps the collation keys of its first field beside the
// references for bisection. A sorted index no one walks may put off a rebuild
// until its rows are next read or changed.
#pragma once

#include "memtable/NuvTypes.h"
#include "memtable/TnuvFieldList.h"
#include "memtable/TnuvIndexKeys.h"
#include "memtable/TnuvRowRefs.h"

#include <string>
#include <string_view>
#include <vector>

namespace memtable {

class TnuvRowMarks;

class TnuvIndex {
public:
    TnuvIndex(std::string name, TnuvTableCore* table, std::string fieldNames,
              TnuvMemTableCompareOptions options, TnuvIndexType type, bool internal);
    TnuvIndex(const TnuvIndex&) = delete;
    TnuvIndex& operator=(const TnuvIndex&) = delete;

    const std::string& Name() const { return name_; }
    const std::string& FieldNames() const { return fieldNames_; }
    TnuvFieldList& FieldList() { return fieldList_; }
    TnuvMemTableCompareOptions Options() const { return options_; }
    TnuvIndexType IndexType() const { return type_; }
    const TnuvRowRefs& References()
    {
        MergePending();
        return refs_;
    }
    // The only changes of the references from outside: one row in, one row
    // out, or many at once. The row's key values are read from keySource when
    // given (the edited values of a row being posted), else from the row.
    void InsertAt(int position, TnuvRecord* row, TnuvRecord* keySource = nullptr);
    void EraseAt(int position);
    // Many rows in or out in one pass over the references: rows it does not
    // hold, each put where the index's order (key, then the order the rows
    // were added) places it, as one insert each would (sorted among
    // themselves, then merged in); and rows of the store named by their slot
    // (leaving[RecordID] is the row), or marked, taken out with their keys.
    void PlaceRows(const std::vector<TnuvRecord*>& rows);
    void EraseRows(const std::vector<const TnuvRecord*>& leaving);
    void EraseRows(const TnuvRowMarks& leaving);
    // Whether the references, in the index's order before some of their rows
    // took other identifiers (every key as it was), still are: two rows side
    // by side are compared by key only where their identifiers now fall.
    // With changed, the rows that took them (the others keep their order
    // among themselves): only two rows one of which is marked are looked at.
    // False where a handler of the table's takes part in the order.
    bool StillInOrder(const TnuvRowMarks* changed = nullptr);
    int Count()
    {
        MergePending();
        return int(refs_.size());
    }
    // The number of rows, rows waiting to be placed included, without placing them.
    int CountWithPending() const { return int(refs_.size() + pending_.size()); }
    bool UpToDate() const { return upToDate_; }
    void SetUpToDate(bool on);
    bool IsRowOrder() const { return rowOrder_; }
    void SetRowOrder(bool on) { rowOrder_ = on; }
    bool Internal() const { return internal_; }
    bool Filtered() const { return filtered_; }
    void SetFiltered(bool on) { filtered_ = on; }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    int Position() const { return position_; }
    void SetPosition(int p) { position_ = p; }
    TnuvTableCore* Table() const { return table_; }

    void Clear();
    void LoadAll();
    bool Filter(TnuvRecord* record);
    void ReSort();
    void Rebuild();
    // Rebuilds now, or, for a sorted index that is not the cursor's and whose
    // order depends on nothing but its rows (not unique, no filter, compare or
    // progress handler, no calculation on indexing), empties the references
    // and rebuilds them at the first read, as they would have been now. Every
    // read goes through MergePending; an edit settles it first (see
    // SettleDeferredRebuild).
    void RebuildOrDefer();
    bool RebuildDeferred() const { return rebuildDue_; }
    // Makes a put-off rebuild before an edit reaches the index: the rows as
    // they were before the change. An insert or a delete needs none (see
    // TnuvIndexes::ReflectToIndexes).
    void SettleDeferredRebuild();
    void FastQuickSort(int first, int last);

    // Compares over a field list; with tieBreak equal keys order by unique identifier.
    int CompareRecords(TnuvFieldList& list, TnuvRecord* key, TnuvRecord* other, bool tieBreak, bool partial);
    int Search(TnuvFieldList* list, TnuvRecord* key, bool nearest, bool respectFilter, int& position, bool& found);
    void SearchRecord(TnuvRecord* record, int& position, bool respectFilter);
    void SearchRecordID(int recordID, int& position);
    // Where the row order holds the row, found by halving; -1 when not found so.
    int RowOrderPlace(const TnuvRecord* row) const;
    int FindRecordNumber(const TnuvRecord* record);
    // Where a row with the key of the given record is inserted: after every row
    // that compares equal to it (and before the first that sorts after it).
    int InsertionPoint(TnuvRecord* key);
    // Where a row of the store goes by its key and then by the order in which
    // the rows were added (its identifier): before the first row that sorts
    // after it.
    int OrderedInsertionPoint(TnuvRecord* row);
    // Takes a new row that belongs after every row of equal key; it is put in
    // its place, with the others taken this way, before the index is next read.
    // Only for a sorted index that compares with the table's own rules, and
    // that the cursor walks only when the row comes from the cursor's own
    // table, whose cursor then stands on it (see CanDeferInserts).
    void DeferInsert(TnuvRecord* row) { pending_.push_back(row); }
    bool CanDeferInserts(bool fromCursorTable);
    bool IsLastPending(const TnuvRecord* row) const { return !pending_.empty() && pending_.back() == row; }

private:
    template <class Leaves>
    void EraseRowsWhere(Leaves leaves);
    void MergePending()
    {
        if (rebuildDue_)
            RebuildNow();
        if (!pending_.empty())
            PlacePending();
    }
    bool CanDeferRebuild() const;
    void RebuildNow();
    void PlacePending();
    // Places the few rows after kept (sorted among themselves) among the rows
    // before them, each moved into its place rather than the whole index
    // copied: what a save adding one row leaves pending.
    void PlaceInPlace(std::size_t kept);
    static constexpr std::size_t MaxPlacedInPlace = 8;
    // The place of a row after every row of the references [first, last) that
    // sorts before it in the index's whole order (key, then identifier).
    int PlaceAmong(TnuvRecord* row, int first, int last);
    // The same, found in steps from first: few comparisons when the place is
    // near first (a merge of many rows).
    int PlaceFrom(TnuvRecord* row, int first, int last);
    void SortRange(int first, int last);
    // Collation keys of the first field (see TnuvIndexKeys): whether this index
    // can keep them, the key of a record, whether they serve a comparison over
    // the given list (a search makes them when missing; placing a new row only
    // uses them), and whether they follow one more change of the references.
    bool CanKeepTextKeys();
    bool KeepKeysThroughChange();
    TnuvValueBlock* TextKeyOf(TnuvRecord* record);
    TnuvValueBlock* TextKeyOf(TnuvRecord* record, const TnuvFieldSlot& slot, std::vector<std::uint8_t>& scratch);
    TnuvValueBlock* TextKeyOf(std::string_view text);
    bool TextKeysServe(TnuvFieldList& list, bool search);
    // Compares as CompareRecords(list, key, row at position) does, through the keys.
    int CompareThroughKeys(TnuvFieldList& list, TnuvRecord* key, const TnuvValueBlock* keyText, int position);
    bool SortByTextKeys(int first, int last);
    // An index on one whole-number field sorts on the numbers read once per
    // row; false for any other index, which the row-by-row sort serves.
    bool SortByNumbers(int first, int last);
    int BinarySearch(TnuvFieldList& list, int first, int last, TnuvRecord* key, bool nearest,
                     bool respectFilter, int& position, bool& found);
    int SequentialSearch(TnuvFieldList& list, int first, int last, TnuvRecord* key, bool nearest,
                         bool respectFilter, int& position, bool& found, bool progress);
    friend class TnuvIndexes;

    std::string name_;
    std::string fieldNames_;
    TnuvFieldList fieldList_;
    TnuvMemTableCompareOptions options_;
    TnuvIndexType type_;
    TnuvRowRefs refs_;
    std::vector<TnuvRecord*> pending_; // inserted rows not yet in refs_, in insertion order
    TnuvIndexKeys keys_;
    int changesWithoutSearch_ = 0;
    bool upToDate_ = false;
    bool rebuildDue_ = false; // references empty until the next read (see RebuildOrDefer)
    bool rowOrder_ = false;
    bool internal_ = false;
    bool filtered_ = false;
    bool enabled_ = true;
    int position_ = 0;
    TnuvTableCore* table_;
};

} // namespace memtable
