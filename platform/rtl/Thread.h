// Worker threads as the class library gave them, on std::thread: created
// suspended, Execute in the worker, Terminate as a request the worker polls,
// WaitFor, FreeOnTerminate and OnTerminate. Synchronize runs a function on the
// GUI thread and waits for it, through a dispatcher that the Qt program installs
// (the runtime layer has no Qt). No exception leaves a worker: one that escapes
// Execute is kept in FatalException.
#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace rtl {

// Runs the function on the GUI thread and returns when it has run. Installed by
// the program; an empty dispatcher removes it.
using SynchronizeDispatcher = std::function<void(const std::function<void()>&)>;
void SetSynchronizeDispatcher(SynchronizeDispatcher dispatcher);

class TThread {
public:
    // Always created suspended: Execute of the descendant cannot run before the
    // descendant is built, so the creator calls Start.
    TThread() = default;
    // A thread still running is asked to terminate and waited for. Descendants whose
    // Execute uses their own members call Terminate and WaitFor in their destructor.
    virtual ~TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;

    // Starts a thread created suspended (once).
    void Start();
    void Terminate() { terminated_ = true; }
    bool Terminated() const { return terminated_; }
    bool Finished() const { return finished_; }
    // Waits for the end of Execute and returns ReturnValue. Not for FreeOnTerminate threads.
    int WaitFor();

    // Set before Start: the object deletes itself after OnTerminate has run.
    bool FreeOnTerminate = false;
    // Called through Synchronize after Execute ends.
    std::function<void(TThread&)> OnTerminate;
    std::exception_ptr FatalException() const { return fatal_; }
    int ReturnValue() const { return returnValue_; }

    // Runs fn on the GUI thread and waits; an exception fn raises is raised again
    // in the caller. Without an installed dispatcher (a program without GUI), or
    // when called on the GUI thread, fn runs at once, one caller at a time.
    static void Synchronize(const std::function<void()>& fn);

protected:
    virtual void Execute() = 0;
    void SetReturnValue(int value) { returnValue_ = value; }

private:
    void Run();

    std::thread thread_;
    std::mutex startLock_;
    std::atomic<bool> started_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::exception_ptr fatal_;
    int returnValue_ = 0;
};

} // namespace rtl
