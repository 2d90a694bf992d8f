// The single-instance lock and the hand-off socket: a second holder of the same
// name is refused with code 183 while another name is free, the lock comes back
// after its holder goes, and a message sent by a later start arrives whole.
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

TEST(IstanzaUnica, UnaSolaCopiaPerNome)
{
    AppQt();
    os::IstanzaUnica prima("Ventoblu.Prova");
    ASSERT_TRUE(prima.Acquisisci());
    EXPECT_EQ(prima.CodiceErrore(), 0);
    os::IstanzaUnica seconda("Ventoblu.Prova");
    EXPECT_FALSE(seconda.Acquisisci());
    EXPECT_EQ(seconda.CodiceErrore(), 183);
    os::IstanzaUnica altroNome("Ventoblu.Copia");
    EXPECT_TRUE(altroNome.Acquisisci());
    {
        os::IstanzaUnica terza("Ventoblu.Breve");
        ASSERT_TRUE(terza.Acquisisci());
    }
    os::IstanzaUnica dopo("Ventoblu.Breve");
    EXPECT_TRUE(dopo.Acquisisci()) << "the lock goes with its holder";
}

TEST(IstanzaUnica, MessaggioConsegnatoAllaCopiaInEsecuzione)
{
    AppQt();
    os::IstanzaUnica prima("Ventoblu.Messaggi");
    ASSERT_TRUE(prima.Acquisisci());
    os::IstanzaUnica seconda("Ventoblu.Messaggi");
    EXPECT_FALSE(seconda.Invia("nessuno ascolta", 500));

    std::string ricevuto;
    QEventLoop ciclo;
    ASSERT_TRUE(prima.Ascolta([&](const std::string& m) {
        ricevuto = m;
        ciclo.quit();
    }));
    const std::string messaggio = "PENNAVERDE_OPEN_THIS_FATTURA:/tmp/a b/Articoli.aft%$%/tmp/Cliente.cft è";
    bool consegnato = false;
    std::thread invio([&] { consegnato = seconda.Invia(messaggio); });
    QTimer::singleShot(10000, &ciclo, &QEventLoop::quit); // a safety net, never the expected path
    ciclo.exec();
    invio.join();
    EXPECT_EQ(ricevuto, messaggio);
    EXPECT_TRUE(consegnato);
    EXPECT_FALSE(seconda.Invia("due\nrighe"));
}
