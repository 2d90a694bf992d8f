// The name of a restore's own folder: the restore extracts a backup beside the
// folder it replaces, into ".<folder>.ripristino-<process>", and keeps it
// locked until it is done. One naming, for the restore that makes the folder
// and for whoever must tell that a restore is at work on a folder.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace os {

// ".<cartella>.ripristino-<processo>": the restore's folder for the folder named cartella.
std::string NomeCartellaRipristino(const std::string& cartella, pid_t processo);

// What a restore's folder name tells: the folder it was made for, by which process.
struct NomeRipristino {
    std::string cartella;
    pid_t processo = 0;
};
// The folder and process a name made by NomeCartellaRipristino tells; none for any other name.
std::optional<NomeRipristino> LeggiNomeCartellaRipristino(const std::string& nome);

} // namespace os
