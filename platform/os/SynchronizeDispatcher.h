// Connects TThread::Synchronize of the runtime layer to the Qt program: the
// function is run on the application's thread by a blocking queued call.
#pragma once

namespace os {

// Call after the QCoreApplication exists, before any worker starts.
void InstallSynchronizeDispatcher();
// Call after the last worker was joined, before the application object goes.
void RemoveSynchronizeDispatcher();

} // namespace os
