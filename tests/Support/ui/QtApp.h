// The one QApplication of a widget test program (offscreen, set by the test harness).
#pragma once

#include <QApplication>

namespace testsupport {

inline QApplication& QtApp()
{
    static int argc = 1;
    static char nome[] = "pv_test";
    static char* argv[] = {nome, nullptr};
    // Never destroyed: Qt's own statics may be gone by the time the program's are.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

} // namespace testsupport
