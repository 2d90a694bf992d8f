// The backup commands of the main window, headless: "Esporta Archivio"
// (CreaBackup), "Importa Archivio" (ImportaBackup), "Gestione backup" and the
// periodic question at start. Each command builds its own TSerbolino on the
// program's folders and frees it at its end; the dialogs go through
// support::UserDialogs.
#pragma once

#include "services/Serbolino.h"

#include <memory>
#include <string>

namespace services {

// "Pennaverde", the program's "libs" folder, the documents folder, the user
// data folder, "Pennaverde", "bkp" and the exclusion "*.bkp".
std::unique_ptr<TSerbolino> CreaOggettoBackup();

// Save dialog from the library's last folder (else the documents folder), then
// the archive of the whole user data folder with the shared data the program
// uses at its "Shared/", wherever that lies, packed by the library from the
// picture fixed here (IstantaneaBackup: each company locked only while its
// files are fixed, a company in use refused with a message, a killed
// program's half-done operation finished or undone first, one left in a
// read-only company told after the backup); "UltimoBackup" on success.
void CreaBackup();
// True when the archive holds the user-level settings file, which every user
// data folder of the program has; else false with the reason.
bool BackupDelProgramma(const std::string& archivio, std::string& errore);
// Open dialog; an archive that is not a backup of the program, whose files
// do not fit the disk, or whose restore could not be done whole (the records
// of the programs at work, a folder that is a mount point, a group this user
// cannot give: RipristinoPossibile), is refused with a message. The current
// data is fixed in a picture (IstantaneaBackup) and packed into "BkgBackups"
// with no lock held (again, at most three times, while a program changes it);
// then the question naming the archive and its date, the companies and
// documents it holds and those it replaces (those the copy holds), a warning
// when the archive holds no shared data (one of an earlier release: the
// shared data folder would be left empty), the user's own mail settings kept
// where the archive's differ (saying whose these are; a user with none is
// asked first whether the archive's become theirs, else they stay empty),
// and where the current data is kept. Holding the lock of every company it
// replaces (a company in use is refused with a message), with the user data
// folder, each company and the rest of the shared data folder still holding
// what the copy holds (else the copy is made again and the question asked
// again, saying that the data changed), the archive is restored into the user
// data folder and its "Shared/" into the shared data folder the program uses.
// The copy is kept, and the message of a failed restore says where; of the
// copies that restores kept, the oldest beyond five are removed. The dates of
// the last backups and the user's mail settings stay as they were. True after
// a restore: the information box was shown and the program must close
// without asking.
bool ImportaBackup();
// The library's own manager window; its backups ask the program for their
// picture when they are made (PennaverdeFissaBackup).
void Gestionebackup();
// When the periodic backup is due, the question ("MsgQst.CreateFirstBackup"
// or "MsgQst.CreateScheduledBackup"); Yes runs CreaBackup.
void ChiediBackupPeriodico();

} // namespace services
