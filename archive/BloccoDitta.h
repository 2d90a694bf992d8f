// The lock of a company's data folder, held around every operation on its
// archive and the recovery of its journal: two programs on one data folder
// (two users, or two computers on a shared folder) never run into each other's
// half-done save. The second waits a few seconds, then is refused with a
// message that says the company is in use; nested holds in one program are free.
// A program whose company folder a restore replaced since it first met it is
// refused too (the restore writes a new identity into the folder's lock file):
// what it holds of the company belongs to the old folder.
#pragma once

#include "data/DittaInUso.h"
#include "platform/os/BloccoCartella.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>

namespace archive {

// A company in use (data/DittaInUso.h), as the archive names it.
using data::EDittaInUso;

// The company folder cannot be written by this program (a read-only medium
// or share): it can be read, never changed. Reported as a company in use is,
// with its own message.
class EDittaSolaLettura : public EDittaInUso {
public:
    using EDittaInUso::EDittaInUso;
    const char* ClassName() const noexcept override { return "EDittaSolaLettura"; }
};

// Shows a company in use, replaced by a restore or read-only as the archive
// manager does, its message as it stands in the plain error box: true when e
// is one of those and was shown.
bool MostraDittaInUso(const std::exception& e);
// The catcher of an operation on a company's data: a company in use is shown
// by MostraDittaInUso, any other error goes to the error entry with the
// caller's text and level.
void SegnalaErrore(const std::string& testo, const std::exception& e, const char* funzione, int riga,
                   const char* fileSorgente, std::int8_t livello);
// Runs a window command that catches nothing itself: a company in use that it
// meets is shown by MostraDittaInUso; any other error goes on to the caller.
void EseguiSullaDitta(const std::function<void()>& comando);

// How long an operation waits for another program to finish with the company.
inline constexpr std::chrono::milliseconds AttesaDittaInUso{5000};

// What an operation does with the company's files: a hold for writing counts
// a change of the company (os::BloccoCartella), one for reading none.
enum class UsoDitta { Lettura, Scrittura };

class BloccoDitta {
public:
    // Takes the lock of the company folder (ditta names the company for the
    // message); raises EDittaInUso when another program holds it past attesa
    // (saying so when that program is restoring a backup over it),
    // data::ECartellaSostituita when a restore replaced the folder since this
    // program first held it (unless ripristinoAmmesso: the caller works on the
    // restored folder as it is), and EDittaSolaLettura when the operation
    // writes and the folder is read-only to this program.
    BloccoDitta(const std::string& cartellaDitta, const std::string& ditta,
                std::chrono::milliseconds attesa = AttesaDittaInUso, UsoDitta uso = UsoDitta::Scrittura,
                bool ripristinoAmmesso = false);

    // The folder is read-only to this program: nothing in it can be changed.
    bool SolaLettura() const { return blocco_.SolaLettura(); }

private:
    os::BloccoCartella blocco_;
};

} // namespace archive
