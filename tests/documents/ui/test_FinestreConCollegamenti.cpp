// Windows that hold a link, opened from the main window on the sample company:
// Enter presses the window's default button, since the focus the window gives
// when it opens goes to that button and not to the link; Tab reaches the link,
// and Space opens it.
#include "Support/ScriptedDialogs.h"
#include "components/TantLabel.h"
#include "tests/documents/ui/Pilota.h"
#include "tests/helpers/FinestraPrincipaleAperta.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::vector<std::string> Aperti(const support::ScriptedDialogs& dialoghi)
{
    std::vector<std::string> aperti;
    for (const auto& c : dialoghi.calls)
        if (c.kind == "shell") aperti.push_back(c.text);
    return aperti;
}

TEST(FinestreConCollegamenti, InvioInAutorePremeOkESpazioSulCollegamentoLoApre)
{
    testsupport::FinestraPrincipaleAperta p;
    p.dialoghi.calls.clear();
    documentstest::Pilota pilota;
    QString conIlFuoco;
    pilota.Quando("FormAboutBox", [&](QWidget*) {
        conIlFuoco = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    p.f->findChild<QAction*>("PopupAutore")->trigger();
    EXPECT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    EXPECT_EQ(conIlFuoco, "BtnOk");
    EXPECT_TRUE(Aperti(p.dialoghi).empty()) << Aperti(p.dialoghi).front();

    // Tab reaches the link, and Space opens it.
    pilota.Quando("FormAboutBox", [&](QWidget* autore) {
        auto* mail = autore->findChild<components::TantLabel*>("LblMail");
        for (int i = 0; i < 10 && QApplication::focusWidget() != mail; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(mail, Qt::Key_Space);
        QTest::keyClick(autore, Qt::Key_Escape);
    });
    p.f->findChild<QAction*>("PopupAutore")->trigger();
    EXPECT_TRUE(pilota.Finito()) << pilota.Mancante().toStdString();
    ASSERT_EQ(Aperti(p.dialoghi).size(), 1u);
    EXPECT_EQ(Aperti(p.dialoghi)[0].rfind("mailto:", 0), 0u);
}

} // namespace
