// Typing as a keyboard does, one key per character, also for characters
// beyond Latin-1 ("Łódź") that QTest::keyClicks cannot turn into keys.
#pragma once

#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

inline void Digita(QWidget* controllo, const QString& testo)
{
    for (const QChar c : testo)
        QTest::sendKeyEvent(QTest::Click, controllo, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace testsupport
