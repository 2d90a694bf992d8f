// The one Qt application of a test program, made on first use and left to the
// end of the process (Qt must not be torn down by static destructors): a core
// application for tests without widgets (events, timers, local sockets).
// Header-only, so that it links nothing but Qt Core.
#pragma once

#include <QCoreApplication>

namespace testsupport {

template <class Applicazione>
inline void EnsureApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new Applicazione(argc, argv);
}

inline void EnsureCoreApp()
{
    EnsureApp<QCoreApplication>();
}

} // namespace testsupport
