// The record of the temporaries of backups and restores, and their cleanup.
#include "services/RimasugliBackup.h"

#include "services/ZipBuilder.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "platform/rtl/Exceptions.h"

namespace services {

namespace {

const char* const Sezione = "Backup";
// A backup, the copy kept before a restore, the restore and a background
// backup may be at work at once, each with its folder and its picture.
const int Posti = 8;

std::string Chiave(int posto)
{
    return "Temporaneo" + std::to_string(posto);
}

} // namespace

TemporaneoRegistrato::TemporaneoRegistrato(const std::string& percorso)
{
    support::TConfigurazione* programma = support::ConfigurazioneApplicazione();
    for (int posto = 1; programma && posto <= Posti && chiave_.empty(); ++posto)
        if (programma->ReadString(Sezione, Chiave(posto), "").empty()) {
            if (!programma->WriteString(Sezione, Chiave(posto), percorso) ||
                programma->ReadString(Sezione, Chiave(posto), "") != percorso)
                break;
            chiave_ = Chiave(posto);
        }
    if (chiave_.empty())
        throw rtl::Exception("Impossibile annotare la cartella di lavoro \"" + percorso +
                             "\" nelle impostazioni del programma" +
                             (programma ? " (\"" + programma->FileIni() + "\")" : std::string()) +
                             ": se il lavoro fosse interrotto, la cartella resterebbe sul disco. Controllare che "
                             "le impostazioni del programma si possano scrivere e riprovare.");
}

TemporaneoRegistrato::~TemporaneoRegistrato()
{
    if (support::TConfigurazione* programma = support::ConfigurazioneApplicazione(); programma && !chiave_.empty())
        programma->WriteString(Sezione, chiave_, "");
}

std::vector<std::string> TemporaneiRegistrati()
{
    std::vector<std::string> cartelle;
    support::TConfigurazione* programma = support::ConfigurazioneApplicazione();
    for (int posto = 1; programma && posto <= Posti; ++posto)
        if (std::string cartella = programma->ReadString(Sezione, Chiave(posto), ""); !cartella.empty())
            cartelle.push_back(cartella);
    return cartelle;
}

void RimuoviRimasugliBackup()
{
    support::TConfigurazione* programma = support::ConfigurazioneApplicazione();
    for (int posto = 1; programma && posto <= Posti; ++posto) {
        const std::string cartella = programma->ReadString(Sezione, Chiave(posto), "");
        // A folder of another user sharing the program is left to that user's start.
        if (!cartella.empty() && RimuoviCartellaTemporanea(cartella) == EsitoRimozione::Rimossa)
            programma->WriteString(Sezione, Chiave(posto), "");
    }
}

} // namespace services
