// A local test server run as a python3 script (/usr/bin/python3) on a free
// port of 127.0.0.1: started with its arguments, ready once it has printed
// "PORT n" on its standard output, stopped and reaped when the object goes,
// and ended by the system when the test dies first (a time-out kills it).
#pragma once

#include "tests/helpers/CartelleDiBuild.h"

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

class ServerLocale {
public:
    // The script is a file below tests/helpers/; the arguments follow it.
    ServerLocale(const std::string& script, std::vector<std::string> argomenti)
    {
        argomenti.insert(argomenti.begin(),
                         {"/usr/bin/python3", testsupport::CartellaSorgenti() + "tests/helpers/" + script});
        int tubo[2];
        if (::pipe(tubo) != 0)
            return;
        const pid_t test = ::getpid();
        pid_ = ::fork();
        if (pid_ == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (::getppid() != test) // the test died before the line above
                ::_exit(127);
            ::dup2(tubo[1], STDOUT_FILENO);
            ::close(tubo[0]);
            ::close(tubo[1]);
            std::vector<char*> argv;
            for (auto& a : argomenti)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(tubo[1]);
        // Blocks until the server has printed its port (or ended).
        std::FILE* uscita = ::fdopen(tubo[0], "r");
        char riga[64] = {};
        if (uscita && std::fgets(riga, sizeof riga, uscita))
            std::sscanf(riga, "PORT %d", &porta_);
        if (uscita)
            std::fclose(uscita);
    }
    ~ServerLocale()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ServerLocale(const ServerLocale&) = delete;
    ServerLocale& operator=(const ServerLocale&) = delete;

    // 0 when the server could not start.
    int Porta() const { return porta_; }

private:
    pid_t pid_ = -1;
    int porta_ = 0;
};

} // namespace testsupport
