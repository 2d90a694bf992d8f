// Process-wide state set while the data module is built and unchanged for the
// run; nothing here writes the configuration files.
#include "Support/Configurazioni.h"

#include "Support/Configurazione.h"
#include "Support/FileHelpers.h"
#include "Support/Supportstring.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/RecordFolders.h"
#include "platform/rtl/TextCompare.h"

#include <memory>

namespace support {

namespace {

// The program-level settings, made first in InizializzaConfigurazioni because its "Avvio" section
// decides where the user-level settings live; while it is null, UserDir and CartellaCondivisa use
// their defaults.
std::unique_ptr<TConfigurazione> configurazioneApplicazione;
std::unique_ptr<TConfigurazione> configurazioneUtente;
// Resolved once by InizializzaConfigurazioni and empty before, in which case CartellaUtente
// returns "" and sub-folder names are used on their own.
std::string cartellaUtente;
// Written only by CartellaCondivisa; SottocartellaCondivisa and CartellaCondivisaCorrente read it
// as it stands.
std::string cartellaCondivisa;
void (*primaDellaCartellaDati)(const std::string&) = nullptr;

const char* const kSezioneAvvio = "Avvio";
const char* const kUserDirPredefinita = "<UserAppData>";

// The setting "UserDir": one of the three placeholders (any case) or a path.
enum class CartellaScelta { DatiUtente, DatiComuni, Programma, Percorso };

// A missing key, or a call before the program-level object exists, gives "<UserAppData>", the
// current user's data folder.
std::string UserDir()
{
    return configurazioneApplicazione
               ? configurazioneApplicazione->ReadString(kSezioneAvvio, "UserDir", kUserDirPredefinita)
               : std::string(kUserDirPredefinita);
}

// The text is compared upper-cased, so "<appdir>" also selects Programma; any other text, the
// empty one included, is taken as a path, e.g. "/srv/dati" gives Percorso.
CartellaScelta Scelta(const std::string& userDir)
{
    const std::string token = rtl::UpperCase(userDir);
    if (token == "<USERAPPDATA>")
        return CartellaScelta::DatiUtente;
    if (token == "<SHAREDAPPDATA>")
        return CartellaScelta::DatiComuni;
    if (token == "<APPDIR>")
        return CartellaScelta::Programma;
    return CartellaScelta::Percorso;
}

} // namespace

void InizializzaConfigurazioni(const std::string& nome)
{
    InizializzaConfigurazioni(nome, PercorsoEseguibile());
}

void InizializzaConfigurazioni(const std::string& nome, const std::string& cartellaProgramma)
{
    // With the final delimiter the folder names below append as sub-folders, e.g. "/opt/app" gives
    // "/opt/app/Config/".
    const std::string programma = rtl::IncludeTrailingPathDelimiter(cartellaProgramma);
    configurazioneApplicazione = std::make_unique<TConfigurazione>(
        CreaCartella(programma + "Config/"), nome, TConfigurazione::ModalitaIni, programma);

    // Read only after configurazioneApplicazione exists; otherwise the default would always apply.
    const std::string userDir = UserDir();
    switch (Scelta(userDir)) {
    case CartellaScelta::DatiUtente: cartellaUtente = CartellaDatiApplicazione(); break;
    case CartellaScelta::DatiComuni: cartellaUtente = CartellaDatiComuni(); break;
    // Only this case creates its folder here; a written path is kept as typed and is made by
    // CartellaUtente when first read.
    case CartellaScelta::Programma: cartellaUtente = CreaCartella(programma + "User/"); break;
    case CartellaScelta::Percorso: cartellaUtente = userDir; break;
    }
    // The step runs after the user folder is resolved and before the user-level settings make
    // their "Config" sub-folder in it.
    if (primaDellaCartellaDati) primaDellaCartellaDati(cartellaUtente);

    configurazioneUtente = std::make_unique<TConfigurazione>(
        SottocartellaUtente("Config"), nome, TConfigurazione::ModalitaIni, programma);
}

void ImpostaPrimaDelleCartelleDati(void (*passo)(const std::string& cartella))
{
    primaDellaCartellaDati = passo;
}

void LiberaConfigurazioni()
{
    configurazioneApplicazione.reset();
    configurazioneUtente.reset();
}

TConfigurazione* ConfigurazioneUtente() { return configurazioneUtente.get(); }
TConfigurazione* ConfigurazioneApplicazione() { return configurazioneApplicazione.get(); }

std::string ModalitaCartellaUtente()
{
    // Reads the setting again on each call instead of using the folder resolved at start.
    switch (Scelta(UserDir())) {
    case CartellaScelta::DatiUtente: return "Utente corrente";
    case CartellaScelta::DatiComuni: return "Tutti gli utenti";
    case CartellaScelta::Programma: return "Portabile";
    case CartellaScelta::Percorso: break;
    }
    return "Personalizzata";
}

std::string CartellaUtente()
{
    // An empty folder stays empty so that no folder is created from ""; otherwise the folder is
    // created, if missing, on every call.
    return cartellaUtente.empty() ? cartellaUtente : CreaCartella(cartellaUtente);
}

std::string SottocartellaUtente(const std::string& nome)
{
    // The name goes through TranslateWindowsPath, and the trailing "/" lets further names be
    // appended to the result.
    return CreaCartella(CartellaUtente() + rtl::TranslateWindowsPath(nome) + "/");
}

std::string CartellaTemp() { return SottocartellaUtente("Temp"); }

std::string SottocartellaTemp(const std::string& nome) { return SottocartellaUtente("Temp/" + nome); }

std::string CartellaCondivisa()
{
    // An empty or missing "SharedDir", or no program-level object, falls back to the user folder's
    // "Shared" sub-folder.
    std::string cartella = configurazioneApplicazione
                               ? configurazioneApplicazione->ReadString(kSezioneAvvio, "SharedDir", "")
                               : std::string();
    if (cartella.empty())
        cartella = SottocartellaUtente("Shared");
    cartella = AggiungiBarraFinale(cartella);
    // As with the user folder, the step sees the shared folder before it is created.
    if (primaDellaCartellaDati) primaDellaCartellaDati(cartella);
    cartellaCondivisa = CreaCartella(cartella);
    // What programs write in the data is recorded where every program that
    // uses it reads it.
    rtl::SetDataFolders({cartellaCondivisa, cartellaUtente});
    return cartellaCondivisa;
}

std::string CartellaCondivisaCorrente() { return cartellaCondivisa; }

std::string SottocartellaCondivisa(const std::string& nome)
{
    // Uses the stored shared folder; before CartellaCondivisa it is empty, so the name is used on
    // its own.
    return CreaCartella(cartellaCondivisa + rtl::TranslateWindowsPath(nome) + "/");
}

std::string CertificatoSmtp() { return SottocartellaUtente("Cert") + "Smtp.cer"; }

std::string CertificatoTemporaneo() { return SottocartellaUtente("Cert") + "Temp.cer"; }

} // namespace support
