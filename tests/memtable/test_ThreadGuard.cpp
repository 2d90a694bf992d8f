// The thread guard: one holder at a time, the waiting count, the data set that
// cannot change while locked, and the data set removed while locked.
#include "memtable/TnuvMemTable.h"
#include "memtable/TnuvThreadGuard.h"

#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

#include <thread>

using namespace memtable;

TEST(ThreadGuard, OneHolderAtATime)
{
    TnuvMemTable table;
    TnuvThreadDataSet guard;
    guard.SetDataset(&table);
    EXPECT_FALSE(guard.IsLocked());
    EXPECT_EQ(guard.TryLock(0), &table);
    EXPECT_TRUE(guard.IsLocked());
    EXPECT_EQ(guard.TryLock(0), nullptr); // taken: the count stays as it was
    guard.Unlock();
    EXPECT_FALSE(guard.IsLocked());

    // Another thread waits until the holder lets go.
    EXPECT_EQ(guard.Lock(), &table);
    db::TDataSet* seen = nullptr;
    std::thread other([&] {
        seen = guard.Lock();
        guard.Unlock();
    });
    guard.Unlock();
    other.join();
    EXPECT_EQ(seen, &table);
    EXPECT_FALSE(guard.IsLocked());
}

TEST(ThreadGuard, DatasetFixedWhileLocked)
{
    TnuvMemTable a, b;
    TnuvThreadDataSet guard;
    guard.SetDataset(&a);
    guard.Lock();
    try {
        guard.SetDataset(&b);
        ADD_FAILURE() << "changed";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "Dataset is locked and cant be changed.");
    }
    EXPECT_EQ(guard.Dataset(), &a);
    guard.Unlock();
    guard.SetDataset(&b);
    EXPECT_EQ(guard.Dataset(), &b);
}

TEST(ThreadGuard, DatasetRemovedWhileLocked)
{
    TnuvMemTable table;
    TnuvThreadDataSet guard;
    guard.SetDataset(&table);
    guard.Lock();
    try {
        guard.Notification(table);
        ADD_FAILURE() << "no error";
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "Dataset being removed while locked.");
    }
    EXPECT_FALSE(guard.IsLocked());
    EXPECT_EQ(guard.Dataset(), nullptr);
    EXPECT_EQ(guard.TryLock(0), nullptr); // free again, guarding nothing
    guard.Unlock();

    // A guarded table destroyed while locked: the guard lets go and forgets it.
    TnuvThreadDataSet second;
    {
        TnuvMemTable gone;
        second.SetDataset(&gone);
        second.Lock();
    }
    EXPECT_FALSE(second.IsLocked());
    EXPECT_EQ(second.Dataset(), nullptr);
}
