// The cleanup of killed backups and restores.
#include "services/RimasugliBackup.h"

#include "services/ZipBuilder.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"

namespace services {

namespace {
const char* const Sezione = "Backup";
const char* const Chiave = "BackupInCorso";
} // namespace

void RicordaBackupInCorso(const std::string& archivio)
{
    if (support::TConfigurazione* programma = support::ConfigurazioneApplicazione())
        programma->WriteString(Sezione, Chiave, archivio);
}

void DimenticaBackupInCorso()
{
    if (support::TConfigurazione* programma = support::ConfigurazioneApplicazione())
        programma->WriteString(Sezione, Chiave, "");
}

void RimuoviRimasugliBackup()
{
    if (support::TConfigurazione* programma = support::ConfigurazioneApplicazione()) {
        const std::string archivio = programma->ReadString(Sezione, Chiave, "");
        if (!archivio.empty()) {
            RimuoviTemporaneiArchivio(archivio);
            DimenticaBackupInCorso();
        }
    }
    if (const std::string utente = support::CartellaUtente(); !utente.empty()) RimuoviRipristiniInterrotti(utente);
}

} // namespace services
