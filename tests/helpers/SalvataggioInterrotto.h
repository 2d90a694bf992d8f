// Kills a process that saves a file over and over at a chosen point of one
// save, told through pipes where it is (no sleeps): the child arms the save
// hook for its third save; when that save reaches the point, the child writes
// a byte to the test and blocks until it is killed.
#pragma once

#include "platform/rtl/AtomicSave.h"

#include <csignal>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// Where the save is killed: the atomic save's own points, or half way through
// the bytes (the writer calls PuntoDiScrittura there).
enum class Momento { Aperto, DuranteLaScrittura, Scritto, Nominato };

namespace salvataggiointerrotto {
inline Momento momento;
inline bool armato = false;
inline int salta = 0;
inline int segnale = -1;
inline int attesa = -1;

inline void Ferma()
{
    if (!armato || salta-- > 0)
        return;
    const char c = 'x';
    (void)!::write(segnale, &c, 1);
    char r;
    (void)!::read(attesa, &r, 1); // never answered: the test kills the process here
    ::_exit(3);
}

inline void Gancio(rtl::AtomicSaveStage stage)
{
    if ((stage == rtl::AtomicSaveStage::Opened && momento == Momento::Aperto) ||
        (stage == rtl::AtomicSaveStage::Written && momento == Momento::Scritto) ||
        (stage == rtl::AtomicSaveStage::Named && momento == Momento::Nominato))
        Ferma();
}
} // namespace salvataggiointerrotto

// A writer calls this half way through its bytes.
inline void PuntoDiScrittura()
{
    if (salvataggiointerrotto::momento == Momento::DuranteLaScrittura)
        salvataggiointerrotto::Ferma();
}

// Forks a child that runs salva(0), salva(1), salva(2), ... and kills it when
// salva(2) reaches the point, after passing it `passa` times in that call (a
// save made of several atomic saves). True when the child was stopped there
// and killed.
inline bool UccidiDuranteIlSalvataggio(Momento momento, const std::function<void(int)>& salva, int passa = 0)
{
    int versoTest[2], versoFiglio[2];
    if (::pipe(versoTest) != 0 || ::pipe(versoFiglio) != 0)
        return false;
    const pid_t figlio = ::fork();
    if (figlio < 0)
        return false;
    if (figlio == 0) {
        namespace s = salvataggiointerrotto;
        s::momento = momento;
        s::salta = passa;
        s::segnale = versoTest[1];
        s::attesa = versoFiglio[0];
        rtl::SetAtomicSaveHook(&s::Gancio);
        for (int i = 0; i < 3; ++i) {
            s::armato = i == 2;
            salva(i);
        }
        ::_exit(2); // the point was never reached
    }
    ::close(versoTest[1]);
    char c = 0;
    const bool fermato = ::read(versoTest[0], &c, 1) == 1;
    ::kill(figlio, SIGKILL);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    ::close(versoTest[0]);
    ::close(versoFiglio[0]);
    ::close(versoFiglio[1]);
    return fermato && WIFSIGNALED(stato);
}

} // namespace testsupport
