// The program itself started under openbox with the sample company: the
// titles the window manager shows are the program's own, once, with nothing
// appended (no " — Pennaverde" after "Pennaverde - ...").
#include "tests/finestre/ServerX.h"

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
    programma.start(PV_DIST_DIR "/Pennaverde3", {"AZIENDA_ESEMPIO:1"});
    ASSERT_TRUE(programma.waitForStarted());
    // At its first start the program asks about the common print styles
    // above its main window: two titles, the question's and the main window's.
    QStringList titoli;
    const bool visti = Attendi([&] {
        titoli = TitoliDelProgramma(programma.processId());
        return titoli.size() >= 2;
    });
    programma.kill();
    programma.waitForFinished();
    ASSERT_TRUE(visti) << titoli.join(" | ").toStdString();
    for (const QString& titolo : titoli) {
        EXPECT_TRUE(titolo == "\"Pennaverde\"" || titolo.startsWith("\"Pennaverde - ")) << titolo.toStdString();
        EXPECT_EQ(titolo.count("Pennaverde"), 1) << titolo.toStdString();
    }
}
