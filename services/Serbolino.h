// The binding to the backup library "libs/Serbolino.so" and the dates of the
// backups: TSerbolino loads the library for one command and maps each call onto
// its export (services/InterfacciaSerbolino.h); without the library, or without
// one export, that call does nothing and answers false or "". The settings of
// section "Backup" say when the last backups ran and when the next are due.
#pragma once

#include "platform/rtl/DateTime.h"
#include "platform/rtl/DynamicLibrary.h"

#include <string>

namespace rtl {
class TStringList;
}
namespace support {
class TConfigurazione;
}

namespace services {

class TSerbolino {
public:
    // Loads cartellaLibrerie + "Serbolino.so" and initialises it with the seven
    // texts, the exclusion masks joined as "\"mask\"," each.
    TSerbolino(const std::string& prodotto, const std::string& cartellaLibrerie, const std::string& cartellaDocumenti,
               const std::string& cartellaDati, const std::string& prodotto2, const std::string& estensione,
               const rtl::TStringList& esclusioni);
    ~TSerbolino();
    TSerbolino(const TSerbolino&) = delete;
    TSerbolino& operator=(const TSerbolino&) = delete;

    bool Caricata() const { return libreria_.Loaded(); }
    void AddPath(const std::string& percorso);
    void ShowModal();
    // On success, with a configuration, [Backup] UltimoBackup = today.
    bool ComprimiBackup(support::TConfigurazione* configurazione, const std::string& archivio, bool flag);
    bool EstraiBackup(const std::string& archivio, bool flag);
    std::string GetBackupPath();

private:
    rtl::DynamicLibrary libreria_;
};

// The exclusion text of _InitBackup: each mask in double quotes, inner quotes
// doubled, followed by a comma.
std::string TestoEsclusioni(const rtl::TStringList& esclusioni);

void ScriviUltimoBackup(support::TConfigurazione& configurazione, rtl::TDateTime data);
rtl::TDateTime LeggiUltimoBackup(const support::TConfigurazione& configurazione);
// [Backup] BackupAutomatico (days, 0) positive and fewer than the days from the
// last backup (the zero date when none) to today.
bool BackupScaduto(const support::TConfigurazione& configurazione);
// [Backup] BackupBackground (days, 7) positive and fewer than the days from
// [Backup] UltimoBackupBackground (the zero date when none) to today.
bool BackupBackgroundScaduto(const support::TConfigurazione& configurazione);
// The user data folder's "BkgBackups" + "Bkg_" + year_month_day + ".bkp".
std::string PercorsoBackupBackground(rtl::TDateTime oggi);

} // namespace services
