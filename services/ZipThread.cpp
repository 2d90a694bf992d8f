// The background backup thread.
#include "services/ZipThread.h"

#include "documents/CodaPassaggi.h"

#include "services/BloccoDitte.h"
#include "services/IstantaneaBackup.h"
#include "services/RimasugliBackup.h"
#include "services/Serbolino.h"
#include "services/ZipBuilder.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/Versioni.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"

#include <optional>

namespace services {

namespace {
// Copies the list entry by entry into a plain vector, so the thread keeps its own masks and the
// caller's TStringList may change or be freed once the constructor returns.
std::vector<std::string> Copia(const rtl::TStringList& lista)
{
    std::vector<std::string> copia;
    for (int i = 0; i < lista.Count(); ++i) copia.push_back(lista[i]);
    return copia;
}
} // namespace

TZipThread::TZipThread(const std::string& cartellaLibrerie, const rtl::TStringList& esclusioni,
                       const rtl::TStringList& inclusioni, const std::string& radice, const std::string& archivio)
    : radice_(radice), archivio_(archivio), cartellaLibrerie_(cartellaLibrerie), inclusioni_(Copia(inclusioni)),
      esclusioni_(Copia(esclusioni))
{
    // Once Start is called the thread deletes itself when Execute returns, so nothing may use the
    // object after that; AvviaBackupBackground keeps no pointer beyond its call.
    FreeOnTerminate = true;
}

void TZipThread::MostraStato(const std::string& testo, int colore)
{
    // With no status callback set nothing is shown; otherwise the callback is run through
    // Synchronize, so it executes on the GUI thread rather than on this worker.
    if (MostraStatoServizi) Synchronize([&] { MostraStatoServizi(testo, colore); });
}

void TZipThread::Execute()
{
    MostraStato("Backup automatico in corso", 0xFFFF);
    std::string errore;
    const std::string commento = support::TitoloApplicazione() + "_" + support::VersioneArchivi;
    // What the program leaves out of a backup is read on the GUI thread, which
    // owns the settings.
    const std::string cartellaIstantanea = CartellaTemporaneaIstantanea(radice_);
    std::optional<TemporaneoRegistrato> temporaneo, temporaneoIstantanea;
    std::vector<std::string> delProgramma;
    std::string dati;
    // Both temporary-folder records are made on the GUI thread. A failure in either leaves its
    // message in errore, which skips the packing below, but the program's file list and the data
    // text are still read.
    Synchronize([&] {
        try {
            temporaneo.emplace(CartellaTemporaneaArchivio(archivio_));
            temporaneoIstantanea.emplace(cartellaIstantanea);
        } catch (const std::exception& e) {
            errore = e.what();
        }
        delProgramma = FileDelProgramma();
        dati = DatiDentro(radice_);
    });
    // Stays false on every failure path, including a packing skipped because errore was already
    // set.
    bool riuscito = false;
    try {
        // Nothing is made that its clean-up would not find. The companies are
        // locked only while their files are fixed; the picture is packed with
        // no lock held.
        if (errore.empty()) {
            const IstantaneaBackup istantanea(radice_, cartellaIstantanea, delProgramma, esclusioni_);
            // Packs the snapshot folder, not the root itself; errore is passed on so that a failed
            // packing can carry its reason to the report below.
            riuscito =
                ComprimiCartella(istantanea.Cartella(), inclusioni_, esclusioni_, archivio_, commento, dati, errore);
        }
    } catch (const std::exception& e) {
        errore = e.what();
    }
    // Released on the GUI thread, where they were made, whether the backup succeeded or not;
    // resetting an empty optional does nothing.
    Synchronize([&] {
        temporaneo.reset();
        temporaneoIstantanea.reset();
    });
    if (riuscito) {
        // The settings object belongs to the GUI thread.
        Synchronize([&] {
            auto* utente = support::ConfigurazioneUtente();
            // A missing user configuration or a failed write makes the whole run a failure, even
            // though the archive is already written.
            riuscito = utente && utente->WriteDate("Backup", "UltimoBackupBackground", rtl::Now());
        });
        if (!riuscito) errore = "Impossibile registrare la data del backup automatico.";
    }
    if (riuscito) {
        MostraStato("Backup automatico concluso con successo", 0x8000);
        return;
    }
    // Every failure path ends here: the collected message is reported as an exception at level 2,
    // and then the status shows the failure text.
    support::GestisciEccezione("", rtl::Exception(errore), "Execute", __LINE__, "ZipThread", 2);
    MostraStato("Backup automatico fallito!", 255);
}

void AvviaBackupBackground(MostraStatoServiziFn mostraStato)
{
    rtl::TStringList inclusioni, esclusioni;
    // The inclusion ".\" takes everything under the root; the exclusions drop earlier *.bkp files
    // and whatever matches documents::MascheraPassaggi.
    inclusioni.Add(".\\");
    esclusioni.Add("*.bkp");
    esclusioni.Add(documents::MascheraPassaggi);
    // Created with new and never deleted here: FreeOnTerminate gives the thread its own lifetime
    // once Start runs.
    auto* thread = new TZipThread(support::CartellaApplicazione("libs"), esclusioni, inclusioni,
                                  support::CartellaUtente(), PercorsoBackupBackground(rtl::Date()));
    thread->MostraStatoServizi = std::move(mostraStato);
    thread->Start();
}

} // namespace services
