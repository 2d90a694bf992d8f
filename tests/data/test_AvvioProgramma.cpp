// A second start of the program: without a document argument it shows
// "MsgErr.InUse" with the code 183 and ends; with one it hands the argument to
// the running copy and ends quietly. Also the lock's name and the request for
// the sample company.
#include "data/AvvioProgramma.h"

#include "Support/ScriptedDialogs.h"
#include "platform/os/IstanzaUnica.h"
#include "tests/helpers/QtCoreApp.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QtCore/qtestsupport_core.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

constexpr auto AppQt = &testsupport::EnsureCoreApp;

} // namespace

TEST(AvvioProgramma, NomiEArgomenti)
{
    EXPECT_EQ(data::NomeIstanza("/opt/pennaverde/Pennaverde3"), "Ventoblu.Pennaverde3");
    EXPECT_EQ(data::NomeIstanza("Copia di Pennaverde3"), "Ventoblu.Copia di Pennaverde3");
    EXPECT_TRUE(data::RichiestaAziendaEsempio({"p", "AZIENDA_ESEMPIO:1"}));
    EXPECT_FALSE(data::RichiestaAziendaEsempio({"AZIENDA_ESEMPIO:1"}));
    EXPECT_FALSE(data::RichiestaAziendaEsempio({"p", "AZIENDA_ESEMPIO:0"}));
}

TEST(AvvioProgramma, SecondoAvvio)
{
    AppQt();
    support::ScriptedDialogs dialoghi;
    os::IstanzaUnica prima("Ventoblu.ProvaAvvio");
    ASSERT_EQ(data::VerificaIstanzaUnica(prima, {}), std::nullopt);
    EXPECT_TRUE(dialoghi.calls.empty());

    // Without a document to hand over: the in-use box with the code.
    os::IstanzaUnica seconda("Ventoblu.ProvaAvvio");
    EXPECT_EQ(data::VerificaIstanzaUnica(seconda, {}), 0);
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text, "L'applicativo risulta già in uso (183)");

    // With it: the running copy gets the argument and the second start ends
    // quietly with 0; refused (the running copy is ending), it says so and
    // ends with 1, so that the program that started it can tell.
    std::string ricevuto;
    ASSERT_TRUE(prima.Ascolta([&](const std::string& m) { ricevuto = m; }));
    const std::string argomento = "PENNAVERDE_OPEN_THIS_FATTURA:/tmp/Articoli.aft%$%/tmp/Cliente.cft";
    const auto passa = [&] {
        std::optional<int> esito;
        std::atomic<bool> finito{false};
        os::IstanzaUnica terza("Ventoblu.ProvaAvvio");
        std::thread avvio([&] {
            esito = data::VerificaIstanzaUnica(terza, {argomento});
            finito = true;
        });
        // The running copy answers from its event loop.
        EXPECT_TRUE(QTest::qWaitFor([&] { return finito.load(); }, 30000));
        avvio.join();
        return esito;
    };
    EXPECT_EQ(passa(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !ricevuto.empty(); }));
    EXPECT_EQ(ricevuto, argomento);
    EXPECT_EQ(dialoghi.calls.size(), 1u) << "nothing shown";
    ricevuto.clear();
    {
        const os::RifiutoMessaggi uscita;
        EXPECT_EQ(passa(), 1);
    }
    ASSERT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_EQ(dialoghi.calls[1].text, "Per poter importare delle fatture è necessario tornare nella schermata principale");
    QCoreApplication::processEvents();
    EXPECT_TRUE(ricevuto.empty());

    // A copy under another name is not held back.
    os::IstanzaUnica altra("Ventoblu.AltraCopia");
    EXPECT_EQ(data::VerificaIstanzaUnica(altra, {}), std::nullopt);
}
