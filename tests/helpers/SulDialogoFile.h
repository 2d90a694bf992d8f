// The program's real file dialog answered as a user answers it: the steps run
// once a file dialog is the modal window in front, inside its own event loop,
// with the dialog active and its file name field holding the focus, as a user
// finds it. Header-only.
#pragma once

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <functional>

namespace testsupport {

inline void SulDialogoFile(std::function<void(QFileDialog&)> passi)
{
    QTimer::singleShot(0, [passi] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible())
            return SulDialogoFile(passi);
        d->activateWindow();
        if (!QTest::qWaitForWindowActive(d))
            return d->reject();
        if (auto* nome = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nome->setFocus();
        passi(*d);
    });
}

} // namespace testsupport
