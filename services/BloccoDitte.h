// The locks of the companies whose folders a backup reads or a restore
// replaces: the shared "Data" folder of the folder concerned (for the user
// data folder, the one the program uses, wherever it lies) is
// locked as the saves of the tables every company shares lock it, then every
// company folder in it as its archive locks it (as files: what this
// program holds of a company does not matter here), and the operation a
// killed program left half done there (its journal) is finished or undone
// first, so that an archive holds every company as a whole and a restore never
// replaces a company under a program at work on it.
#pragma once

#include "archive/BloccoDitta.h"
#include "platform/os/BloccoCartella.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

namespace services {

// The company folders of the shared "Data" folder when radice is the user
// data folder or holds it, in the order of their names.
std::vector<std::filesystem::path> DitteDentro(const std::string& radice);
// Where the shared "Data" folder, whose folders are the companies, lies in
// radice or, for the user data folder, in its backups ("Shared/Data/"); ""
// when it lies outside.
std::string DatiDentro(const std::string& radice);
// The shared data folder, by its real path, when radice is the user data
// folder and the shared data lies elsewhere than at its "Shared" folder (a
// colleague's folder, a folder of the user's choice): its backups hold that
// folder at "Shared/", and restore it there. "" otherwise.
std::string CondivisaFuori(const std::string& radice);

class BloccoDitte {
public:
    // Locks the shared folder and the companies of radice (DitteDentro), these
    // in the order of their names, and
    // recovers each one's journal. Raises archive::EDittaInUso (the message
    // names the company) when another program holds one past attesa, and
    // rtl::Exception when a journal cannot be recovered; the locks taken so
    // far are then released.
    explicit BloccoDitte(const std::string& radice, std::chrono::milliseconds attesa = archive::AttesaDittaInUso);

private:
    std::deque<os::BloccoCartella> blocchi_;
};

} // namespace services
