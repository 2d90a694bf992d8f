// An advisory lock on a data folder that several programs, of one user or of
// several, may use at once: flock on the lock file ".blocco" in the folder.
// The system releases it when the holding process ends, however it ends, so a
// killed program never leaves its folder locked. The thread that holds it may
// take it again (the holds nest); any other thread or process waits for it.
// A folder this program cannot write (a read-only medium or share, a folder of
// another user) is read without a lock when it holds no lock file: no file can
// be made there, and nothing of it can be changed by this program.
#pragma once

#include "platform/rtl/FileTick.h"

#include <chrono>
#include <string>

namespace os {

// What a hold does with the folder: a hold for writing counts a change.
enum class UsoCartella { Scrittura, Lettura };

// Where the folder stands in its changes: its lock file (a new one is a new
// folder) and the changes counted there.
struct StatoModifiche {
    dev_t dispositivo = 0;
    ino_t file = 0;
    std::uint64_t modifiche = 0;
    bool operator==(const StatoModifiche&) const = default;
};

// The folder's real path (the path as given when it cannot be resolved).
// The path resolved before serves again, at the cost of a stat or two, while
// the path given and the real one both lead to the same folder.
std::string CartellaReale(const std::string& cartella);

class BloccoCartella {
public:
    // The lock file's name inside a locked folder.
    static constexpr const char* NomeFile = rtl::FolderClockFile;

    // Takes the lock of an existing folder, trying again for at most attesa
    // while another holds it (sleeping between tries); Preso() tells whether it
    // was taken, or whether there is none to take (a folder this program cannot
    // write, without a lock file). Raises rtl::EFOpenError when the lock file
    // can be neither opened nor made in a folder this program may write, or
    // the system refuses to lock it or to count a change where it keeps counts.
    BloccoCartella(const std::string& cartella, std::chrono::milliseconds attesa,
                   UsoCartella uso = UsoCartella::Scrittura);
    ~BloccoCartella();
    BloccoCartella(const BloccoCartella&) = delete;
    BloccoCartella& operator=(const BloccoCartella&) = delete;

    bool Preso() const { return preso_; }
    // The folder refused this program the making of its lock file: it is on a
    // read-only medium or share, or this user may not write it.
    bool SolaLettura() const { return solaLettura_; }
    // Read while held: the changes counted so far.
    StatoModifiche Modifiche() const;
    // Whoever may write the folder counts the changes: false when a class of
    // users (owner, group, others) may write the folder but not the lock
    // file, or the file system keeps no extended attributes.
    bool ModificheContate() const;
    // Read while held: whether one of the holds this thread has taken on the
    // folder, the outer ones included, is for writing. Until one is, nothing
    // this thread did under them changed the folder.
    bool PerScrivere() const;
    // Whether this thread holds the folder.
    static bool Tenuta(const std::string& cartella);
    // Whether this thread holds the folder by that very path (as a hold was
    // given it): asks nothing of the system.
    static bool TenutaDalPercorso(const std::string& cartella);
    // The folder's real path, by which its holds are known.
    const std::string& Cartella() const { return cartella_; }
    // What the folder's lock file holds (IdentitaCartella), read once while
    // held: nothing replaces the folder while this program holds it.
    std::string Identita() const;

private:
    void Lascia();

    std::string cartella_;
    bool preso_ = false;
    bool solaLettura_ = false;
};

} // namespace os
