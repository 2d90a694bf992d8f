// The tips window (placed beside its anchor, gone when it loses the focus,
// nothing for a missing file) and the tip of the day through the outside
// library Suggerella, present and missing.
#include "services/Suggerimenti.h"
#include "services/SuggerimentoDelGiorno.h"
#include "services/ui/FormSuggerimenti.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "components/THintBox.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace services;

TEST(Suggerimenti, PlacedBesideTheAnchorInsideTheScreen)
{
    struct Caso {
        Punto ancora;
        Punto atteso;
    };
    // A 422 x 179 window on a 1024 x 768 screen.
    for (const Caso& c : {Caso{{100, 100}, {100, 100}}, Caso{{900, 100}, {478, 100}}, Caso{{100, 700}, {100, 521}},
                          Caso{{602, 589}, {602, 589}}, Caso{{603, 590}, {181, 411}}}) {
        const Punto p = PosizioneSuggerimenti(c.ancora, 422, 179, 1024, 768);
        EXPECT_EQ(p.x, c.atteso.x) << c.ancora.x;
        EXPECT_EQ(p.y, c.atteso.y) << c.ancora.y;
    }
    const Punto centro = PosizioneCentrata(422, 179, 1024, 768);
    EXPECT_EQ(centro.x, 301);
    EXPECT_EQ(centro.y, 295);
}

TEST(Suggerimenti, ATipsFileIsShownBesideItsButtonAndClosesWhenLeft)
{
    testsupport::EnsureWidgetApp();
    testsupport::TempDir dir;
    QWidget finestra;
    finestra.resize(600, 400);
    auto* pulsante = new QPushButton("H", &finestra);
    pulsante->move(20, 30);
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&finestra));

    // A missing file: nothing opens, nothing is said.
    const int prima = QApplication::topLevelWidgets().size();
    MostraFinestraSuggerimenti(dir.file("Nessuno.hpr"), pulsante);
    EXPECT_EQ(FormSuggerimenti, nullptr);
    EXPECT_EQ(QApplication::topLevelWidgets().size(), prima);

    MostraFinestraSuggerimenti(dir.write("FormGruppi.hpr", "Riga <b>uno</b>\r\nRiga due\r\n"), pulsante);
    QPointer<TFormSuggerimenti> f = FormSuggerimenti;
    ASSERT_TRUE(f);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle(), "Suggerimenti");
    EXPECT_EQ(f->HintBox->GetLines(), (QStringList{"Riga <b>uno</b>", "Riga due"}));
    EXPECT_EQ(f->pos(), pulsante->mapToGlobal(QPoint(0, 0)));

    // Another window becomes active: the tips close and free themselves.
    QApplication::setActiveWindow(f);
    EXPECT_TRUE(QTest::qWaitForWindowActive(f));
    QApplication::setActiveWindow(&finestra);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&finestra));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(f.isNull());
}

TEST(Suggerimenti, TheTipOfTheDayComesFromTheOutsideLibrary)
{
    testsupport::EnsureWidgetApp();
    testsupport::TempDir dir;
    const std::string libs = testsupport::CartellaProgramma() + "libs/";
    dir.write("Hints/Primo.txt", "Un suggerimento\nsu due righe.\n\nUn altro.\n");

    // A missing library or folder: no tip, no message.
    EXPECT_EQ(MostraSuggerimentoDelGiorno(nullptr, true, dir.path(), dir.path() + "Hints/"), -1);

    QString mostrato;
    QTimer::singleShot(0, [&] {
        QWidget* dialogo = QApplication::activeModalWidget();
        ASSERT_NE(dialogo, nullptr);
        EXPECT_EQ(dialogo->windowTitle(), "Suggerimento del giorno");
        mostrato = dialogo->findChild<QLabel*>("LabelSuggerimento")->text();
        dialogo->findChild<QWidget*>("CheckAllAvvio")->setProperty("checked", false);
        dialogo->findChild<QPushButton*>("BtnChiudi")->click();
    });
    EXPECT_EQ(MostraSuggerimentoDelGiorno(nullptr, true, libs, dir.path() + "Hints/"), 1);
    EXPECT_TRUE(mostrato == "Un suggerimento su due righe." || mostrato == "Un altro.") << mostrato.toStdString();

    // Tips at start were switched off: at start nothing shows, from the menu it does.
    EXPECT_EQ(MostraSuggerimentoDelGiorno(nullptr, true, libs, dir.path() + "Hints/"), 0);
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("BtnChiudi")->click(); });
    EXPECT_EQ(MostraSuggerimentoDelGiorno(nullptr, false, libs, dir.path() + "Hints/"), 1);

    // A folder without tips shows nothing.
    EXPECT_EQ(MostraSuggerimentoDelGiorno(nullptr, false, libs, dir.path() + "Vuota/"), 0);
}
