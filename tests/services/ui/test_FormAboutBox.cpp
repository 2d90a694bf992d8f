// The about box offscreen: its texts, the identifier, a click on the mail
// link opening the mail address through the shell, a hidden link after a
// blank branding address; and the link label's states under the mouse.
#include "services/ui/FormAboutBox.h"

#include "Support/ScriptedDialogs.h"
#include "components/TantLabel.h"
#include "tests/helpers/QtApp.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using components::TantRunTimeState;

TEST(FormAboutBox, LinksOpenThroughTheShellAndBrandingHidesThem)
{
    testsupport::EnsureWidgetApp();
    support::ScriptedDialogs dialoghi;
    {
        services::TFormAboutBox finestra;
        finestra.show();
        EXPECT_EQ(finestra.windowTitle(), "Autore");
        EXPECT_FALSE(finestra.EditS_Identificativo->text().isEmpty());
        EXPECT_TRUE(finestra.EditS_Identificativo->isReadOnly());
        EXPECT_EQ(finestra.RigheCrediti().at(1), "Versione 3.3.2");
        QTest::mouseClick(finestra.LblMail, Qt::LeftButton);
        QTest::mouseClick(finestra.LblIndirizzo, Qt::LeftButton);
    }
    ASSERT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_EQ(dialoghi.calls[0].kind, "shell");
    EXPECT_EQ(dialoghi.calls[0].text, std::string("mailto:") + services::IndirizzoMailProduttore);
    EXPECT_EQ(dialoghi.calls[1].text, services::IndirizzoWebProdotto);

    const services::VociPersonalizzazione voci = {{"LblMailUrl", " "}, {"Credits", "Rivenditore"}};
    services::TFormAboutBox personalizzata(nullptr, &voci);
    personalizzata.show();
    EXPECT_FALSE(personalizzata.LblMail->isVisible());
    EXPECT_TRUE(personalizzata.LblIndirizzo->isVisible());
    EXPECT_EQ(personalizzata.RigheCrediti().at(7), "Rivenditore");
}

TEST(TantLabel, StateFollowsTheMouseAndClickNeedsPressAndRelease)
{
    testsupport::EnsureWidgetApp();
    components::TantLabel etichetta;
    etichetta.setText("Collegamento");
    etichetta.show();
    int clic = 0;
    QObject::connect(&etichetta, &components::TantLabel::OnClick, [&] { ++clic; });
    QEnterEvent entra(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QApplication::sendEvent(&etichetta, &entra);
    EXPECT_EQ(etichetta.RunTimeState(), TantRunTimeState::rtsSelected);
    EXPECT_EQ(etichetta.cursor().shape(), Qt::PointingHandCursor);
    QTest::mousePress(&etichetta, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(etichetta.RunTimeState(), TantRunTimeState::rtsActive);
    QTest::mouseRelease(&etichetta, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(clic, 1);
    EXPECT_EQ(etichetta.RunTimeState(), TantRunTimeState::rtsSelected);
    QEvent esce(QEvent::Leave);
    QApplication::sendEvent(&etichetta, &esce);
    EXPECT_EQ(etichetta.RunTimeState(), TantRunTimeState::rtsNormal);
    // Leaving while pressed keeps the hover look; the release outside gives no click.
    QApplication::sendEvent(&etichetta, &entra);
    QTest::mousePress(&etichetta, Qt::LeftButton, {}, QPoint(2, 2));
    QApplication::sendEvent(&etichetta, &esce);
    EXPECT_EQ(etichetta.RunTimeState(), TantRunTimeState::rtsSelected);
    QTest::mouseRelease(&etichetta, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_EQ(etichetta.RunTimeState(), TantRunTimeState::rtsNormal);
    EXPECT_EQ(clic, 1);
    etichetta.setEnabled(false);
    EXPECT_EQ(etichetta.RunTimeState(), TantRunTimeState::rtsDisabled);
    // Inactive: the mouse leaves the state alone.
    etichetta.setEnabled(true);
    etichetta.Active = false;
    QApplication::sendEvent(&etichetta, &entra);
    EXPECT_EQ(etichetta.RunTimeState(), TantRunTimeState::rtsNormal);

    components::TantAngleLabel verticale;
    verticale.setText("Destinatario");
    verticale.SetAngleDirection(components::TantAngleDirection::adNoth);
    EXPECT_EQ(verticale.Angle(), 90);
    EXPECT_GT(verticale.sizeHint().height(), verticale.sizeHint().width());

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
