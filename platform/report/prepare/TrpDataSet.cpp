// Report data sets and their lookup by name.
#include "platform/report/prepare/TrpDataSet.h"

#include "platform/report/prepare/TrpTableCursor.h"
#include "platform/rtl/TextCompare.h"


namespace report {

TrpDBDataSet::TrpDBDataSet(std::string name, db::TDataSet* table) : name_(std::move(name)), dataSet_(nullptr)
{
    SetDataSet(table);
}

TrpDBDataSet::~TrpDBDataSet() = default;

void TrpDBDataSet::SetDataSet(TrpDataCursor* dataSet)
{
    // Drops any cursor this object built before taking the new one, so a caller-supplied cursor is
    // never freed here and an older owned cursor does not linger.
    owned_.reset();
    dataSet_ = dataSet;
}

void TrpDBDataSet::SetDataSet(db::TDataSet* table)
{
    // A non-null table gets a TrpTableCursor that this object owns; any previous owned cursor is
    // destroyed here. A null table leaves DataSet() null.
    owned_ = table ? std::make_unique<TrpTableCursor>(table) : nullptr;
    dataSet_ = owned_.get();
}

TrpDBDataSet* TrpDataSetList::Find(const std::string& name) const
{
    // Null entries are skipped, and with duplicate names the earliest added entry wins.
    for (auto* ds : items_)
        if (ds && rtl::SameText(ds->Name(), name)) return ds;
    return nullptr;
}

} // namespace report
