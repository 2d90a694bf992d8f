// The message list viewer: caption, size, one item per line with the icon of
// the first line of equal text, "Conferma" closing with result 1, and a long
// line read whole in its tip.
#include "Support/ui/FormLogViewer.h"

#include "components/TAHListBox.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/QtApp.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(FormLogViewer, ShowsTheLinesWithTheirIcons)
{
    testsupport::EnsureWidgetApp();
    rtl::TStringList righe;
    for (const char* r : {"Fattura 12=2", "FATTURA 12=0", "Preventivo 4=1", "senza icona"})
        righe.Add(r);
    QTimer::singleShot(0, [] {
        auto* f = qobject_cast<support::TFormLogViewer*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->windowTitle(), "Errori invio mail");
        EXPECT_EQ(f->size(), QSize(620, 410));
        ASSERT_EQ(f->Log->count(), 4);
        EXPECT_EQ(f->Log->item(1)->text(), "FATTURA 12");
        EXPECT_EQ(f->Log->item(3)->text(), "");
        std::vector<int> icone;
        for (int i = 0; i < f->Log->count(); ++i) {
            int indice = -1;
            f->Log->OnGetImageIndex(f->Log, i, indice);
            icone.push_back(indice);
        }
        EXPECT_EQ(icone, (std::vector<int>{2, 2, 1, 0}));
        QTest::keyClick(f->BtnConferma, Qt::Key_Space);
    });
    EXPECT_EQ(support::MostraLog(nullptr, "Errori invio mail", righe, 620, 410), 1);
}

// A line longer than the window (a server's refusal with its reason) reads
// whole in the tip shown where the pointer rests on it.
TEST(FormLogViewer, ALongLineReadsWholeInItsTip)
{
    testsupport::EnsureWidgetApp();
    const std::string lunga =
        "Fattura 12 - Il server SMTP ha rifiutato la mail. (554 5.7.1 <rossi@example.com>: Relay access denied; "
        "the remote host did not accept the message for delivery)";
    rtl::TStringList righe;
    righe.Add(lunga + "=2");
    QString suggerimento;
    int larghezzaTesto = 0, larghezzaLista = 0;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<support::TFormLogViewer*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        larghezzaTesto = f->Log->fontMetrics().horizontalAdvance(f->Log->item(0)->text());
        larghezzaLista = f->Log->viewport()->width();
        const QPoint punto = f->Log->visualItemRect(f->Log->item(0)).center();
        QHelpEvent evento(QEvent::ToolTip, punto, f->Log->viewport()->mapToGlobal(punto));
        QApplication::sendEvent(f->Log->viewport(), &evento);
        suggerimento = QToolTip::text();
        QTest::keyClick(f->BtnConferma, Qt::Key_Space);
    });
    support::MostraLog(nullptr, "Errori invio mail", righe, 620, 410);
    EXPECT_GT(larghezzaTesto, larghezzaLista) << "the line fits: nothing to show";
    EXPECT_EQ(suggerimento.toStdString(), lunga);
}
