// A backup's picture of the user data folder: a private folder beside it that
// holds each file as it stood when it was fixed, so that the packing, however
// long, holds no lock and keeps no colleague waiting. Each company's lock is
// held only to finish the operation a killed program left half done there and
// to read the count of changes its lock file keeps; the files are fixed with
// no lock held, and fixed again when the count moved meanwhile (under the
// lock, after a few tries, or where a change could go uncounted). A file the
// program replaces by rename (a document) is hard-linked, and the link keeps
// the version it took;
// a table file (".DAT", the year's index among them), which a save may change
// in place, is copied; a file system that cannot link gets copies. The files
// outside the companies are fixed the same way, with no lock. The shared data
// folder, when it lies outside the user data folder's "Shared" folder, is
// fixed at "Shared/" in the picture (BloccoDitte's CondivisaFuori): every
// backup holds the data its user works on, in one layout. The backup
// library reaches the picture through the program's hook (PennaverdeFissaBackup,
// services/InterfacciaSerbolino.h), so that its own backups, the manager
// window's included, pack one too.
#pragma once

#include "archive/BloccoDitta.h"

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace services {

class IstantaneaBackup {
public:
    // Fixes radice into cartella (CartellaTemporaneaIstantanea, recorded by
    // the caller), which is made new. Left out: cartella itself, the paths in
    // esclusi (the program's own files, whole folders included), the files
    // whose name an exclusion mask matches, the save-journal folders and the
    // lock file right in each company's folder (the same names elsewhere are
    // the user's), the temporary files of saves (by their recorded paths) and
    // symbolic links. A read-only company keeps an unfinished journal
    // (GiornaliInSospeso).
    // Raises archive::EDittaInUso when a company stays in use past attesa and
    // rtl::Exception when a journal or a file cannot be dealt with; nothing of
    // the picture is then left.
    IstantaneaBackup(const std::string& radice, const std::string& cartella, const std::vector<std::string>& esclusi,
                     const std::vector<std::string>& esclusioni,
                     std::chrono::milliseconds attesa = archive::AttesaDittaInUso);
    // Removes the picture.
    ~IstantaneaBackup();
    IstantaneaBackup(const IstantaneaBackup&) = delete;
    IstantaneaBackup& operator=(const IstantaneaBackup&) = delete;

    const std::string& Radice() const { return radice_; }
    const std::string& Cartella() const { return cartella_; }
    // The companies packed with an operation left half done, which their
    // read-only folder did not let this program finish.
    const std::vector<std::string>& GiornaliInSospeso() const { return inSospeso_; }
    // True while every company holds what it held when it was fixed, and so
    // does everything else the picture holds (the rest of the folder and of
    // the shared data folder: the tables every company shares, the settings);
    // asked with the companies locked, it says the picture is still theirs.
    bool Attuale() const;

private:
    struct Alberi;
    void Rimuovi();

    std::unique_ptr<Alberi> alberi_; // the trees outside the companies, and what they held

    std::string radice_;
    std::string cartella_;
    std::vector<std::string> inSospeso_;
    std::vector<std::pair<std::string, std::string>> firme_; // company folder, what it held
    int fd_ = -1;
};

// What a backup leaves out of the user data folder as the program's own, on
// the GUI thread: the folders of the backups and restores at work
// (RimasugliBackup), the record folders of the data folders, the settings'
// lock file and the temporary folder.
std::vector<std::string> FileDelProgramma();

// While it lives, a backup of the picture's root made by the backup library
// packs this picture: the program fixed it around the library's call.
class IstantaneaPerLaLibreria {
public:
    explicit IstantaneaPerLaLibreria(const IstantaneaBackup& istantanea);
    ~IstantaneaPerLaLibreria();
    IstantaneaPerLaLibreria(const IstantaneaPerLaLibreria&) = delete;
    IstantaneaPerLaLibreria& operator=(const IstantaneaPerLaLibreria&) = delete;
};

} // namespace services
