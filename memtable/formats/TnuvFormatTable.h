// What a stream format needs of the table it writes or reads: the table as a
// data set (fields, definitions, controls, navigation), its engine side (record
// store, current index, forced active record, row filter, progress) and the
// switches, counters and events that a save or load turns off, fills or fires.
// The memory table answers it; the formats know the table only through it.
#pragma once

#include "memtable/NuvTypes.h"

#include <memory>

namespace db {
class TDataSet;
class TField;
} // namespace db

namespace memtable {

class TnuvFormatTable {
public:
    virtual ~TnuvFormatTable() = default;

    virtual db::TDataSet& DataSet() = 0;
    virtual TnuvTableCore& Core() = 0;

    // Switches a save or load notes, turns off and puts back.
    virtual bool RangeActive() const = 0;
    virtual void SetRangeActive(bool on) = 0;
    virtual bool MasterDetailFiltering() const = 0;
    virtual void SetMasterDetailFiltering(bool on) = 0;
    virtual bool Persistent() const = 0;
    virtual void SetPersistent(bool on) = 0;
    virtual void SetEnableIndexes(bool on) = 0;
    virtual void SetIgnoreReadOnly(bool on) = 0;
    virtual void SetIgnoreAutoIncPopulation(bool on) = 0;
    virtual bool AutoReposition() const = 0;

    // Structure: close, clear the field definitions and delete every field;
    // drop the indexes made from IndexDefs, and make them again.
    virtual void DeleteTable() = 0;
    virtual void DestroyIndexes() = 0;
    virtual void CreateIndexes() = 0;
    virtual void ResetAutoInc() = 0;

    // While on, field reads and writes go to the forced active record even
    // though the table is not editing (the binary reader fills store records).
    virtual void SetLoadingRecords(bool on) = 0;
    // The table shows no row until the next fetch.
    virtual void ClearBuffers() = 0;

    // Row limits and what the last save or load did.
    virtual int SaveLimit() const = 0;
    virtual int LoadLimit() const = 0;
    virtual void SetSaveCount(int n) = 0;
    virtual void SetLoadCount(int n) = 0;
    virtual void SetSavedCompletely(bool on) = 0;
    virtual void SetLoadedCompletely(bool on) = 0;

    // The table's row events (OnSaveRecord, OnSaveField, OnLoadField,
    // OnLoadRecord); the record ones return accept.
    virtual bool DoSaveRecord() = 0;
    virtual void DoSaveField(int fieldIndex, db::TField& field) = 0;
    virtual void DoLoadField(int fieldIndex, db::TField& field) = 0;
    virtual bool DoLoadRecord() = 0;
    // Whether anything listens to the rows being loaded (OnLoadRecord,
    // OnLoadField); a table that cannot tell says so.
    virtual bool HasLoadEvents() const { return true; }

    // An empty table of the same kind, for a load that must not touch this one
    // until the file has been read whole.
    virtual std::unique_ptr<TnuvFormatTable> NewScratchTable() = 0;
};

} // namespace memtable
