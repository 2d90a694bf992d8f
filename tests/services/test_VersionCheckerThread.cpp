// The update check against a real HTTP server on 127.0.0.1: newer, same and
// older versions, the entry's name without case, empty and malformed values,
// a redirect, error statuses, a slow server past the time-out; the list kept
// as "updates.upd" in the per-user temporary folder, saved once and replaced
// by the next check; answers past the size cap (with a length, without one,
// in chunks) and short answers stopped and removed; what each outcome tells
// the user, with the address asked.
#include "services/VersionCheckerThread.h"
#include "tests/helpers/ServerHttp.h"
#include "tests/helpers/TempDir.h"

#include "Support/FileHelpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>

using services::ConfrontaVersioni;
using services::TVersionCheckerThread;

namespace {

struct Esito {
    int risultato;
    std::string descrizione;
};

Esito Verifica(const std::string& indirizzo, long timeout = 30, long long massimo = 1 << 20)
{
    std::promise<Esito> esito;
    auto* thread = new TVersionCheckerThread();
    thread->Indirizzo = indirizzo;
    thread->TimeoutSecondi = timeout;
    thread->DimensioneMassima = massimo;
    thread->ImpostaControllo("Pennaverde 3", "3.3.2", [&esito](int r, const std::string& d) {
        esito.set_value({r, d});
    });
    thread->Start();
    return esito.get_future().get();
}

int Controlla(const std::string& indirizzo, long timeout = 30)
{
    return Verifica(indirizzo, timeout).risultato;
}

// The files of the per-user temporary folder, with their sizes.
std::map<std::string, std::uintmax_t> FileTemporanei()
{
    std::map<std::string, std::uintmax_t> file;
    for (const auto& voce : std::filesystem::directory_iterator(support::CartellaTemporanea()))
        if (voce.is_regular_file()) file[voce.path().filename().string()] = voce.file_size();
    return file;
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
        {"Pennaverde 3=nuova\n", -1},     // not a dotted number: not an answer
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
    EXPECT_EQ(Controlla(server.Indirizzo("/lento/updates/updates.txt"), 1), -1);
    EXPECT_EQ(Controlla("http://127.0.0.1:1/updates/updates.txt"), -1);
    EXPECT_EQ(Controlla("file:///etc/passwd"), -1);
    EXPECT_EQ(testsupport::TempDir::read(upd), "Pennaverde 3=3.3.10\n");
}

TEST(VersionCheckerThread, RisposteOltreIlLimiteOIncompleteNonLascianoFile)
{
    testsupport::TempDir sito;
    testsupport::ServerHttp server(sito.path());
    ASSERT_GT(server.Porta(), 0);
    sito.write("updates/updates.txt", "Pennaverde 3=3.3.10\n");
    sito.write("grande.txt", "Pennaverde 3=3.3.10\n" + std::string(100000, '#'));
    ASSERT_EQ(Controlla(server.Indirizzo("/updates/updates.txt")), 1);
    const auto prima = FileTemporanei();
    ASSERT_EQ(prima.count("updates.upd"), 1u);

    // Past a 64 KiB cap: with a declared length, without one (a stream that
    // never ends) and in chunks; a 50 MB chunked answer against the real cap.
    const struct {
        const char* percorso;
        long long massimo;
        const char* motivo;
    } casi[] = {
        {"/grande.txt", 65536, "supera 65536 byte"},
        {"/senzafine", 65536, "supera 65536 byte"},
        {"/chunked/200000", 65536, "supera 65536 byte"},
        {"/chunked/52428800", 1 << 20, "supera 1048576 byte"},
        {"/corto", 1 << 20, "è incompleta"},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.percorso);
        const Esito e = Verifica(server.Indirizzo(c.percorso), 30, c.massimo);
        EXPECT_EQ(e.risultato, -1);
        EXPECT_NE(e.descrizione.find(c.motivo), std::string::npos) << e.descrizione;
        EXPECT_NE(e.descrizione.find(server.Indirizzo(c.percorso)), std::string::npos) << e.descrizione;
        // Nothing left behind; the last good list kept.
        EXPECT_EQ(FileTemporanei(), prima);
    }

    // Under the cap a chunked answer is taken whole, and saved once.
    const Esito e = Verifica(server.Indirizzo("/chunked/60000"), 30, 65536);
    EXPECT_EQ(e.risultato, 1);
    auto dopo = prima;
    dopo["updates.upd"] = 60000;
    EXPECT_EQ(FileTemporanei(), dopo);
}

TEST(VersionCheckerThread, DescrizioneDiCioCheEAccaduto)
{
    testsupport::TempDir sito;
    testsupport::ServerHttp server(sito.path());
    ASSERT_GT(server.Porta(), 0);
    const std::string lista = server.Indirizzo("/updates/updates.txt");
    std::string casuali;
    for (int i = 0; i < 4096; ++i) casuali += char((i * 7919 + 13) % 256);

    const struct {
        std::string contenuto;
        int risultato;
        const char* detto;
    } casi[] = {
        {casuali, -1, "ha risposto con un contenuto che non è una lista di aggiornamenti"},
        {"Pennaverde 3 = 3.4\n", -1, "ha risposto, ma la sua lista non indica la versione di \"Pennaverde 3\""},
        {"", -1, "ha risposto, ma la sua lista non indica la versione di \"Pennaverde 3\""},
        {"Pennaverde 3=3.x\n", -1, "indica per \"Pennaverde 3\" la versione \"3.x\", che non è un numero di versione"},
        {"Pennaverde 3=3.3.10\n", 1, ""},
        {"Pennaverde 3=3.3.2\n", 0, ""},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.detto);
        sito.write("updates/updates.txt", c.contenuto);
        const Esito e = Verifica(lista);
        EXPECT_EQ(e.risultato, c.risultato);
        if (*c.detto) {
            EXPECT_EQ(e.descrizione, "Il server degli aggiornamenti (" + lista + ") " + c.detto + ".");
        } else {
            EXPECT_EQ(e.descrizione, "");
        }
    }

    // Failures say what happened, with the address asked.
    const std::string errore = server.Indirizzo("/errore");
    EXPECT_EQ(Verifica(errore).descrizione,
              "Il server degli aggiornamenti ha risposto alla richiesta di " + errore + " con l'errore HTTP 500.");
    const std::string chiuso = "http://127.0.0.1:1/updates/updates.txt";
    EXPECT_EQ(Verifica(chiuso).descrizione,
              "Non è stato possibile connettersi al server degli aggiornamenti (" + chiuso +
                  "): connessione non riuscita.");
    const std::string lento = server.Indirizzo("/lento/updates/updates.txt");
    EXPECT_EQ(Verifica(lento, 1).descrizione,
              "Il server degli aggiornamenti (" + lento + ") non ha risposto entro 1 secondi.");
}
