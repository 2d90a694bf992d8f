// A program of one of several users of the same data, each a real child
// process with a HOME and a program folder of its own ("home<letter>/",
// "prog<letter>/" in a base folder), its data module made as at a start;
// optionally as another Unix user, with the umask that user works with; and
// the entries of the archives they make.
#pragma once

#include "tests/helpers/UtentiDiProva.h"
#include "tests/services/AlberoBackup.h"

#include <functional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace backuptest {

struct Sessione {
    data::TDC& dc;
    support::ScriptedDialogs dialoghi;

    // "Esporta Archivio" into the file.
    void Esporta(const std::string& archivio)
    {
        dialoghi.Answer(archivio);
        services::CreaBackup();
        dialoghi.answers.clear();
    }

    // "Importa Archivio" of the file, the question answered: the question's
    // text, then "ripristinato" or "non ripristinato".
    std::string Importa(const std::string& archivio, int risposta)
    {
        dialoghi.Answer(archivio);
        dialoghi.Answer(risposta);
        const bool fatto = services::ImportaBackup();
        dialoghi.answers.clear();
        return Messaggi(dialoghi) + (fatto ? "ripristinato" : "non ripristinato");
    }

    // The texts of the boxes shown, each ending with a line break.
    static std::string Messaggi(const support::ScriptedDialogs& dialoghi)
    {
        std::string testo;
        for (const auto& c : dialoghi.calls)
            if (c.kind == "message") testo += c.text + "\n";
        return testo;
    }
};

// Runs the work as the user's program: with account, as that Unix user
// (whose own folders for temporary and run-time files lie in base too).
// Gives what the work gave.
inline std::string ComeUtente(const std::string& base, char utente, const std::function<std::string(Sessione&)>& lavoro,
                              const testsupport::UtenteDiProva* account = nullptr, mode_t maschera = 022)
{
    // The backup library where the program looks for it, beside the program
    // that runs (the user's program folder holds the settings only).
    support::CopiaFile(Librerie + "Serbolino.so", support::CartellaApplicazione("libs") + "Serbolino.so", false);
    int tubo[2];
    if (::pipe(tubo) != 0) return "pipe";
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        ::close(tubo[0]);
        std::string esito;
        if (account && !testsupport::DiventaUtente(*account)) esito = "utente non impostato";
        ::umask(maschera);
        const std::string home = base + "home" + utente + "/";
        std::error_code ec;
        fs::create_directories(home, ec);
        const auto imposta = [&](const char* variabile, const std::string& cartella) {
            fs::create_directories(cartella, ec);
            ::chmod(cartella.c_str(), 0700);
            ::setenv(variabile, cartella.c_str(), 1);
        };
        ::setenv("HOME", home.c_str(), 1);
        imposta("XDG_DATA_HOME", home + ".local/share");
        imposta("XDG_CONFIG_HOME", home + ".config");
        if (account) {
            imposta("XDG_CACHE_HOME", home + ".cache");
            imposta("XDG_STATE_HOME", home + ".state");
            imposta("XDG_RUNTIME_DIR", home + ".run");
            imposta("TMPDIR", home + ".tmp");
        }
        try {
            if (esito.empty()) {
                data::TDC dc(base + "prog" + utente + "/");
                Sessione sessione{dc, {}};
                esito = lavoro(sessione);
            }
        } catch (const std::exception& e) {
            esito = std::string("eccezione: ") + e.what();
        }
        (void)!::write(tubo[1], esito.data(), esito.size());
        ::_exit(0);
    }
    ::close(tubo[1]);
    std::string esito;
    char blocco[4096];
    for (ssize_t n; (n = ::read(tubo[0], blocco, sizeof blocco)) > 0;)
        esito.append(blocco, std::size_t(n));
    ::close(tubo[0]);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    return WIFEXITED(stato) && WEXITSTATUS(stato) == 0 ? esito : "terminato: " + esito;
}

// The folder made, with its parents, and given to the user with the group
// and the mode.
inline void Assegna(const std::string& percorso, const testsupport::UtenteDiProva& utente, gid_t gruppo, mode_t modo)
{
    fs::create_directories(percorso);
    EXPECT_EQ(::chown(percorso.c_str(), utente.uid, gruppo), 0) << percorso;
    EXPECT_EQ(::chmod(percorso.c_str(), modo), 0) << percorso;
}

// Every folder and file below the folder without the group and the rights
// of a shared folder (02770, files 0660), one a line.
inline std::string FuoriPosto(const std::string& cartella, gid_t gruppo)
{
    std::string fuori;
    for (const auto& voce : fs::recursive_directory_iterator(cartella)) {
        struct stat stato {};
        ::lstat(voce.path().c_str(), &stato);
        const mode_t voluti = S_ISDIR(stato.st_mode) ? 02770 : 0660;
        if (stato.st_gid != gruppo || (stato.st_mode & voluti) != voluti)
            fuori += voce.path().string() + "\n";
    }
    return fuori;
}

// The entries of an archive, as unzip (an independent reader) lists them.
inline std::vector<std::string> VociArchivio(const std::string& archivio)
{
    const auto elenco = testsupport::RunCommand("unzip -Z1 " + testsupport::ShellQuoted(archivio));
    EXPECT_EQ(elenco.exitCode, 0) << elenco.output;
    std::vector<std::string> voci;
    std::istringstream righe(elenco.output);
    for (std::string riga; std::getline(righe, riga);)
        voci.push_back(riga);
    return voci;
}

} // namespace backuptest
