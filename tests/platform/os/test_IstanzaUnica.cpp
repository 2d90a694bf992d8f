// The single-instance lock and the hand-off socket: a second holder of the same
// name is refused with code 183 while another name is free, the lock comes back
// after its holder goes, and a message sent by a later start arrives whole,
// unless the program may be ending: then it is answered refused.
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

// While the program may be ending, a later start's message is answered
// refused and goes nowhere; afterwards messages are taken again.
TEST(IstanzaUnica, MentreIlProgrammaPuoFinireIlMessaggioERifiutato)
{
    AppQt();
    os::IstanzaUnica prima("Ventoblu.Rifiuti");
    ASSERT_TRUE(prima.Acquisisci());
    int ricevuti = 0;
    ASSERT_TRUE(prima.Ascolta([&](const std::string&) { ++ricevuti; }));
    os::IstanzaUnica seconda("Ventoblu.Rifiuti");
    // Consegnato and rifiutato, as the later start learns them.
    const auto invia = [&] {
        bool consegnato = false, rifiutato = false;
        QEventLoop ciclo;
        std::thread invio([&] {
            consegnato = seconda.Invia("PENNAVERDE_OPEN_THIS_FATTURA:/tmp/a.aft%$%/tmp/a.cft", 3000, &rifiutato);
            QMetaObject::invokeMethod(&ciclo, &QEventLoop::quit, Qt::QueuedConnection);
        });
        ciclo.exec();
        invio.join();
        // The handler of a message taken runs from the event loop.
        QCoreApplication::processEvents();
        return std::pair(consegnato, rifiutato);
    };
    {
        const os::RifiutoMessaggi rifiuto;
        EXPECT_EQ(invia(), std::pair(false, true));
        EXPECT_EQ(ricevuti, 0);
    }
    EXPECT_EQ(invia(), std::pair(true, false));
    EXPECT_EQ(ricevuti, 1);
}
