// A lock file that is no regular file (a pipe, a folder, a symbolic link) is
// refused at once, naming it, both where the folder's identity is read and
// where the folder is locked: nothing waits on it. Each check runs in a child
// process, so that a call that blocked would show as a child that never
// answered.
#include "platform/os/BloccoCartella.h"
#include "platform/os/IdentitaCartella.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// What the call raised ("" when it raised nothing), from a child process; a
// child that has not answered within the limit is killed and gives "bloccato".
std::string InUnFiglio(const std::function<void()>& chiamata)
{
    int tubo[2];
    if (::pipe(tubo) != 0) return "pipe";
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        ::close(tubo[0]);
        std::string testo;
        try {
            chiamata();
        } catch (const std::exception& e) {
            testo = std::string("errore: ") + e.what();
        }
        (void)!::write(tubo[1], testo.data(), testo.size());
        ::_exit(0);
    }
    ::close(tubo[1]);
    std::string testo;
    pollfd attesa{tubo[0], POLLIN, 0};
    for (char blocco[4096];;) {
        if (::poll(&attesa, 1, 30000) <= 0) {
            ::kill(figlio, SIGKILL);
            testo = "bloccato";
            break;
        }
        const ssize_t n = ::read(tubo[0], blocco, sizeof blocco);
        if (n <= 0) break;
        testo.append(blocco, std::size_t(n));
    }
    ::close(tubo[0]);
    ::waitpid(figlio, nullptr, 0);
    return testo;
}

} // namespace

TEST(IdentitaCartella, UnFileDiBloccoCheNonEUnFileVieneRifiutatoSubito)
{
    struct Caso {
        const char* nome;
        std::function<void(const std::string& blocco, testsupport::TempDir& dir)> crea;
    };
    const Caso casi[] = {
        {"pipe", [](const std::string& b, testsupport::TempDir&) { ASSERT_EQ(::mkfifo(b.c_str(), 0666), 0); }},
        {"cartella", [](const std::string& b, testsupport::TempDir&) { std::filesystem::create_directory(b); }},
        {"collegamento",
         [](const std::string& b, testsupport::TempDir& dir) {
             std::filesystem::create_symlink(dir.write("vero", "identita"), b);
         }},
        {"collegamento rotto",
         [](const std::string& b, testsupport::TempDir& dir) {
             std::filesystem::create_symlink(dir.path() + "manca", b);
         }},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        const std::string cartella = dir.path() + "Ditta/";
        std::filesystem::create_directory(cartella);
        const std::string blocco = cartella + os::BloccoCartella::NomeFile;
        caso.crea(blocco, dir);
        for (const auto& [chiamata, lavoro] :
             std::initializer_list<std::pair<const char*, std::function<void()>>>{
                 {"identita", [&] { os::IdentitaCartella(cartella); }},
                 {"stessa cartella", [&] { os::StessaCartella(cartella); }},
                 {"blocco", [&] { os::BloccoCartella(cartella, 0ms); }},
                 {"blocco in lettura", [&] { os::BloccoCartella(cartella, 0ms, os::UsoCartella::Lettura); }}}) {
            SCOPED_TRACE(chiamata);
            const std::string esito = InUnFiglio(lavoro);
            EXPECT_EQ(esito.rfind("errore: ", 0), 0u) << esito;
            EXPECT_NE(esito.find("\"" + std::string(cartella.substr(0, cartella.size() - 1)) + "/" +
                                 os::BloccoCartella::NomeFile + "\""),
                      std::string::npos)
                << esito;
        }
    }
}

TEST(IdentitaCartella, UnFileDiBloccoNormaleDaLaSuaIdentita)
{
    testsupport::TempDir dir;
    const std::string cartella = dir.path() + "Ditta/";
    EXPECT_EQ(os::IdentitaCartella(cartella), "") << "no folder, no identity";
    dir.write("Ditta/.blocco", "0123456789abcdef");
    EXPECT_EQ(os::IdentitaCartella(cartella), "0123456789abcdef");
    EXPECT_TRUE(os::StessaCartella(cartella));
    dir.write("Ditta/.blocco", "fedcba9876543210");
    EXPECT_FALSE(os::StessaCartella(cartella));
}

// A folder reached through a link is known by the folder the link leads to
// now: pointed elsewhere, or the folder moved and the link after it, its lock
// and identity are that folder's, a hold through the link nests in one
// through the real path, and a folder put in its place is seen as replaced.
TEST(IdentitaCartella, IlPercorsoRealeSegueIlCollegamentoELaCartella)
{
    namespace fs = std::filesystem;
    testsupport::TempDir dir;
    const std::string radice = fs::canonical(dir.path()).string() + "/";
    dir.write("A/.blocco", "aaaa");
    dir.write("B/.blocco", "bbbb");
    const std::string collegamento = radice + "L";
    const auto punta = [&](const std::string& cartella) {
        fs::remove(collegamento);
        fs::create_directory_symlink(radice + cartella, collegamento);
    };
    const auto identita = [&] {
        const os::BloccoCartella blocco(collegamento + "/", 0ms);
        EXPECT_TRUE(blocco.Preso());
        return blocco.Identita();
    };

    punta("A");
    EXPECT_EQ(os::CartellaReale(collegamento), radice + "A");
    EXPECT_EQ(identita(), "aaaa");
    {
        const os::BloccoCartella reale(radice + "A", 0ms);
        const os::BloccoCartella annidato(collegamento, 0ms);
        EXPECT_TRUE(annidato.Preso()) << "the hold through the link is the same hold";
    }

    punta("B");
    EXPECT_EQ(os::CartellaReale(collegamento), radice + "B");
    EXPECT_EQ(identita(), "bbbb");

    fs::rename(radice + "B", radice + "C");
    punta("C");
    EXPECT_EQ(os::CartellaReale(collegamento), radice + "C");
    EXPECT_EQ(identita(), "bbbb");
    EXPECT_TRUE(os::StessaCartella(collegamento));

    // A restore puts a new folder, with a new identity, where the old one was.
    fs::rename(radice + "C", radice + "D");
    dir.write("C/.blocco", "cccc");
    EXPECT_EQ(os::CartellaReale(collegamento), radice + "C");
    EXPECT_EQ(identita(), "cccc");
    EXPECT_FALSE(os::StessaCartella(collegamento));
    const os::BloccoCartella blocco(collegamento, 0ms);
    EXPECT_FALSE(os::StessaCartella(blocco));
}
