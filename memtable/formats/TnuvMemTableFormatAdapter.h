// The memory table as a stream format sees it: forwards each request of
// TnuvFormatTable to the table's own switches, counters, events and services.
#pragma once

#include "memtable/formats/TnuvFormatTable.h"

#include <memory>

namespace memtable {

// A declaration without a definition is enough here, because the header only holds the table by
// reference and through unique_ptr.
class TnuvCustomMemTable;

class TnuvMemTableFormatAdapter : public TnuvFormatTable {
public:
    // The adapter keeps only a reference to the given table, so that table must outlive the
    // adapter.
    explicit TnuvMemTableFormatAdapter(TnuvCustomMemTable& table);
    // An adapter that owns its table (a scratch table).
    explicit TnuvMemTableFormatAdapter(std::unique_ptr<TnuvCustomMemTable> owned);
    // The destructor is declared here and defined elsewhere because unique_ptr must delete a
    // TnuvCustomMemTable, and that type is incomplete in this header.
    ~TnuvMemTableFormatAdapter() override;

    db::TDataSet& DataSet() override;
    TnuvTableCore& Core() override;
    bool RangeActive() const override;
    void SetRangeActive(bool on) override;
    bool MasterDetailFiltering() const override;
    void SetMasterDetailFiltering(bool on) override;
    bool Persistent() const override;
    void SetPersistent(bool on) override;
    void SetEnableIndexes(bool on) override;
    void SetIgnoreReadOnly(bool on) override;
    void SetIgnoreAutoIncPopulation(bool on) override;
    bool AutoReposition() const override;
    void DeleteTable() override;
    void DestroyIndexes() override;
    void CreateIndexes() override;
    void ResetAutoInc() override;
    void SetLoadingRecords(bool on) override;
    void ClearBuffers() override;
    int SaveLimit() const override;
    int LoadLimit() const override;
    void SetSaveCount(int n) override;
    void SetLoadCount(int n) override;
    void SetSavedCompletely(bool on) override;
    void SetLoadedCompletely(bool on) override;
    bool DoSaveRecord() override;
    void DoSaveField(int fieldIndex, db::TField& field) override;
    void DoLoadField(int fieldIndex, db::TField& field) override;
    bool DoLoadRecord() override;
    bool HasLoadEvents() const override;
    std::unique_ptr<TnuvFormatTable> NewScratchTable() override;

private:
    // Declared before table_, so it is constructed before table_ binds and destroyed after table_
    // is gone.
    std::unique_ptr<TnuvCustomMemTable> owned_;
    // Every forwarded request goes through this reference, whether the table is borrowed or owned.
    TnuvCustomMemTable& table_;
};

} // namespace memtable
