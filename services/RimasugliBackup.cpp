// The record of the work folders of backups and restores, and their cleanup.
#include "services/RimasugliBackup.h"

#include "services/ZipBuilder.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFolders.h"

namespace services {

TemporaneoRegistrato::TemporaneoRegistrato(const std::string& percorso) : percorso_(percorso)
{
    if (!rtl::WorkFolderTaken(percorso)) {
        const std::vector<std::string> cartelle = rtl::DataRecordFolders();
        throw rtl::Exception("Impossibile annotare la cartella di lavoro \"" + percorso + "\"" +
                             (cartelle.empty() ? std::string() : " in \"" + cartelle.front() + "\"") +
                             ": se il lavoro fosse interrotto, la cartella resterebbe sul disco. Controllare che "
                             "la cartella dei dati si possa scrivere e riprovare.");
    }
}

TemporaneoRegistrato::~TemporaneoRegistrato()
{
    rtl::WorkFolderDone(percorso_);
}

std::vector<std::string> TemporaneiRegistrati()
{
    return rtl::RecordedWorkFolders();
}

void RimuoviRimasugliBackup()
{
    // A folder of another user is left to that user.
    rtl::RemoveEndedWorkFolders(
        [](const std::string& cartella) { return RimuoviCartellaTemporanea(cartella) == EsitoRimozione::Rimossa; });
}

} // namespace services
