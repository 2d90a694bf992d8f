// The Synchronize dispatcher: a call on the GUI thread runs at once (a blocking
// queued call onto one's own thread would never return); any other thread waits
// for the GUI thread's event loop to run it.
#include "platform/os/SynchronizeDispatcher.h"

#include "platform/rtl/Thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace os {

void InstallSynchronizeDispatcher()
{
    rtl::SetSynchronizeDispatcher([](const std::function<void()>& fn) {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread()) {
            fn();
            return;
        }
        QMetaObject::invokeMethod(app, [&fn] { fn(); }, Qt::BlockingQueuedConnection);
    });
}

void RemoveSynchronizeDispatcher()
{
    rtl::SetSynchronizeDispatcher(nullptr);
}

} // namespace os
