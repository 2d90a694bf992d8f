// The program itself started under openbox with the sample company: the
// titles the window manager shows are the program's own, with nothing
// appended (no " — Pennaverde" after "Pennaverde - Conferma").
#include "tests/finestre/ServerX.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "tests/helpers/QtApp.h"

#include <gtest/gtest.h>

#include <QProcess>

using namespace finestretest;

namespace {

// The program's windows the window manager shows, with their _NET_WM_NAME.
QStringList TitoliDelProgramma(qint64 pid)
{
    QStringList titoli;
    const QString finestre = Esegui("xdotool", {"search", "--onlyvisible", "--pid", QString::number(pid), "--name", "."});
    for (const QString& id : finestre.split('\n', Qt::SkipEmptyParts)) {
        const QString nome = Proprieta(Id(id.toULongLong()), "_NET_WM_NAME");
        if (!nome.isEmpty()) titoli << nome;
    }
    return titoli;
}

} // namespace

TEST(Titoli, IlProgrammaMostraISuoiTitoliUnaVoltaSola)
{
    testsupport::EnsureWidgetApp();
    QProcess programma;
    programma.start(QString::fromStdString(testsupport::CartellaProgramma() + "Pennaverde3"), {"AZIENDA_ESEMPIO:1"});
    ASSERT_TRUE(programma.waitForStarted());
    // At its first start the program shows a window above its main window (the
    // tip of the day, or its question on the print styles): two titles.
    QStringList titoli;
    const bool visti = Attendi([&] {
        titoli = TitoliDelProgramma(programma.processId());
        return titoli.size() >= 2;
    });
    programma.kill();
    programma.waitForFinished();
    ASSERT_TRUE(visti) << titoli.join(" | ").toStdString();
    EXPECT_TRUE(titoli.contains("\"Pennaverde\"")) << titoli.join(" | ").toStdString();
    for (const QString& titolo : titoli) EXPECT_FALSE(titolo.contains(" — ")) << titolo.toStdString();
}
