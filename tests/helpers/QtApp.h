// The one widget application of a test program, made on first use and left to
// the end of the process (Qt must not be torn down by static destructors).
// Header-only, so that test programs without Qt need not link it.
#pragma once

#include "tests/helpers/QtCoreApp.h"

#include <QApplication>

namespace testsupport {

inline void EnsureWidgetApp()
{
    EnsureApp<QApplication>();
}

} // namespace testsupport
