// The main window's backup commands.
#include "services/ComandiBackup.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <filesystem>

namespace services {

namespace {

const char* const FiltroBackup = "File di backup (*.bkp *.BKP);;Tutti i file (*)";
const int Si = 6;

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

bool ImportaBackup()
{
    auto backup = CreaOggettoBackup();
    const std::string file =
        support::UserDialogs::Current().OpenFileName("Apri backup", CartellaIniziale(*backup), FiltroBackup);
    if (file.empty() || !backup->EstraiBackup(file, true)) return false;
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
