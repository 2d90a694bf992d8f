// What killed backups and restores leave behind, removed at the next start of
// the program: each one's own folder (ZipBuilder's CartellaTemporaneaArchivio
// and CartellaTemporaneaRipristino), recorded by its exact path before it is
// made, in the program's own settings, which no backup packs nor restore
// replaces. Nothing is removed by a pattern of names alone, and a folder that a
// living run still holds is left alone.
#pragma once

#include <string>
#include <vector>

namespace services {

// [Backup] "Temporaneo1" ... of the application-level settings: the path,
// recorded for as long as the object lives. Raises rtl::Exception, with a
// message for the user, when it cannot be recorded (settings that cannot be
// written, every place taken): the run must then not begin. On the GUI
// thread, as every use of the settings.
class TemporaneoRegistrato {
public:
    explicit TemporaneoRegistrato(const std::string& percorso);
    ~TemporaneoRegistrato();
    TemporaneoRegistrato(const TemporaneoRegistrato&) = delete;
    TemporaneoRegistrato& operator=(const TemporaneoRegistrato&) = delete;

private:
    std::string chiave_;
};

// The folders recorded now: those of the runs at work (and of killed ones
// not yet removed). On the GUI thread.
std::vector<std::string> TemporaneiRegistrati();

// At the start: removes each recorded folder that no living run holds and
// that still is a folder of this user with the name the program gave it
// (RimuoviCartellaTemporanea), and forgets it; a recorded path that is not
// such a folder is forgotten and left alone, and one of another user who
// shares the program stays recorded for that user's start.
void RimuoviRimasugliBackup();

} // namespace services
