// Typing as a keyboard does, one key per character, also for characters
// beyond Latin-1 ("Łódź") that QTest::keyClicks cannot turn into keys; an
// item of a list chosen with the arrow keys.
#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

inline void Digita(QWidget* controllo, const QString& testo)
{
    for (const QChar c : testo)
        QTest::sendKeyEvent(QTest::Click, controllo, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

inline void Scegli(QComboBox* elenco, const QString& voce)
{
    elenco->setFocus();
    const int indice = elenco->findText(voce);
    ASSERT_GE(indice, 0) << voce.toStdString();
    while (elenco->currentIndex() > indice)
        QTest::keyClick(elenco, Qt::Key_Up);
    while (elenco->currentIndex() < indice)
        QTest::keyClick(elenco, Qt::Key_Down);
}

} // namespace testsupport
