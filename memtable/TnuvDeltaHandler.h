// TnuvCustomDeltaHandler: walks the rows of a versioned memory table and hands
// each one, by what happened to it since the last check point, to an operation
// a descendant overrides to apply the change elsewhere. During Resolve the
// current row and its oldest version can be read field by field.
#pragma once

#include "platform/db/DataSet.h"
#include "platform/db/Variant.h"

#include <cstdint>
#include <string>

namespace memtable {

class TnuvCustomMemTable;
struct TnuvRecord;

class TnuvCustomDeltaHandler : private db::TDataSetObserver {
public:
    TnuvCustomDeltaHandler() = default;
    ~TnuvCustomDeltaHandler() override;
    TnuvCustomDeltaHandler(const TnuvCustomDeltaHandler&) = delete;
    TnuvCustomDeltaHandler& operator=(const TnuvCustomDeltaHandler&) = delete;

    // The table served; the handler forgets it when the table is destroyed, and
    // a table forgets its handler when the handler is destroyed. Binding goes
    // through the table's SetDeltaHandler, or through SetDataSet here.
    TnuvCustomMemTable* DataSet() const { return table_; }
    void SetDataSet(TnuvCustomMemTable* table);

    // EMemTableError "Delta handler is not assigned to any memorytables." without a table.
    void CheckDataSet() const;
    virtual void Resolve();

    int GetFieldCount() const;
    db::TField* GetFields(int i) const;
    std::string GetFieldNames(int i) const;
    // Field values of the current row and of its oldest version (Null when null).
    db::Variant GetValues(int i) const;
    db::Variant GetOrigValues(int i) const;
    db::Variant GetValuesByName(const std::string& name) const;
    db::Variant GetOrigValuesByName(const std::string& name) const;
    int GetRecordNo() const;
    std::int32_t GetUniqueRecordID() const;

protected:
    virtual void InsertRecord() {}
    virtual void DeleteRecord() {}
    virtual void ModifyRecord() {}
    virtual void UnmodifiedRecord() {}

private:
    friend class TnuvCustomMemTable;
    void Attach(TnuvCustomMemTable* table);
    void DataSetEvent(db::TDataSet&, db::TDataEvent, std::intptr_t) override {}
    void DataSetDestroyed(db::TDataSet& dataSet) override;
    db::Variant ValueOf(TnuvRecord* record, db::TField* field) const;

    TnuvCustomMemTable* table_ = nullptr;
    TnuvRecord* current_ = nullptr;
    TnuvRecord* oldest_ = nullptr;
};

} // namespace memtable
