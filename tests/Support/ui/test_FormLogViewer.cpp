// The message list viewer: caption, size, one item per line with the icon of
// the first line of equal text, and "Conferma" closing with result 1.
#include "Support/ui/FormLogViewer.h"

#include "components/TAHListBox.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/QtApp.h"

#include <QApplication>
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
