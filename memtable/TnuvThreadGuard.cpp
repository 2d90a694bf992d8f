// The thread guard's semaphore and its care of the guarded data set.
#include "memtable/TnuvThreadGuard.h"

#include "platform/rtl/Exceptions.h"

#include <chrono>

namespace memtable {

TnuvThreadDataSet::~TnuvThreadDataSet()
{
    if (dataSet_)
        dataSet_->RemoveObserver(this);
}

void TnuvThreadDataSet::SetDataset(db::TDataSet* dataSet)
{
    if (IsLocked())
        throw rtl::Exception("Dataset is locked and cant be changed.");
    if (dataSet_)
        dataSet_->RemoveObserver(this);
    dataSet_ = dataSet;
    if (dataSet_)
        dataSet_->AddObserver(this);
}

db::TDataSet* TnuvThreadDataSet::TryLock(std::uint32_t milliseconds)
{
    ++waiting_;
    std::unique_lock lock(mutex_);
    bool taken;
    if (milliseconds == Infinite) {
        freed_.wait(lock, [this] { return available_; });
        taken = true;
    } else {
        taken = freed_.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return available_; });
    }
    if (!taken) {
        --waiting_;
        return nullptr;
    }
    available_ = false;
    return dataSet_;
}

void TnuvThreadDataSet::Unlock()
{
    --waiting_;
    {
        std::lock_guard lock(mutex_);
        available_ = true; // a semaphore of one permit never holds more
    }
    freed_.notify_one();
}

bool TnuvThreadDataSet::Release()
{
    const bool wasLocked = IsLocked();
    while (IsLocked())
        Unlock();
    dataSet_ = nullptr;
    return wasLocked;
}

void TnuvThreadDataSet::Notification(db::TDataSet& removed)
{
    if (&removed != dataSet_)
        return;
    dataSet_->RemoveObserver(this);
    if (Release())
        throw rtl::Exception("Dataset being removed while locked.");
}

void TnuvThreadDataSet::DataSetDestroyed(db::TDataSet& dataSet)
{
    // Called from the data set's destructor, where no exception may leave:
    // the guard is released and forgets the data set without raising.
    if (&dataSet == dataSet_)
        Release();
}

} // namespace memtable
