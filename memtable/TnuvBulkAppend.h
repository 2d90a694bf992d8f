// Many rows appended to a memory table at once. Where nothing watches the
// table row by row (no insert, post or scroll events, no auto-increment field,
// master, delta handler, versioning, transaction, unique index or other table
// on the store), each row is built straight in the record store as a load
// builds it, and every index is sorted once at the end instead of following
// each post. Elsewhere the rows go through Append and Post as usual. Either
// way the rows, their order in every index and the values read back are the
// same, and the cursor ends on the first row. Rows built in the store hold
// its lock from the start of the bulk to Finish.
#pragma once

#include "memtable/TnuvTableCore.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace db {
class TDataSet;
class TField;
} // namespace db

namespace memtable {

class TnuvCustomMemTable;
struct TnuvRecord;

class TnuvBulkAppend {
public:
    // The table must be open and browsing.
    explicit TnuvBulkAppend(TnuvCustomMemTable& table);
    // Finishes when Finish was not called (errors then stay unreported).
    ~TnuvBulkAppend();
    TnuvBulkAppend(const TnuvBulkAppend&) = delete;
    TnuvBulkAppend& operator=(const TnuvBulkAppend&) = delete;

    // Whether the rows are built in the store (false: Append and Post).
    bool Direct() const { return direct_; }
    // Starts a new row with every field null; the table's field writes go to
    // it until Append or Discard.
    void NewRow();
    // The new row joins the table.
    void Append();
    // The new row is dropped.
    void Discard();
    // The indexes are sorted and the cursor goes to the first row.
    void Finish();

    // Pairs of a field of another data set and a field of the table, whose
    // values CopyPaired writes into the new row.
    using FieldPairs = std::vector<std::pair<db::TField*, db::TField*>>;
    void PairFields(db::TDataSet& source, const FieldPairs& pairs);
    // The paired values of the source's current row, nulls included: stored
    // bytes as they are between memory tables that store a field alike (the
    // fixed-size ones in blocks of fields that lie alike in both rows),
    // native bytes between fields of one class and size, the value otherwise.
    void CopyPaired();
    // The blocks CopyPaired copies the paired fixed-size stored fields in.
    int StoredBlocks() const { return int(runs_.size()); }

    // A value for a field of the table in the new row, as SetAsFloat and
    // SetAsBoolean write it: straight into the row's place where nothing
    // checks the field's values, else through the field.
    void SetFloat(db::TField& field, double value);
    void SetBoolean(db::TField& field, bool value);

private:
    static bool CanBuildInStore(TnuvCustomMemTable& table);
    // The field's fixed place in the row being built in the store, where a
    // value may go straight in; null where it goes through the field.
    std::uint8_t* PlaceInNewRow(const db::TField& field) const;
    bool StoredAlike(const db::TField& from, const db::TField& to) const;
    void PlanStoredCopy();
    void CopyStored();

    struct StoredPair {
        TnuvFieldSlot from, to;
        bool varLength;
    };
    struct FieldPair {
        db::TField* from;
        db::TField* to;
        bool native;
    };
    TnuvCustomMemTable& table_;
    TnuvRecord* row_ = nullptr;
    std::vector<TnuvRecord*> appended_;
    TnuvCustomMemTable* sourceTable_ = nullptr;
    std::vector<StoredPair> stored_;
    // The copy of the stored pairs: blocks of fixed-size fields (a source
    // place, a target place and a length), each such field alone (restored
    // from the new row's own bytes, kept aside, when null in the source), and
    // the variable-length ones.
    struct Run {
        int from, to, size;
    };
    std::vector<Run> runs_;
    std::vector<Run> nullable_;
    std::vector<StoredPair> varStored_;
    std::vector<std::uint8_t> kept_;
    std::vector<FieldPair> fields_;
    std::vector<std::uint8_t> native_;
    std::vector<std::uint8_t> scratch_;
    std::vector<std::uint8_t> sourceData_; // a source row's data unpacked
    bool direct_ = false;
    bool finished_ = false;
};

} // namespace memtable
