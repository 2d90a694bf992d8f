// What killed backups and restores leave behind, removed at the next start of
// the program: libzip's temporary files beside the archive a backup was writing
// (wherever the user chose it, so its path is remembered while it is written,
// in the program's own settings, which no backup packs nor restore replaces) and
// the hidden folders of restores beside the user data folder.
#pragma once

#include <string>

namespace services {

// [Backup] "BackupInCorso" of the application-level settings: the archive
// being written, until it is done.
void RicordaBackupInCorso(const std::string& archivio);
void DimenticaBackupInCorso();

// At the start: the temporary files of the remembered archive, which is then
// forgotten, and the restore folders of the user data folder.
void RimuoviRimasugliBackup();

} // namespace services
