// The update check against a real HTTP server on 127.0.0.1: newer, same and
// older versions, the entry's name without case, empty and malformed values,
// a redirect, error statuses, a slow server past the time-out; the list kept
// as "updates.upd" in the per-user temporary folder and replaced by the next
// check.
#include "services/VersionCheckerThread.h"
#include "tests/helpers/ServerHttp.h"
#include "tests/helpers/TempDir.h"

#include "Support/FileHelpers.h"

#include <gtest/gtest.h>

#include <future>

using services::ConfrontaVersioni;
using services::TVersionCheckerThread;

namespace {

int Controlla(const std::string& indirizzo, const std::string& versione = "3.3.2", long timeout = 30)
{
    std::promise<int> risultato;
    auto* thread = new TVersionCheckerThread();
    thread->Indirizzo = indirizzo;
    thread->TimeoutSecondi = timeout;
    thread->ImpostaControllo("Pennaverde 3", versione, [&risultato](int r) { risultato.set_value(r); });
    thread->Start();
    return risultato.get_future().get();
}

} // namespace

TEST(ConfrontaVersioni, PartePerParteComeNumeri)
{
    EXPECT_EQ(ConfrontaVersioni("3.3.2", "3.3.10"), -1);
    EXPECT_EQ(ConfrontaVersioni("3.3.2", "3.3.2"), 0);
    EXPECT_EQ(ConfrontaVersioni("3.3.2", "3.2.9"), 1);
    EXPECT_EQ(ConfrontaVersioni("3.3", "3.3.0"), 0);
    EXPECT_EQ(ConfrontaVersioni("3.3.2", "3.3.2.1"), -1);
    EXPECT_EQ(ConfrontaVersioni("3.3.2", "3.3.1000"), -1);
    EXPECT_FALSE(ConfrontaVersioni("3.3.2", "abc"));
    EXPECT_FALSE(ConfrontaVersioni("3.3.2", "3..2"));
    EXPECT_FALSE(ConfrontaVersioni("3.3.2", ""));
}

TEST(VersionCheckerThread, ListaDalServerLocale)
{
    testsupport::TempDir sito;
    testsupport::ServerHttp server(sito.path());
    ASSERT_GT(server.Porta(), 0);
    const std::string lista = server.Indirizzo("/updates/updates.txt");
    const std::string upd = support::CartellaTemporanea() + "updates.upd";

    const struct {
        const char* contenuto;
        int atteso;
    } casi[] = {
        {"Altro prodotto=9.9.9\r\nPennaverde 3=3.3.10\r\n", 1},
        {"Pennaverde 3=3.3.2\n", 0},
        {"Pennaverde 3=3.2.9\n", 0},
        {"PENNAVERDE 3 = 3.4 \n", -1},    // the name is "PENNAVERDE 3 ", blanks count in a name
        {"pennaverde 3=  3.4  \n", 1},    // another case, blanks around the value
        {"Pennaverde 3=3.3.1\nPennaverde 3=9.0\n", 0}, // the first line wins
        {"Pennaverde 3=   \n", -1},
        {"Pennaverde 2=3.9\n", -1},
        {"Pennaverde 3=nuova\n", 0},      // not a dotted number: never newer
        {"garbage without lines \xff", -1},
    };
    for (const auto& c : casi) {
        sito.write("updates/updates.txt", c.contenuto);
        EXPECT_EQ(Controlla(lista), c.atteso) << c.contenuto;
        // The list read is the one just served.
        EXPECT_EQ(testsupport::TempDir::read(upd), c.contenuto);
    }

    sito.write("updates/updates.txt", "Pennaverde 3=3.3.10\n");
    EXPECT_EQ(Controlla(server.Indirizzo("/rinvio/updates/updates.txt")), 1);
    // Faults end as "no answer" and leave the last good list in place.
    EXPECT_EQ(Controlla(server.Indirizzo("/updates/manca.txt")), -1);
    EXPECT_EQ(Controlla(server.Indirizzo("/errore")), -1);
    EXPECT_EQ(Controlla(server.Indirizzo("/lento/updates/updates.txt"), "3.3.2", 1), -1);
    EXPECT_EQ(Controlla("http://127.0.0.1:1/updates/updates.txt"), -1);
    EXPECT_EQ(Controlla("file:///etc/passwd"), -1);
    EXPECT_EQ(testsupport::TempDir::read(upd), "Pennaverde 3=3.3.10\n");
}
