// The link label under a real pointer: the mouse events go through the window
// system as Qt delivers them, so that while the button is held the label gets
// the moves and no enter or leave. Also the keyboard, the disabled and the
// inactive label, and the rotated label's directions.
#include "components/TantLabel.h"

#include "tests/helpers/QtApp.h"

#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

using components::TantRunTimeState;

namespace {

// A window with room around the label, so that the pointer can leave it.
struct FinestraConEtichetta {
    FinestraConEtichetta()
    {
        finestra.resize(240, 120);
        etichetta = new components::TantLabel(&finestra);
        etichetta->setText("Collegamento");
        etichetta->move(60, 40);
        etichetta->adjustSize();
        QObject::connect(etichetta, &components::TantLabel::OnClick, [this] { ++clic; });
        QObject::connect(etichetta, &components::TantLabel::OnMouseEnter, [this] { ++entrate; });
        QObject::connect(etichetta, &components::TantLabel::OnMouseLeave, [this] { ++uscite; });
        finestra.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&finestra));
        QTest::mouseMove(Finestra(), Fuori);
    }
    QWindow* Finestra() { return finestra.windowHandle(); }
    TantRunTimeState Stato() const { return etichetta->RunTimeState(); }

    const bool applicazione = (testsupport::EnsureWidgetApp(), true);
    QWidget finestra;
    components::TantLabel* etichetta;
    const QPoint Dentro{64, 44};
    const QPoint Fuori{10, 100};
    int clic = 0, entrate = 0, uscite = 0;
};

} // namespace

TEST(TantLabel, StatesFollowTheRealPointer)
{
    FinestraConEtichetta f;
    ASSERT_EQ(f.Stato(), TantRunTimeState::rtsNormal);
    QTest::mouseMove(f.Finestra(), f.Dentro);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsSelected);
    EXPECT_EQ(f.etichetta->cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(f.Finestra(), Qt::LeftButton, {}, f.Dentro);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsActive);
    QTest::mouseRelease(f.Finestra(), Qt::LeftButton, {}, f.Dentro);
    EXPECT_EQ(f.clic, 1);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsSelected);
    QTest::mouseMove(f.Finestra(), f.Fuori);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsNormal);
    EXPECT_EQ(f.etichetta->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(f.entrate, 1);
    EXPECT_EQ(f.uscite, 1);
}

TEST(TantLabel, PressedPointerDraggedOutDropsThePressedLook)
{
    FinestraConEtichetta f;
    QTest::mouseMove(f.Finestra(), f.Dentro);
    QTest::mousePress(f.Finestra(), Qt::LeftButton, {}, f.Dentro);
    ASSERT_EQ(f.Stato(), TantRunTimeState::rtsActive);
    // Out with the button down: the hover look until the release; back in, pressed again.
    QTest::mouseMove(f.Finestra(), f.Fuori);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsSelected);
    EXPECT_EQ(f.uscite, 1);
    QTest::mouseMove(f.Finestra(), f.Dentro);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsActive);
    EXPECT_EQ(f.entrate, 2);
    QTest::mouseMove(f.Finestra(), f.Fuori);
    QTest::mouseRelease(f.Finestra(), Qt::LeftButton, {}, f.Fuori);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsNormal);
    EXPECT_EQ(f.clic, 0) << "a release outside is no click";
    EXPECT_EQ(f.uscite, 2) << "the leave Qt sends after the release is not told twice";
    // Pressed, out and back in: the release inside clicks.
    QTest::mouseMove(f.Finestra(), f.Dentro);
    QTest::mousePress(f.Finestra(), Qt::LeftButton, {}, f.Dentro);
    QTest::mouseMove(f.Finestra(), f.Fuori);
    QTest::mouseMove(f.Finestra(), f.Dentro);
    QTest::mouseRelease(f.Finestra(), Qt::LeftButton, {}, f.Dentro);
    EXPECT_EQ(f.clic, 1);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsSelected);
}

TEST(TantLabel, KeyboardDisabledAndInactive)
{
    FinestraConEtichetta f;
    f.finestra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f.finestra));
    QTest::keyClick(&f.finestra, Qt::Key_Tab);
    ASSERT_TRUE(f.etichetta->hasFocus());
    QTest::keyClick(f.etichetta, Qt::Key_Space);
    QTest::keyClick(f.etichetta, Qt::Key_Return);
    EXPECT_EQ(f.clic, 2);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsNormal) << "the focus shows as a frame, not as the pointer's look";

    f.etichetta->setEnabled(false);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsDisabled);
    QTest::mouseMove(f.Finestra(), f.Dentro);
    QTest::mouseClick(f.Finestra(), Qt::LeftButton, {}, f.Dentro);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsDisabled);
    EXPECT_EQ(f.clic, 2);

    // Inactive: the mouse leaves the look alone but the enter and leave are told.
    QTest::mouseMove(f.Finestra(), f.Fuori);
    f.etichetta->setEnabled(true);
    f.etichetta->Active = false;
    const int entrate = f.entrate;
    QTest::mouseMove(f.Finestra(), f.Dentro);
    EXPECT_EQ(f.Stato(), TantRunTimeState::rtsNormal);
    EXPECT_EQ(f.entrate, entrate + 1);
}

TEST(TantAngleLabel, DirectionsAndSize)
{
    testsupport::EnsureWidgetApp();
    components::TantAngleLabel verticale;
    verticale.setText("Destinatario");
    verticale.SetAngleDirection(components::TantAngleDirection::adNoth);
    EXPECT_EQ(verticale.Angle(), 90);
    EXPECT_GT(verticale.sizeHint().height(), verticale.sizeHint().width());
    EXPECT_EQ(verticale.minimumSizeHint(), verticale.sizeHint()) << "a layout never squeezes it to its flat size";

    // An angle goes to the nearest of the eight directions.
    using components::TantAngleDirection;
    const struct {
        int angolo;
        TantAngleDirection direzione;
        int memorizzato;
    } angoli[] = {{-90, TantAngleDirection::adSouth, 270}, {400, TantAngleDirection::adNothEast, 45},
                  {337, TantAngleDirection::adEast, 0},    {22, TantAngleDirection::adNothEast, 45},
                  {21, TantAngleDirection::adEast, 0},     {90, TantAngleDirection::adNoth, 90},
                  {100, TantAngleDirection::adNoth, 90}};
    for (const auto& c : angoli) {
        verticale.SetAngle(c.angolo);
        EXPECT_EQ(verticale.AngleDirection(), c.direzione) << c.angolo;
        EXPECT_EQ(verticale.Angle(), c.memorizzato) << c.angolo;
    }
}
