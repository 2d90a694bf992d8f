// Runs part of a test in a child process (fork) and hands back the text it
// returned, or the exception that ended it as "eccezione: ...". The parent's
// state stays as it was; what the child does to files stays. The wait for
// the child can be bounded: a child that has not ended by then (waiting on a
// file, say) is killed and the result says so.
#pragma once

#include <csignal>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

struct TestoDelFiglio {
    bool avviato = true; // false: no child could be made
    bool finito = true;  // false: killed at the end of the wait
    std::string testo;
};

// attesaMs: how long to wait for the child's end, -1 for as long as it takes.
inline TestoDelFiglio TestoDaUnFiglio(const std::function<std::string()>& lavoro, int attesaMs = -1)
{
    int tubo[2];
    if (::pipe(tubo) != 0)
        return {false, false, {}};
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        ::close(tubo[0]);
        std::string testo;
        try {
            testo = lavoro();
        } catch (const std::exception& e) {
            testo = std::string("eccezione: ") + e.what();
        } catch (...) {
            testo = "eccezione sconosciuta";
        }
        for (std::size_t fatto = 0; fatto < testo.size();) {
            const ssize_t n = ::write(tubo[1], testo.data() + fatto, testo.size() - fatto);
            if (n <= 0)
                break;
            fatto += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(tubo[1]);
    TestoDelFiglio esito;
    esito.avviato = figlio > 0;
    char blocco[4096];
    // The child's end closes the pipe.
    for (pollfd attesa{tubo[0], POLLIN, 0}; esito.avviato;) {
        if (::poll(&attesa, 1, attesaMs) == 0) {
            esito.finito = false;
            ::kill(figlio, SIGKILL);
            break;
        }
        const ssize_t n = ::read(tubo[0], blocco, sizeof blocco);
        if (n <= 0)
            break;
        esito.testo.append(blocco, std::size_t(n));
    }
    ::close(tubo[0]);
    if (esito.avviato)
        ::waitpid(figlio, nullptr, 0);
    return esito;
}

} // namespace testsupport
