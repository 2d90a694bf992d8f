// The services' status panel follows the mail queue: its message, one light at
// a time, the width rule, and the double click on a light.
#include "data/DataModule.h"
#include "documents/CodaMail.h"
#include "documents/ui/PannelloStatoServizi.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

using namespace documents;

// Drives the panel only through the mail queue it is connected to: each status the queue shows
// sets the message and the one light matching its colour.
TEST(PannelloStatoServizi, FollowsTheQueue)
{
    testsupport::EnsureWidgetApp();
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() + "prog/Config");
    data::TDC dc(dir.path() + "prog/");
    TCodaMail coda(dc.TabellaAltroFatture);
    TPannelloStatoServizi pannello;
    // Collega comes before any status is shown, so the panel receives every message the queue
    // sends afterwards.
    pannello.Collega(coda);
    pannello.show();
    auto* messaggio = pannello.findChild<QLabel*>("StatusMessage");
    auto* gialla = pannello.findChild<QLabel*>("LedYellow");
    auto* rossa = pannello.findChild<QLabel*>("LedRed");
    auto* verde = pannello.findChild<QLabel*>("LedGreen");
    EXPECT_EQ(messaggio->text(), "Nessuna mail inviata");
    EXPECT_TRUE(verde->isVisible());
    EXPECT_FALSE(gialla->isVisible());

    coda.MostraStatoServizi("Invio mail in corso...", ColoreStatoOccupato);
    EXPECT_EQ(messaggio->text(), "Invio mail in corso...");
    EXPECT_TRUE(gialla->isVisible());
    EXPECT_FALSE(verde->isVisible());
    EXPECT_EQ(pannello.objectName(), "PnlResizeStatusMessage");
    // The panel is kept 43 pixels wider than its message label; a label 150 pixels wide gives a
    // panel of 193.
    EXPECT_EQ(pannello.width(), messaggio->width() + 43);

    coda.MostraStatoServizi("Backup fallito", ColoreStatoErrore);
    EXPECT_TRUE(rossa->isVisible());
    // A colour that matches none of the three status colours, such as 12345, leaves every light
    // hidden.
    coda.MostraStatoServizi("Backup in corso", 12345);
    EXPECT_FALSE(rossa->isVisible() || gialla->isVisible() || verde->isVisible());

    // With nothing queued, the count of mails still to send is zero, and the text keeps its
    // trailing space.
    coda.AggiornaCodaMail();
    EXPECT_EQ(messaggio->text(), "Restano 0 mail da inviare. ");
    QSignalSpy doppio(&pannello, &TPannelloStatoServizi::LedDblClick);
    // A double click on the lit green light emits LedDblClick once.
    QTest::mouseDClick(verde, Qt::LeftButton);
    EXPECT_EQ(doppio.count(), 1);
}
