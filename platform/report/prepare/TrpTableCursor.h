// The report cursor over a data set of the data-set layer (a memory table, a
// print table): rows in the data set's order, field values by name as report
// values (numbers, texts, booleans, dates), a null field as an empty value.
#pragma once

#include "platform/report/prepare/TrpDataSet.h"

namespace db { class TDataSet; }

namespace report {

class TrpTableCursor : public TrpDataCursor {
public:
    explicit TrpTableCursor(db::TDataSet* dataSet) : dataSet_(dataSet) {}

    void First() override;
    void Next() override;
    bool Eof() const override;
    std::optional<TrpValue> FieldValue(const std::string& field) const override;

private:
    db::TDataSet* dataSet_;
};

} // namespace report
