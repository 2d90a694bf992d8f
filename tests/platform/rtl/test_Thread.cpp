// Worker threads: start, terminate, wait, OnTerminate through Synchronize, the
// self-freeing thread, and Synchronize onto a GUI thread that a dispatcher serves.
#include "platform/rtl/Thread.h"

#include "platform/rtl/Exceptions.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <gtest/gtest.h>

using namespace rtl;

namespace {

// Execute spins until Terminate, then sets 7, which WaitFor returns.
class Counter : public TThread {
public:
    // Stops and joins the worker before loops and running are destroyed, since Execute uses both.
    ~Counter() override { Terminate(); WaitFor(); }
    std::atomic<int> loops{0};
    std::promise<void> running;

protected:
    void Execute() override
    {
        // Fulfilled before the loop, so the test's Terminate lands while Execute is already
        // running.
        running.set_value();
        while (!Terminated())
            ++loops;
        SetReturnValue(7);
    }
};

class Failing : public TThread {
protected:
    void Execute() override { throw EConvertError("bad"); }
};

class SelfFreeing : public TThread {
public:
    // The thread deletes itself once Execute ends; the destructor's promise is the only sign the
    // test gets, as nothing else holds the pointer.
    explicit SelfFreeing(std::promise<void>& freed) : freed_(freed) { FreeOnTerminate = true; }
    ~SelfFreeing() override { freed_.set_value(); }

protected:
    void Execute() override {}

private:
    std::promise<void>& freed_;
};

// A stand-in for the GUI thread: runs queued functions until told to stop.
class FakeGuiThread {
public:
    // thread_ is declared last, so lock_, wake_ and queue_ exist before Loop starts on it.
    FakeGuiThread() : thread_([this] { Loop(); }) {}
    ~FakeGuiThread()
    {
        // An empty function is the stop signal: Loop runs everything posted before it, then
        // returns, so join does not hang.
        Post(nullptr);
        thread_.join();
    }
    std::thread::id Id() const { return thread_.get_id(); }
    void Post(std::function<void()> fn)
    {
        std::lock_guard guard(lock_);
        queue_.push_back(std::move(fn));
        wake_.notify_one();
    }

private:
    void Loop()
    {
        for (;;) {
            std::unique_lock guard(lock_);
            wake_.wait(guard, [this] { return !queue_.empty(); });
            auto fn = std::move(queue_.front());
            queue_.pop_front();
            // Unlocked before calling, so the function may Post in turn without deadlocking on
            // lock_.
            guard.unlock();
            if (!fn)
                return;
            fn();
        }
    }
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::thread thread_;
};

} // namespace

TEST(Thread, StartTerminateWaitAndOnTerminate)
{
    Counter t;
    bool notified = false;
    // Set to true only if the handler is given this very thread object.
    t.OnTerminate = [&](TThread& which) { notified = &which == &t; };
    t.Start();
    t.running.get_future().wait();
    t.Terminate();
    EXPECT_EQ(t.WaitFor(), 7);
    EXPECT_TRUE(t.Finished());
    EXPECT_TRUE(notified);
    EXPECT_FALSE(t.FatalException());
}

TEST(Thread, AnExceptionStaysInTheThreadAndTheSelfFreeingThreadGoesAway)
{
    Failing f;
    f.Start();
    f.WaitFor();
    ASSERT_TRUE(f.FatalException());
    // The exception kept by the thread keeps its type.
    EXPECT_THROW(std::rethrow_exception(f.FatalException()), EConvertError);

    std::promise<void> freed;
    (new SelfFreeing(freed))->Start();
    freed.get_future().wait();
}

TEST(Thread, SynchronizeRunsOnTheGuiThreadAndCarriesExceptionsBack)
{
    FakeGuiThread gui;
    // Posts each function to the GUI thread and blocks the caller until it has run there.
    SetSynchronizeDispatcher([&gui](const std::function<void()>& fn) {
        std::promise<void> done;
        gui.Post([&] {
            fn();
            done.set_value();
        });
        done.get_future().wait();
    });

    std::thread::id ranOn;
    bool rethrown = false;
    std::thread worker([&] {
        TThread::Synchronize([&] { ranOn = std::this_thread::get_id(); });
        try {
            TThread::Synchronize([] { throw EConvertError("from gui"); });
        } catch (const EConvertError&) {
            rethrown = true;
        }
    });
    worker.join();
    // Cleared before gui is destroyed, and so that the call below takes the path with no
    // dispatcher.
    SetSynchronizeDispatcher(nullptr);
    EXPECT_EQ(ranOn, gui.Id());
    EXPECT_TRUE(rethrown);

    // Without a dispatcher the function runs at once in the caller.
    TThread::Synchronize([&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}
