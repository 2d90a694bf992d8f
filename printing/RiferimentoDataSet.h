// The data set a printing component works on, forgotten by itself when that data
// set is destroyed first (the class library's component notification), so no
// component ever walks a data set that is gone.
#pragma once

#include "platform/db/DataSet.h"

namespace printing {

class RiferimentoDataSet : private db::TDataSetObserver {
public:
    RiferimentoDataSet() = default;
    ~RiferimentoDataSet() override { Imposta(nullptr); }
    RiferimentoDataSet(const RiferimentoDataSet&) = delete;
    RiferimentoDataSet& operator=(const RiferimentoDataSet&) = delete;

    db::TDataSet* Get() const { return dataSet_; }
    void Imposta(db::TDataSet* dataSet)
    {
        if (dataSet == dataSet_) return;
        if (dataSet_) dataSet_->RemoveObserver(this);
        dataSet_ = dataSet;
        if (dataSet_) dataSet_->AddObserver(this);
    }

private:
    void DataSetEvent(db::TDataSet&, db::TDataEvent, std::intptr_t) override {}
    void DataSetDestroyed(db::TDataSet&) override { dataSet_ = nullptr; }

    db::TDataSet* dataSet_ = nullptr;
};

} // namespace printing
