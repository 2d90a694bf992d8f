// TThread on std::thread and the Synchronize hand-off. The dispatcher is read
// under a lock so that the program can install it while no worker runs yet and
// remove it after the last worker was joined.
#include "platform/rtl/Thread.h"

namespace rtl {

namespace {

std::mutex& DispatcherLock()
{
    // A function-local static is built on first use, in a thread-safe way, so it exists before any
    // caller needs it.
    static std::mutex lock;
    return lock;
}

SynchronizeDispatcher& Dispatcher()
{
    static SynchronizeDispatcher dispatcher;
    return dispatcher;
}

} // namespace

void SetSynchronizeDispatcher(SynchronizeDispatcher dispatcher)
{
    std::lock_guard guard(DispatcherLock());
    Dispatcher() = std::move(dispatcher);
}

void TThread::Synchronize(const std::function<void()>& fn)
{
    // The dispatcher is copied under the lock and then called without it. The lock is therefore
    // not held while fn runs, however long that takes.
    SynchronizeDispatcher dispatcher;
    {
        std::lock_guard guard(DispatcherLock());
        dispatcher = Dispatcher();
    }
    if (!dispatcher) {
        // Without a GUI, callers from different workers still take turns, as they would on a
        // single GUI thread.
        static std::mutex serial;
        std::lock_guard guard(serial);
        fn();
        return;
    }
    std::exception_ptr raised;
    // fn may run on another thread, so its exception is caught there and raised again here, in the
    // caller.
    dispatcher([&] {
        try {
            fn();
        } catch (...) {
            raised = std::current_exception();
        }
    });
    if (raised)
        std::rethrow_exception(raised);
}

TThread::~TThread()
{
    if (thread_.joinable()) {
        Terminate();
        // Joining from the thread itself would fail, so a worker destroying its own object
        // detaches instead.
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void TThread::Start()
{
    std::lock_guard guard(startLock_);
    // exchange makes a second Start, or a concurrent one, do nothing. The lock keeps WaitFor from
    // seeing thread_ while it is being assigned.
    if (started_.exchange(true))
        return;
    thread_ = std::thread([this] { Run(); });
}

int TThread::WaitFor()
{
    {
        std::lock_guard guard(startLock_);
        // A thread waiting for itself, or for a thread never started, returns without joining.
        if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
            thread_.join();
    }
    return returnValue_;
}

void TThread::Run()
{
    try {
        Execute();
    } catch (...) {
        fatal_ = std::current_exception();
    }
    if (OnTerminate) {
        try {
            Synchronize([this] { OnTerminate(*this); });
        } catch (...) {
            // If Execute has already raised, that exception is kept and the one from OnTerminate
            // is dropped.
            if (!fatal_)
                fatal_ = std::current_exception();
        }
    }
    // finished_ turns true only after OnTerminate has run.
    finished_ = true;
    if (FreeOnTerminate) {
        {
            std::lock_guard guard(startLock_);
            // The object detaches before deleting itself, so the destructor finds nothing
            // joinable. After the delete, no member may be touched.
            thread_.detach();
        }
        delete this;
    }
}

} // namespace rtl
