// What killed backups and restores leave behind, removed at the next start of
// the program: each one's own folder (ZipBuilder's CartellaTemporaneaArchivio,
// CartellaTemporaneaRipristino and CartellaTemporaneaIstantanea), recorded by
// its exact path before it is made in the records of the shared data folder
// (rtl/RecordFolders.h), which every program that uses that data reads and no
// backup packs. Nothing is removed by a pattern of names alone, and a folder
// that a living run still holds is left alone.
#pragma once

#include <string>
#include <vector>

namespace services {

// The path, recorded for as long as the object lives. Raises rtl::Exception,
// with a message for the user, when it cannot be recorded: the run must then
// not begin.
class TemporaneoRegistrato {
public:
    explicit TemporaneoRegistrato(const std::string& percorso);
    ~TemporaneoRegistrato();
    TemporaneoRegistrato(const TemporaneoRegistrato&) = delete;
    TemporaneoRegistrato& operator=(const TemporaneoRegistrato&) = delete;

private:
    std::string percorso_;
};

// The folders recorded now, by any program that uses the data: those of the
// runs at work and of killed ones not yet removed.
std::vector<std::string> TemporaneiRegistrati();

// Removes each folder recorded by a program that ended, when it still is a
// folder of this user with the name the program gave it
// (RimuoviCartellaTemporanea); a recorded path that is not such a folder is
// left alone, and one of another user stays recorded for that user.
void RimuoviRimasugliBackup();

} // namespace services
