// The last step of a restore: the restored tree takes the place of the data
// folder, which is then either the old tree or the new one, whole. Where the
// file system exchanges two folders in one step (renameat2 RENAME_EXCHANGE) it
// does so; where it refuses to (many network shares answer EINVAL, older
// systems ENOSYS) the old tree moves first into the run's own folder, then the
// new tree into place, and the old one goes with the run's folder. A run killed
// between the two moves leaves the data folder missing and the old tree whole
// in the run's folder: the next start puts it back (RimettiAlberoPrecedente)
// before anything makes or reads the data folder. A folder that is a mount
// point of its own (a share or a disk mounted there) cannot be moved at all:
// CartellaSostituibile tells before anything is written. A swap done can be
// undone (RimettiCartella) when what follows it fails. No Qt, no raise.
#pragma once

#include <filesystem>
#include <string>

namespace services {

// Makes the folder's entries durable (fsync of the folder); failures ignored.
void SincronizzaCartella(const std::filesystem::path& cartella);

// Inside a restore's own folder (ZipBuilder's CartellaTemporaneaRipristino):
// where the run extracts the new tree, and where the old tree waits between
// the two moves.
std::filesystem::path AlberoRipristinato(const std::filesystem::path& lavoro);
std::filesystem::path AlberoPrecedente(const std::filesystem::path& lavoro);

// Puts AlberoRipristinato(lavoro) in place of cartella (or at its name, when
// cartella is missing); true when it is there. False with the reason, and
// cartella as it was; only when neither tree could be moved into cartella
// does the old one stay at AlberoPrecedente(lavoro), and the reason says so:
// the caller then keeps its folder.
bool SostituisciCartella(const std::filesystem::path& lavoro, const std::filesystem::path& cartella,
                         std::string& errore);

// False, with the reason naming the folder, when the folder cannot take
// part in a swap: it is the mount point of a disk or share (the system
// refuses to move it), or lies on another file system than the folder that
// holds it, where the run's folder lies.
bool CartellaSostituibile(const std::filesystem::path& cartella, std::string& errore);

// Undoes a SostituisciCartella that succeeded with the same run's folder:
// the old tree goes back in place of cartella, the restored one back into
// the run's folder. False with the reason when it could not; the reason then
// says where the old tree is kept, and the caller keeps its folder.
bool RimettiCartella(const std::filesystem::path& lavoro, const std::filesystem::path& cartella,
                     std::string& errore);

// For the folder of a restore's run killed at any point, held by no living
// run: when it holds the old tree and the data folder cartella is missing
// (the kill came between the two moves), the old tree goes back in place.
// A folder made at the data folder's name since the kill that holds nothing
// but empty folders gives way to it. True when the run's folder may go with
// what it holds: the old tree is back, or the new one took its place, or the
// run had not got that far. False, leaving everything, when the old tree is
// there and cannot go back (a folder holding files was made at the data
// folder's name since).
bool RimettiAlberoPrecedente(const std::filesystem::path& lavoro, const std::filesystem::path& cartella);

} // namespace services
