// A real SMTP server for the mail tests (tests/helpers/server_smtp.py on
// aiosmtpd, run with /usr/bin/python3): started on a free port of 127.0.0.1,
// ready when it has printed its port, stopped and reaped when the object goes.
// Also makes the throwaway server certificate the tests trust or refuse.
#pragma once

#include "tests/helpers/Command.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// A self-signed certificate for "localhost" and 127.0.0.1 with its key, made
// by openssl in the folder; false when openssl failed.
inline bool CreaCertificatoServer(const std::string& cartella, const std::string& nome = "localhost")
{
    const CommandResult r = RunCommand(
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj '/CN=" + nome + "' -addext "
        "'subjectAltName=DNS:localhost,IP:127.0.0.1' -keyout " + ShellQuoted(cartella + "server.key") + " -out " +
        ShellQuoted(cartella + "server.crt"));
    return r.exitCode == 0;
}

struct OpzioniServerSmtp {
    std::string modo = "starttls"; // "starttls", "tls" (TLS from the start), "muto" (never answers)
    std::string utente = "utente";
    std::string password = "segreta";
    std::string guasto;            // "", "rifiuta" (recipients "rifiutato..."), "chiudi" (drops at DATA)
    int porta = 0;                 // 0: a free port
};

class ServerSmtp {
public:
    // The certificate and key are server.crt and server.key of the folder;
    // received messages go to its "ricevute" sub-folder.
    ServerSmtp(const std::string& cartella, const OpzioniServerSmtp& opzioni) : ricevute_(cartella + "ricevute/")
    {
        RunCommand("mkdir -p " + ShellQuoted(ricevute_));
        std::vector<std::string> argomenti = {"/usr/bin/python3", std::string(PV_SOURCE_DIR) + "/tests/helpers/server_smtp.py",
                                              "--cartella", ricevute_, "--modo", opzioni.modo,
                                              "--certificato", cartella + "server.crt", "--chiave", cartella + "server.key",
                                              "--utente", opzioni.utente, "--password", opzioni.password,
                                              "--guasto", opzioni.guasto, "--porta", std::to_string(opzioni.porta)};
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
    ~ServerSmtp()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    ServerSmtp(const ServerSmtp&) = delete;
    ServerSmtp& operator=(const ServerSmtp&) = delete;

    // 0 when the server could not start (the port asked for was taken).
    int Porta() const { return porta_; }
    // The raw bytes of the n-th accepted message (from 1), "" when there is none.
    std::string Ricevuta(int n) const { return Leggi(ricevute_ + std::to_string(n) + ".eml"); }
    std::string Busta(int n) const { return Leggi(ricevute_ + std::to_string(n) + ".json"); }
    std::string PercorsoRicevuta(int n) const { return ricevute_ + std::to_string(n) + ".eml"; }

private:
    static std::string Leggi(const std::string& percorso)
    {
        std::ifstream f(percorso, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    std::string ricevute_;
    pid_t pid_ = -1;
    int porta_ = 0;
};

} // namespace testsupport
