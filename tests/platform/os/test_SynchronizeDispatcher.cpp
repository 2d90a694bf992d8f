// Synchronize from a worker runs on the application's thread through its event loop.
#include "platform/os/SynchronizeDispatcher.h"

#include "platform/rtl/Thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <gtest/gtest.h>

TEST(SynchronizeDispatcher, WorkerCallsRunOnTheApplicationThread)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    os::InstallSynchronizeDispatcher();

    std::thread::id ranOn, directOn;
    bool rethrown = false;
    std::thread worker([&] {
        rtl::TThread::Synchronize([&] { ranOn = std::this_thread::get_id(); });
        try {
            rtl::TThread::Synchronize([] { throw std::runtime_error("x"); });
        } catch (const std::runtime_error&) {
            rethrown = true;
        }
        QMetaObject::invokeMethod(&app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    });
    app.exec();
    worker.join();
    // On the application's own thread the call runs at once instead of waiting on itself.
    rtl::TThread::Synchronize([&] { directOn = std::this_thread::get_id(); });
    os::RemoveSynchronizeDispatcher();

    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(directOn, std::this_thread::get_id());
    EXPECT_TRUE(rethrown);
}
