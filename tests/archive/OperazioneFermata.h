// Stopping an archive operation as a kill would: the operation runs in a child
// process that ends on the spot (no clean-up, no destructors) after the nth
// step the archive reports, or right before the nth atomic rename of a file.
#pragma once

#include "archive/ArchivioDocumenti.h"
#include "platform/rtl/AtomicSave.h"

#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace archivetest {

// Where the child is stopped: after the nth step of the operation, or just
// before the nth atomic rename; with rinominato the test then does that
// rename itself, as a kill right after it would leave things.
struct Fermata {
    int passo = -1, rinomina = -1;
    bool rinominato = false;
};

namespace fermata {
inline int contatoreRinomine = 0, rinominaFatale = -1;
inline void FermaAllaRinomina(rtl::AtomicSaveStage stage)
{
    if (stage == rtl::AtomicSaveStage::Named && contatoreRinomine++ == rinominaFatale)
        ::_exit(0);
}
} // namespace fermata

// Runs operazione in a child process stopped at the point; true when it stopped there.
inline bool FermaInUnFiglio(archive::TArchivioDocumenti& archivio, const Fermata& f,
                            const std::function<void()>& operazione)
{
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        int passi = 0;
        archivio.OnPasso = [&](const std::string&) {
            if (passi++ == f.passo)
                ::_exit(0);
        };
        fermata::contatoreRinomine = 0;
        fermata::rinominaFatale = f.rinomina;
        rtl::SetAtomicSaveHook(&fermata::FermaAllaRinomina);
        try {
            operazione();
        } catch (...) {
        }
        ::_exit(2);
    }
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    return WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
}

} // namespace archivetest
