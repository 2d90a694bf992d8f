// TnuvThreadDataSet: a guard that lets threads take turns using one data set.
// A semaphore of one admits one holder at a time; the waiting count says how
// many threads hold the guard or wait for it. Each successful Lock or TryLock
// is paired with one Unlock.
#pragma once

#include "platform/db/DataSet.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace memtable {

class TnuvThreadDataSet : private db::TDataSetObserver {
public:
    static constexpr std::uint32_t Infinite = 0xFFFFFFFF;

    TnuvThreadDataSet() = default;
    ~TnuvThreadDataSet() override;
    TnuvThreadDataSet(const TnuvThreadDataSet&) = delete;
    TnuvThreadDataSet& operator=(const TnuvThreadDataSet&) = delete;

    db::TDataSet* Dataset() const { return dataSet_; }
    // Exception "Dataset is locked and cant be changed." while locked.
    void SetDataset(db::TDataSet* dataSet);

    // The data set when the guard was taken within the time, else null.
    db::TDataSet* TryLock(std::uint32_t milliseconds);
    db::TDataSet* Lock() { return TryLock(Infinite); }
    void Unlock();
    bool IsLocked() const { return waiting_.load() > 0; }

    // The guarded data set is going away: the guard is released and forgets it;
    // when it was locked, Exception "Dataset being removed while locked."
    void Notification(db::TDataSet& removed);

private:
    void DataSetEvent(db::TDataSet&, db::TDataEvent, std::intptr_t) override {}
    void DataSetDestroyed(db::TDataSet& dataSet) override;
    bool Release(); // true when the guard was locked

    db::TDataSet* dataSet_ = nullptr;
    std::atomic<int> waiting_{0};
    // The semaphore: one permit at most.
    std::mutex mutex_;
    std::condition_variable freed_;
    bool available_ = true;
};

} // namespace memtable
