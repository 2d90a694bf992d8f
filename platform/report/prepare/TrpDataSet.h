// How the report engine reads data: a cursor over rows (First, Next, Eof, a
// field's value by name) and the report data sets, named wrappers over cursors
// that layouts bind by name. Lists of data sets are looked up in order: the
// owning window's first, then the data module's.
#pragma once

#include "platform/report/prepare/TrpValue.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace db { class TDataSet; }

namespace report {

class TrpDataCursor {
public:
    virtual ~TrpDataCursor() = default;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    // The current row's value of a field; nullopt when the field does not exist.
    virtual std::optional<TrpValue> FieldValue(const std::string& field) const = 0;
};

// `TrpDBDataSet`: a name and the cursor it reads (not owned), or a data set of
// the data-set layer (a memory table) read through a cursor of its own.
class TrpDBDataSet {
public:
    TrpDBDataSet(std::string name, TrpDataCursor* dataSet) : name_(std::move(name)), dataSet_(dataSet) {}
    TrpDBDataSet(std::string name, db::TDataSet* table);
    ~TrpDBDataSet();
    TrpDBDataSet(const TrpDBDataSet&) = delete;
    TrpDBDataSet& operator=(const TrpDBDataSet&) = delete;

    const std::string& Name() const { return name_; }
    TrpDataCursor* DataSet() const { return dataSet_; }
    void SetDataSet(TrpDataCursor* dataSet);
    void SetDataSet(db::TDataSet* table);

private:
    std::string name_;
    TrpDataCursor* dataSet_;
    std::unique_ptr<TrpDataCursor> owned_;
};

class TrpDataSetList {
public:
    void Add(TrpDBDataSet* dataSet) { items_.push_back(dataSet); }
    // By name, without case; null when absent.
    TrpDBDataSet* Find(const std::string& name) const;
    const std::vector<TrpDBDataSet*>& Items() const { return items_; }

private:
    std::vector<TrpDBDataSet*> items_;
};

} // namespace report
