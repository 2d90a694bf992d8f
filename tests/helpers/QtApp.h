// The one widget application of a test program, made on first use and left to
// the end of the process (Qt must not be torn down by static destructors).
// Header-only, so that test programs without Qt need not link it.
#pragma once

#include <QApplication>

namespace testsupport {

inline void EnsureWidgetApp()
{
    static int argc = 1;
    static char name[] = "test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
}

} // namespace testsupport
