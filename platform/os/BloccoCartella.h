// An advisory lock on a data folder that several programs, of one user or of
// several, may use at once: flock on the lock file ".blocco" in the folder.
// The system releases it when the holding process ends, however it ends, so a
// killed program never leaves its folder locked. The thread that holds it may
// take it again (the holds nest); any other thread or process waits for it.
// A folder this program cannot write (a read-only medium or share, a folder of
// another user) is read without a lock when it holds no lock file: no file can
// be made there, and nothing of it can be changed by this program.
#pragma once

#include <chrono>
#include <string>

namespace os {

class BloccoCartella {
public:
    // The lock file's name inside a locked folder.
    static constexpr const char* NomeFile = ".blocco";

    // Takes the lock of an existing folder, trying again for at most attesa
    // while another holds it (sleeping between tries); Preso() tells whether it
    // was taken, or whether there is none to take (a folder this program cannot
    // write, without a lock file). Raises rtl::EFOpenError when the lock file
    // can be neither opened nor made in a folder this program may write, or
    // the system refuses to lock it.
    BloccoCartella(const std::string& cartella, std::chrono::milliseconds attesa);
    ~BloccoCartella();
    BloccoCartella(const BloccoCartella&) = delete;
    BloccoCartella& operator=(const BloccoCartella&) = delete;

    bool Preso() const { return preso_; }
    // The folder refused this program the making of its lock file: it is on a
    // read-only medium or share, or this user may not write it.
    bool SolaLettura() const { return solaLettura_; }

private:
    std::string cartella_;
    bool preso_ = false;
    bool solaLettura_ = false;
};

} // namespace os
