// The one core application of a test program without widgets (events, timers,
// local sockets), made on first use and left to the end of the process.
// Header-only, so that it links nothing but Qt Core.
#pragma once

#include <QCoreApplication>

namespace testsupport {

inline void EnsureCoreApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

} // namespace testsupport
