// A real SMTP server for the mail tests (tests/helpers/server_smtp.py on
// aiosmtpd, run with /usr/bin/python3): started on a free port of 127.0.0.1,
// ready when it has printed its port, stopped and reaped when the object goes.
// Also makes the throwaway server certificate the tests trust or refuse.
#pragma once

#include "tests/helpers/Command.h"
#include "tests/helpers/ServerLocale.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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
    std::string modo = "starttls"; // "starttls", "tls" (TLS from the start), "chiaro" (no
                                   // encryption offered), "muto" (never answers)
    std::string utente = "utente";
    std::string password = "segreta";
    std::string guasto;            // "", "rifiuta" (recipients "rifiutato..."), "chiudi" (drops at DATA),
                                   // "respingi" (refuses the message after its data with 554)
    int porta = 0;                 // 0: a free port
};

class ServerSmtp {
public:
    // The certificate and key are server.crt and server.key of the folder;
    // received messages go to its "ricevute" sub-folder.
    ServerSmtp(const std::string& cartella, const OpzioniServerSmtp& opzioni)
        : ricevute_(PreparaRicevute(cartella)),
          server_("server_smtp.py",
                  {"--cartella", ricevute_, "--modo", opzioni.modo, "--certificato", cartella + "server.crt",
                   "--chiave", cartella + "server.key", "--utente", opzioni.utente, "--password", opzioni.password,
                   "--guasto", opzioni.guasto, "--porta", std::to_string(opzioni.porta)})
    {
    }

    // 0 when the server could not start (the port asked for was taken).
    int Porta() const { return server_.Porta(); }
    // The raw bytes of the n-th accepted message (from 1), "" when there is none.
    std::string Ricevuta(int n) const { return Leggi(ricevute_ + std::to_string(n) + ".eml"); }
    std::string Busta(int n) const { return Leggi(ricevute_ + std::to_string(n) + ".json"); }
    std::string PercorsoRicevuta(int n) const { return ricevute_ + std::to_string(n) + ".eml"; }

private:
    // The sub-folder of received messages, made before the server starts.
    static std::string PreparaRicevute(const std::string& cartella)
    {
        RunCommand("mkdir -p " + ShellQuoted(cartella + "ricevute/"));
        return cartella + "ricevute/";
    }
    static std::string Leggi(const std::string& percorso)
    {
        std::ifstream f(percorso, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }

    std::string ricevute_;
    ServerLocale server_;
};

} // namespace testsupport
