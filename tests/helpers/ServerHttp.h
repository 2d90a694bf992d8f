// A real HTTP server for the update check's tests (tests/helpers/server_http.py,
// run with /usr/bin/python3): serves a folder on a free port of 127.0.0.1,
// ready once it has printed its port, stopped and reaped when the object goes.
#pragma once

#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

class ServerHttp {
public:
    explicit ServerHttp(const std::string& cartella)
    {
        std::vector<std::string> argomenti = {"/usr/bin/python3",
                                              std::string(PV_SOURCE_DIR) + "/tests/helpers/server_http.py", cartella};
        int tubo[2];
        if (::pipe(tubo) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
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
    ~ServerHttp()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ServerHttp(const ServerHttp&) = delete;
    ServerHttp& operator=(const ServerHttp&) = delete;

    int Porta() const { return porta_; }
    std::string Indirizzo(const std::string& percorso) const
    {
        return "http://127.0.0.1:" + std::to_string(porta_) + percorso;
    }

private:
    pid_t pid_ = -1;
    int porta_ = 0;
};

} // namespace testsupport
