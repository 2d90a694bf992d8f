// The main window's backup commands.
#include "services/ComandiBackup.h"

#include "services/ZipBuilder.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <ctime>
#include <filesystem>
#include <sys/stat.h>

namespace services {

namespace {

const char* const FiltroBackup = "File di backup (*.bkp *.BKP);;Tutti i file (*)";
const int Si = 6;

// The archive's date and time as its file records them.
std::string DataFile(const std::string& file)
{
    struct stat stato {};
    std::tm ora {};
    char testo[32] = {};
    if (::stat(file.c_str(), &stato) != 0 || !::localtime_r(&stato.st_mtime, &ora)) return "?";
    std::strftime(testo, sizeof testo, "%d/%m/%Y %H:%M", &ora);
    return testo;
}

std::string CartellaIniziale(TSerbolino& backup)
{
    const std::string cartella = backup.GetBackupPath();
    return cartella.empty() ? support::CartellaSpeciale(5) : cartella;
}

} // namespace

std::unique_ptr<TSerbolino> CreaOggettoBackup()
{
    rtl::TStringList esclusioni;
    esclusioni.Add("*.bkp");
    return std::make_unique<TSerbolino>("Pennaverde", support::CartellaApplicazione("libs"),
                                        support::CartellaSpeciale(5), support::CartellaUtente(), "Pennaverde", "bkp",
                                        esclusioni);
}

void CreaBackup()
{
    auto backup = CreaOggettoBackup();
    std::string file = support::UserDialogs::Current().SaveFileName("Salva backup", CartellaIniziale(*backup),
                                                                    FiltroBackup);
    if (file.empty()) return;
    if (std::filesystem::path(file).extension().empty()) file += ".bkp";
    backup->AddPath(".\\");
    backup->ComprimiBackup(support::ConfigurazioneUtente(), file, true);
}

bool BackupDelProgramma(const std::string& archivio, std::string& errore)
{
    const std::string& impostazioni = support::ConfigurazioneUtente()->FileIni();
    const std::string relativo =
        std::filesystem::path(impostazioni).lexically_relative(support::CartellaUtente()).generic_string();
    errore.clear();
    if (ArchivioContieneFile(archivio, relativo, errore)) return true;
    if (errore.empty())
        errore = "Il file \"" + archivio + "\" non è un backup di Pennaverde: non contiene le impostazioni del "
                 "programma (\"" + relativo + "\").";
    return false;
}

bool ImportaBackup()
{
    auto backup = CreaOggettoBackup();
    const std::string file =
        support::UserDialogs::Current().OpenFileName("Apri backup", CartellaIniziale(*backup), FiltroBackup);
    if (file.empty() || !backup->Caricata()) return false;
    // Nothing is touched before the archive proved to be ours and the user agreed.
    std::string errore;
    if (!BackupDelProgramma(file, errore)) {
        support::MessaggioErroreTitolo(errore, "Importa backup");
        return false;
    }
    if (support::MessaggioDomandaChiaveTitolo(
            "MsgQst.ConfirmBackupImport",
            "Ripristinare il backup \"" + file + "\" del " + DataFile(file) +
                "? Le impostazioni, le aziende e i documenti attuali saranno sostituiti da quelli del backup.",
            "Importa backup") != Si)
        return false;
    if (!backup->EstraiBackup(file, true)) return false;
    support::MessaggioInformazioneChiave("MsgInfo.BackupImprtoOk",
                                         "L'importazione del backup si è conclusa con successo. I dati saranno "
                                         "disponibili al riavvio dell'applicazione.");
    return true;
}

void Gestionebackup()
{
    auto backup = CreaOggettoBackup();
    backup->AddPath(".\\");
    backup->ShowModal();
}

void ChiediBackupPeriodico()
{
    auto* utente = support::ConfigurazioneUtente();
    if (!utente || !BackupScaduto(*utente)) return;
    const rtl::TDateTime ultimo = LeggiUltimoBackup(*utente);
    int risposta = 0;
    if (ultimo == 0)
        risposta = support::MessaggioDomandaChiaveTitolo(
            "MsgQst.CreateFirstBackup", "Non è ancora stato creato alcun backup. Creare un nuovo backup?",
            "Backup periodico");
    else
        risposta = support::MessaggioDomandaChiaveTitolo(
            "MsgQst.CreateScheduledBackup",
            "L'ultimo backup risale al " + rtl::DateToStr(ultimo, rtl::FormatSettings::Italian()) +
                ". Creare un nuovo backup?",
            "Backup periodico");
    if (risposta == Si) CreaBackup();
}

} // namespace services
