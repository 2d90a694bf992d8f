// The alarm's time left in a label, a panel, a button or an edit box; any
// other control makes the step raise "Unlisted ShowObject".
#include "Support/ui/MostraAllarme.h"

#include "Support/RealAlarm.h"
#include "platform/widgets/Controls.h"
#include "tests/helpers/QtApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <gtest/gtest.h>

using namespace support;

TEST(MostraAllarme, TheControlShowsTheTimeLeft)
{
    testsupport::EnsureWidgetApp();
    // Half a day after midnight is noon.
    rtl::TDateTime adesso = rtl::EncodeDate(2026, 12, 12) + 0.5; // 12.00.00
    TRealAlarm allarme(nullptr, [&] { return adesso; });
    // The alarm falls five seconds after the starting time.
    allarme.SetAlarmTime("12.00.05");
    QLabel etichetta;
    widgets::TPanel pannello;
    QPushButton pulsante;
    QLineEdit campo;
    for (QWidget* w : {static_cast<QWidget*>(&etichetta), static_cast<QWidget*>(&pannello),
                       static_cast<QWidget*>(&pulsante), static_cast<QWidget*>(&campo)}) {
        ImpostaShowObject(allarme, w);
        allarme.SetActive(true);
        // Each pass moves the clock one second (1/86400 of a day), so the four controls show 4, 3,
        // 2 and 1 seconds left.
        adesso += 1.0 / 86400.0;
        allarme.Passo();
    }
    EXPECT_EQ(etichetta.text(), "00.00.04");
    EXPECT_EQ(pannello.Caption(), "00.00.03");
    EXPECT_EQ(pulsante.text(), "00.00.02");
    EXPECT_EQ(campo.text(), "00.00.01");

    QSlider cursore;
    // A slider is none of the four kinds of control the step can write to.
    ImpostaShowObject(allarme, &cursore);
    try {
        allarme.Passo();
        FAIL() << "no error";
    } catch (const EAlarmException& e) {
        EXPECT_STREQ(e.ClassName(), "EAlarmException");
        EXPECT_EQ(e.Message(), "Unlisted ShowObject");
    }
    EXPECT_TRUE(allarme.Active()) << "the step ends at the error";
}
