// The two Unix users of one group that scripts/utenti_di_prova.sh makes, for
// tests of data shared by several users: a child process becomes one of them
// (its groups, group and user, in that order). Only a test run as root can
// switch users; elsewhere, or where the users are missing, Mancanti says why
// and the test is skipped.
#pragma once

#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

inline const char* const GruppoDiProva = "pvprova";

struct UtenteDiProva {
    std::string nome;
    uid_t uid = 0;
    gid_t gid = 0;
};

inline UtenteDiProva UtenteDiProvaN(int n)
{
    const std::string nome = "pvprova" + std::to_string(n);
    const passwd* voce = ::getpwnam(nome.c_str());
    return voce ? UtenteDiProva{nome, voce->pw_uid, voce->pw_gid} : UtenteDiProva{nome};
}

inline gid_t GidGruppoDiProva()
{
    const group* voce = ::getgrnam(GruppoDiProva);
    return voce ? voce->gr_gid : gid_t(-1);
}

// Empty when the tests can run as the two users, else the reason they cannot.
inline std::string Mancanti()
{
    if (::geteuid() != 0) return "servono i permessi di root per agire come due utenti";
    if (UtenteDiProvaN(1).uid == 0 || UtenteDiProvaN(2).uid == 0 || GidGruppoDiProva() == gid_t(-1))
        return "mancano gli utenti di prova: eseguire scripts/utenti_di_prova.sh come root";
    return {};
}

// In a child process: becomes the user for good. False when it cannot.
inline bool DiventaUtente(const UtenteDiProva& utente)
{
    return ::initgroups(utente.nome.c_str(), utente.gid) == 0 && ::setgid(utente.gid) == 0 &&
           ::setuid(utente.uid) == 0;
}

} // namespace testsupport
