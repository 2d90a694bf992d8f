// Backup archives on libzip, shared by the background backup thread and the
// backup library "libs/Serbolino.so": packing a folder tree by inclusion and
// exclusion masks, checking an archive, and restoring one into a folder so that
// the folder is either the old tree or the restored one, never a mix. Entries
// that would leave the target (absolute names, "..", drive letters) and
// symbolic links are refused; every entry's CRC and size is checked. A
// company's own save-journal folders (".salvataggio") and lock file
// (".blocco"), right in the company's folder, are never packed nor restored;
// the same names anywhere else are the user's. What a run writes before it is done lies in a
// folder of its own whose exact name the caller can know beforehand (to record
// it, so that a killed run's leftovers can go at the next start), locked while
// the run lives. No Qt, no raise: failures are a false result with a readable
// text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace services {

// Where the shared data folder lies in every backup of the user data folder,
// wherever it lies on disk: one layout, so that an archive made by any user
// of the data restores for any other.
inline constexpr const char* CondivisaNelBackup = "Shared";

// The name of a company's save-journal folder (".salvataggio"), or of one that
// the recovery set aside (".salvataggio-scartato-<n>"), compared without case.
bool CartellaDiGiornale(const std::string& nome);

// True when the relative path ("/" between parts; a folder ends with "/") is,
// or lies in, what the program keeps in a company's own folder for itself: a
// save-journal folder or the lock file. dati is the relative folder whose
// folders are the companies ("Shared/Data/"), empty when the tree holds none.
bool DellaDitta(const std::string& relativo, const std::string& dati);

// True when the relative path lies in the record folder of programs at work
// (rtl/RecordFolders.h) of the tree or of its shared data folder (the folder
// that holds dati, or "Shared/"): records are never packed nor restored, and
// a restore carries the old tree's over.
bool DelleRegistrazioni(const std::string& relativo, const std::string& dati);

// True when a restore of radice (dati and condivisa as RipristinaCartella
// takes them) can carry every record of the programs at work over: each is
// this user's or one this user may read. Else false, with the reason naming
// the record and its user.
bool RegistrazioniConservabili(const std::string& radice, const std::string& dati, const std::string& condivisa,
                               std::string& errore);

// True when a restore of radice (as RipristinaCartella takes it) can be done
// whole: the records of the programs at work can be carried over
// (RegistrazioniConservabili); no folder it swaps, nor the data folders in
// them, is a mount point (SostituzioneCartella's CartellaSostituibile); this
// user may give what it writes the group, and the set-group-ID, of each folder
// whose rights it gives (a member of the group, or the administrator). Else
// false, with the reason naming the folder and the user or group.
bool RipristinoPossibile(const std::string& radice, const std::string& dati, const std::string& condivisa,
                         std::string& errore);

// The temporary files of atomic saves at work or left by killed ones, as
// their records name them, by their real paths (symbolic links resolved).
std::set<std::filesystem::path> TemporaneiDiSalvataggio();

// Windows-style wildcard ("*", "?") compared without case.
bool CorrispondeMaschera(const std::string& nome, const std::string& maschera);

// Packs the files below radice whose relative path an inclusion selects (".",
// ".\" or "./" the whole tree, "Sub\" a folder, else a mask on the relative path
// or the file name) and whose file name no exclusion mask matches, with their
// relative folder names. The archive is written in CartellaTemporaneaArchivio
// and replaces any earlier file of that name only once it is written whole;
// with nothing to pack it is not written, and that is a failure. Symbolic
// links, special files, the companies' own files (DellaDitta, companies
// below dati), the temporary files of unfinished atomic saves (by their
// recorded paths) and the run's own folder are skipped; any other file is
// the user's, whatever its name.
bool ComprimiCartella(const std::string& radice, const std::vector<std::string>& inclusioni,
                      const std::vector<std::string>& esclusioni, const std::string& archivio,
                      const std::string& commento, const std::string& dati, std::string& errore);

// True when the archive holds at least one file and every entry reads whole
// with its CRC and stays inside its target.
bool VerificaArchivio(const std::string& archivio, std::string& errore);

// A file or folder (name ending "/") of an archive, with the size its
// directory declares.
struct VoceArchivio {
    std::string nome;
    std::uint64_t dimensione = 0;
};

// The entries a restore would bring, by their relative paths ("\" read as "/"),
// the companies' own files (below dati) left out. False, with the reason, when
// the archive cannot be read, holds no file or names a path outside its target.
bool ElencaArchivio(const std::string& archivio, const std::string& dati, std::vector<VoceArchivio>& voci,
                    std::string& errore);

// The room the files among the entries take on disk at least: each one's
// declared size in whole blocks, one block for an empty file.
std::uint64_t SpazioOccupato(const std::vector<VoceArchivio>& voci);

// False, with the reason, when the file system of the folder has fewer bytes
// free than asked; the reason gives both in megabytes with one decimal.
bool SpazioDisponibile(const std::string& cartella, std::uint64_t richiesti, std::string& errore);

// True when the archive lists the file at the relative path (compared without
// case, "\" read as "/"). False when it does not, and with the reason in errore
// when the archive cannot be read or holds no file.
bool ArchivioContieneFile(const std::string& archivio, const std::string& relativo, std::string& errore);

// The content of the archive's file at the relative path (found as
// ArchivioContieneFile finds it), read whole with its CRC checked when it
// takes at most massimo bytes. False, with the reason, otherwise.
bool LeggiFileArchivio(const std::string& archivio, const std::string& relativo, std::size_t massimo,
                       std::string& contenuto, std::string& errore);

// Restores the archive (refused unless it holds a file) as the folder radice:
// the entries go into CartellaTemporaneaRipristino, the files of radice
// matching a preserved mask ("*.bkp") and the records of programs at work are
// linked in (over any file of that name the archive brought), the companies'
// own files (below dati) are not
// restored, every company that had a lock file gets one with a new identity,
// every folder, and every file the restore wrote, gets the rights and group
// of the old tree's top folder (below the shared data folder, of that
// folder), and the new tree takes the old one's place (SostituisciCartella: in one
// step, or where the file system cannot, in two moves that the next start
// ends when a kill comes between them); the old tree is then removed. An
// archive whose declared sizes do not fit the disk, or a record of programs
// at work that cannot be carried over, a folder that cannot be swapped or
// whose group cannot be given (RipristinoPossibile), is refused before
// anything is written, and an entry that inflates past its declared size stops the
// restore. A failure leaves radice as it was, unless neither tree could be
// moved back into it: the reason then says where the old one is kept.
// With condivisa, the shared data folder that lies elsewhere
// (BloccoDitte's CondivisaFuori), the archive's "Shared/" is restored there
// the same way, with its own folder beside it and its rights, once radice is
// in place (when that fails, radice is put back as it was: neither is
// restored); the "Shared" folder of radice and the shared data folder, where it lies in
// radice, stay as they were there.
bool RipristinaCartella(const std::string& archivio, const std::string& radice,
                        const std::vector<std::string>& preservati, const std::string& dati, std::string& errore,
                        const std::string& condivisa = "");

// The folder where a backup into archivio, or a restore of radice, of this
// process writes before it is done: hidden, beside the archive or the folder.
std::string CartellaTemporaneaArchivio(const std::string& archivio);
std::string CartellaTemporaneaRipristino(const std::string& radice);

// The private folder beside radice where a backup fixes what it will pack
// (IstantaneaBackup): ".<name>.istantanea-<process>-<n>", new for each call;
// in radice itself when this user may not write the folder that holds it.
std::string CartellaTemporaneaIstantanea(const std::string& radice);

// Removes the folder of a killed run by its exact path, with what it holds:
// Rimossa when nothing of it is left. Not a folder named as the program names
// a run's folder: left alone (Rimossa, nothing of the run is there). A folder
// of another user: left alone (DiAltroUtente). Locked by a run still at work,
// or not removed whole: left alone (Rimasta). A restore's folder holding the
// old tree of a swap left half way puts it back in place first
// (RimettiAlberoPrecedente), and is left alone (Rimasta) when it cannot.
enum class EsitoRimozione { Rimossa, Rimasta, DiAltroUtente };
EsitoRimozione RimuoviCartellaTemporanea(const std::string& cartella);

} // namespace services
