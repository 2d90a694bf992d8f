// The reminder alarm on a fake clock: it fires once at its time and is then
// disarmed, an alarm whose time has passed fires at the next step, and the time
// left is shown at every step.
#include "Support/RealAlarm.h"

#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "tests/helpers/QtCoreApp.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace support;

namespace {

// The alarm reads its time from a lambda that returns `adesso`, so each test moves the clock by
// hand. OnAlarm counts the firings and checks it gets this same alarm, and ShowObject keeps every
// countdown text shown. SetUpTestSuite makes sure a Qt core application exists for the test that
// runs the event loop.
struct Allarme : ::testing::Test {
    static void SetUpTestSuite() { testsupport::EnsureCoreApp(); }
    // 12 December 2026 at the given time of day.
    void Alle(int ore, int minuti, int secondi)
    {
        // TDateTime counts days, so a time of day is its seconds over 86400. For example, 10:00:05
        // adds 36005/86400.
        adesso = rtl::EncodeDate(2026, 12, 12) + (ore * 3600 + minuti * 60 + secondi) / 86400.0;
    }
    void AvantiUnSecondo() { adesso += 1.0 / 86400.0; }

    rtl::TDateTime adesso = 0;
    TRealAlarm allarme{nullptr, [this] { return adesso; }};
    int scattati = 0;
    std::vector<std::string> mostrati;

    void SetUp() override
    {
        allarme.OnAlarm = [this](TRealAlarm& a) {
            EXPECT_EQ(&a, &allarme);
            ++scattati;
        };
        allarme.ShowObject = [this](const std::string& t) { mostrati.push_back(t); };
    }
};

} // namespace

// Accepted texts become HH.MM.SS with two digits each. Either "." or ":" separates the parts,
// missing parts are zero, and "9.5" gives 09.05.00.
TEST_F(Allarme, AlarmTimeTexts)
{
    const struct {
        const char* testo;
        const char* atteso;
    } casi[] = {{"09", "09.00.00"}, {"09.30", "09.30.00"}, {"09:30", "09.30.00"}, {"9.5", "09.05.00"},
                {"23.59.59", "23.59.59"}};
    for (const auto& c : casi) {
        allarme.SetAlarmTime(c.testo);
        EXPECT_EQ(allarme.AlarmTime(), c.atteso) << c.testo;
    }
    // A text that is not a number, or an hour of 25, throws EConvertError and leaves the time set
    // before unchanged.
    EXPECT_THROW(allarme.SetAlarmTime("dopo"), rtl::EConvertError);
    EXPECT_THROW(allarme.SetAlarmTime("25.00"), rtl::EConvertError);
    EXPECT_EQ(allarme.AlarmTime(), "23.59.59") << "a refused text changes nothing";
}

TEST_F(Allarme, FiresOnceAtItsTimeAndIsDisarmed)
{
    Alle(10, 0, 0);
    allarme.SetAlarmTime("10.00.05");
    allarme.SetActive(true);
    // 10:00:05 set at 10:00:00 leaves 5 seconds.
    EXPECT_EQ(allarme.Secondi(), 5);
    // Steps one to four leave 4, 3, 2 and 1 seconds, so the first text shown is 00.00.04 and
    // nothing fires yet.
    for (int passo = 1; passo <= 4; ++passo) {
        AvantiUnSecondo();
        allarme.Passo();
        EXPECT_EQ(scattati, 0) << passo;
    }
    EXPECT_EQ(mostrati.front(), "00.00.04");
    // The fifth second reaches zero. The alarm fires once, shows 00.00.00 and disarms itself, so a
    // further step does not fire it again.
    AvantiUnSecondo();
    allarme.Passo();
    EXPECT_EQ(scattati, 1);
    EXPECT_FALSE(allarme.Active());
    EXPECT_EQ(mostrati.back(), "00.00.00");
    AvantiUnSecondo();
    allarme.Passo();
    EXPECT_EQ(scattati, 1) << "disarmed";
}

TEST_F(Allarme, TheClockDecidesNotTheTicks)
{
    Alle(8, 0, 0);
    allarme.SetAlarmTime("09.30");
    allarme.SetActive(true);
    // From 8:00 to 9:30 the time left splits into 1 hour and 30 minutes.
    EXPECT_EQ(allarme.Ore(), 1);
    EXPECT_EQ(allarme.Minuti(), 30);
    // The time left is read from the clock at each step, not counted in ticks. A single step after
    // an hour already shows 30 minutes left.
    adesso += 3600.0 / 86400.0; // the machine slept for an hour: one tick
    allarme.Passo();
    EXPECT_EQ(mostrati.back(), "00.30.00");
    adesso += 2 * 3600.0 / 86400.0; // and slept past the alarm
    allarme.Passo();
    EXPECT_EQ(scattati, 1);
    EXPECT_FALSE(allarme.Active());
}

TEST_F(Allarme, AnAlarmInThePastFiresOnceAtTheNextStep)
{
    Alle(10, 0, 0);
    // The loop arms one time a second in the past and one equal to now. Each fires at its first
    // step, and the second Passo finds it disarmed, so the total is 2.
    for (const char* ora : {"09.59.59", "10.00.00"}) {
        allarme.SetAlarmTime(ora);
        allarme.SetActive(true);
        AvantiUnSecondo();
        allarme.Passo();
        allarme.Passo();
    }
    EXPECT_EQ(scattati, 2);
    EXPECT_FALSE(allarme.Active());
}

TEST_F(Allarme, WithoutHandlerOrDisplayItStillDisarms)
{
    // Without OnAlarm or ShowObject, stepping calls neither of them.
    allarme.OnAlarm = nullptr;
    allarme.ShowObject = nullptr;
    Alle(10, 0, 0);
    allarme.SetAlarmTime("10.00.01");
    allarme.SetActive(true);
    allarme.SetActive(false);
    AvantiUnSecondo();
    allarme.Passo();
    EXPECT_FALSE(allarme.Active()) << "an inactive alarm does not step";
    // Re-armed after 10:00:01 has been reached, the alarm disarms at its first step even with no
    // handler.
    allarme.SetActive(true);
    allarme.Passo();
    EXPECT_FALSE(allarme.Active());
}

TEST_F(Allarme, TheTimerStepsTheCountdown)
{
    Alle(10, 0, 0);
    allarme.SetAlarmTime("10.00.00");
    // The handler ends the event loop, so exec returns only after the alarm's own timer has
    // stepped and fired it. The time equals now, so the first tick fires.
    allarme.OnAlarm = [&](TRealAlarm&) {
        ++scattati;
        QCoreApplication::quit();
    };
    allarme.SetActive(true);
    QCoreApplication::exec(); // ends when the first tick has fired the alarm
    EXPECT_EQ(scattati, 1);
}
