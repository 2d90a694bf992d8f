// Another program at work on the same data: its work runs in a real child
// process (fork), which stops where the work calls `fermati` and waits, on
// pipes, until the test lets it go on or kills it.
#pragma once

#include <cerrno>
#include <csignal>
#include <functional>
#include <pthread.h>
#include <stdexcept>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace testsupport {

class AltroProgramma {
public:
    using Lavoro = std::function<bool(const std::function<void()>& fermati)>;

    explicit AltroProgramma(const Lavoro& lavoro)
    {
        int pronto[2], via[2];
        if (::pipe(pronto) != 0 || ::pipe(via) != 0)
            throw std::runtime_error("pipe");
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pronto[0]);
            ::close(via[1]);
            const auto fermati = [&] {
                char c = 1;
                if (::write(pronto[1], &c, 1) != 1 || ::read(via[0], &c, 1) != 1)
                    ::_exit(3);
            };
            bool riuscito = false;
            try {
                riuscito = lavoro(fermati);
            } catch (...) {
            }
            ::_exit(riuscito ? 0 : 1);
        }
        ::close(pronto[1]);
        ::close(via[0]);
        pronto_ = pronto[0];
        via_ = via[1];
    }
    ~AltroProgramma()
    {
        if (pid_ > 0)
            Uccidi();
        ::close(pronto_);
        ::close(via_);
    }
    AltroProgramma(const AltroProgramma&) = delete;
    AltroProgramma& operator=(const AltroProgramma&) = delete;

    // Waits until the program has stopped; false when it ended first.
    bool Fermo()
    {
        char c = 0;
        return ::read(pronto_, &c, 1) == 1;
    }
    // Lets the program go on and waits for its end: true when its work succeeded.
    // A work that does not stop may have ended already, its end of the pipe
    // closed: the write then fails, and the SIGPIPE it raises, held back
    // meanwhile, is taken here instead of ending this process.
    bool Prosegui()
    {
        const char c = 1;
        sigset_t tubo, prima;
        sigemptyset(&tubo);
        sigaddset(&tubo, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &tubo, &prima);
        if (::write(via_, &c, 1) != 1 && errno == EPIPE && !sigismember(&prima, SIGPIPE)) {
            const struct timespec subito {};
            sigtimedwait(&tubo, nullptr, &subito);
        }
        pthread_sigmask(SIG_SETMASK, &prima, nullptr);
        int stato = 0;
        ::waitpid(pid_, &stato, 0);
        pid_ = -1;
        return WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
    }
    void Uccidi()
    {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    int pronto_ = -1, via_ = -1;
};

} // namespace testsupport
