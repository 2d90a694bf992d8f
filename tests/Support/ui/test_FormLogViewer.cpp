// The message list viewer: caption, size, one item per line with the icon of
// the first line of equal text, "Conferma" closing with result 1, and a long
// line read whole over several lines of its row and in its tip.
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

// A server's refusal longer than the window reads whole: its row goes on over
// as many lines as the text needs at the list's width, more when the window is
// made narrower, and its tip shows it too.
TEST(FormLogViewer, ALongRefusalReadsWholeInItsRowAndItsTip)
{
    testsupport::EnsureWidgetApp();
    const std::string lunga =
        "Fattura 12: Invio mail fallito\nIl server SMTP ha rifiutato la mail. (554 5.7.1 <rossi@example.com>: "
        "Relay access denied; the remote host did not accept the message for delivery)";
    rtl::TStringList righe;
    righe.Add(lunga + "=2");
    righe.Add("Fattura 13: Mail inviata...=0");
    QString suggerimento;
    int larghezzaTesto = 0, larghezzaLista = 0;
    // The lines a row has room for, by its height, and whether the text fits in them.
    const auto righeDellaRiga = [](components::TAHListBox* l, int riga) {
        const int una = l->AltezzaRiga("una");
        const int passo = l->AltezzaRiga("una\ndue") - una;
        return (l->visualItemRect(l->item(riga)).height() - una) / passo + 1;
    };
    const auto entra = [&](components::TAHListBox* l) {
        const QStringList parti = l->item(0)->text().split('\n');
        int servono = 0;
        for (const QString& p : parti)
            servono += (l->fontMetrics().horizontalAdvance(p) + l->LarghezzaTesto() - 1) / l->LarghezzaTesto();
        return righeDellaRiga(l, 0) >= servono;
    };
    int righeLarga = 0, righeStretta = 0;
    QTimer::singleShot(0, [&] {
        auto* f = qobject_cast<support::TFormLogViewer*>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
        components::TAHListBox* l = f->Log;
        larghezzaTesto = l->fontMetrics().horizontalAdvance(l->item(0)->text().section('\n', 1));
        larghezzaLista = l->viewport()->width();
        righeLarga = righeDellaRiga(l, 0);
        EXPECT_TRUE(entra(l)) << righeLarga << " lines";
        EXPECT_EQ(righeDellaRiga(l, 1), 1) << "a short line keeps one";
        f->resize(360, f->height());
        QTRY_VERIFY(l->viewport()->width() < larghezzaLista && entra(l));
        righeStretta = righeDellaRiga(l, 0);

        const QPoint punto = l->visualItemRect(l->item(0)).center();
        QHelpEvent evento(QEvent::ToolTip, punto, l->viewport()->mapToGlobal(punto));
        QApplication::sendEvent(l->viewport(), &evento);
        suggerimento = QToolTip::text();
        QTest::keyClick(f->BtnConferma, Qt::Key_Space);
    });
    support::MostraLog(nullptr, "Errori invio mail", righe, 620, 410);
    EXPECT_GT(larghezzaTesto, larghezzaLista) << "the refusal fits: nothing to show";
    EXPECT_GT(righeLarga, 2);
    EXPECT_GT(righeStretta, righeLarga);
    EXPECT_EQ(suggerimento.toStdString(), lunga);
}
