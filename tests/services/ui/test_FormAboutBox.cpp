// The about box offscreen: its texts, the identifier, a click on the mail
// link opening the mail address through the shell, a hidden link after a
// blank branding address.
#include "services/ui/FormAboutBox.h"

#include "Support/ScriptedDialogs.h"
#include "components/TantLabel.h"
#include "tests/helpers/QtApp.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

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
