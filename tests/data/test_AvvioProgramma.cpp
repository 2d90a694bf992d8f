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
#include <QEventLoop>
#include <QTimer>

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
    ASSERT_TRUE(data::VerificaIstanzaUnica(prima, {}));
    EXPECT_TRUE(dialoghi.calls.empty());

    // Without a document to hand over: the in-use box with the code.
    os::IstanzaUnica seconda("Ventoblu.ProvaAvvio");
    EXPECT_FALSE(data::VerificaIstanzaUnica(seconda, {}));
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text, "L'applicativo risulta già in uso (183)");

    // With it: the running copy gets the argument and the second start ends quietly.
    std::string ricevuto;
    QEventLoop ciclo;
    ASSERT_TRUE(prima.Ascolta([&](const std::string& m) {
        ricevuto = m;
        ciclo.quit();
    }));
    const std::string argomento = "PENNAVERDE_OPEN_THIS_FATTURA:/tmp/Articoli.aft%$%/tmp/Cliente.cft";
    bool prosegue = true;
    os::IstanzaUnica terza("Ventoblu.ProvaAvvio");
    std::thread avvio([&] { prosegue = data::VerificaIstanzaUnica(terza, {argomento}); });
    QTimer::singleShot(10000, &ciclo, &QEventLoop::quit); // a safety net, never the expected path
    ciclo.exec();
    avvio.join();
    EXPECT_FALSE(prosegue);
    EXPECT_EQ(ricevuto, argomento);
    EXPECT_EQ(dialoghi.calls.size(), 1u) << "nothing shown";

    // A copy under another name is not held back.
    os::IstanzaUnica altra("Ventoblu.AltraCopia");
    EXPECT_TRUE(data::VerificaIstanzaUnica(altra, {}));
}
