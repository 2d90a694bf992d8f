// The main window's backup commands. A backup holds each company's lock while
// it fixes the company's files, a restore holds every company's lock while it
// replaces them. A restore keeps the data it replaces as a
// backup of the program's own in "BkgBackups", which the restore carries over;
// the last CopieConservate of these are kept, recorded by their paths.
#include "services/ComandiBackup.h"

#include "documents/CodaPassaggi.h"

#include "services/BloccoDitte.h"
#include "services/IstantaneaBackup.h"
#include "services/RimasugliBackup.h"
#include "services/ZipBuilder.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "data/RinominaDitta.h"
#include "documents/EsportazioneDocumento.h"
#include "platform/os/BloccoCartella.h"
#include "platform/os/IstanzaUnica.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/IniFile.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TempFiles.h"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <sys/stat.h>

namespace services {

namespace {

// What a backup leaves out: backups, and the documents handed over that wait
// to be stored.
const std::vector<std::string> EsclusioniBackup = {"*.bkp", documents::MascheraPassaggi};
const char* const FiltroBackup = "File di backup (*.bkp *.BKP);;Tutti i file (*)";
const int Si = 6;
// How many copies of the data replaced by restores are kept.
const int CopieConservate = 5;
// How many times the copy is made again when another program changed a
// company while it was packed.
const int TentativiCopia = 3;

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

// The folder of the last backup made, else the user's documents folder (never
// the folder the program was started from).
std::string CartellaIniziale(TSerbolino& backup)
{
    const std::string cartella = backup.GetBackupPath();
    return !cartella.empty() && std::filesystem::is_directory(cartella) ? cartella
                                                                        : documents::CartellaDocumentiUtente();
}

std::string Minuscolo(std::string testo)
{
    for (char& c : testo)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return testo;
}

// Where the companies lie in a backup, in lower case: the shared "Data"
// folder, at "Shared/" in every backup of the user data folder.
std::string DatiRelativi()
{
    return Minuscolo(std::string(CondivisaNelBackup) + "/Data/");
}

struct ContenutoDati {
    std::size_t aziende = 0;
    std::size_t documenti = 0;
    bool operator==(const ContenutoDati&) const = default;
};

// The companies (the folders of the shared "Data" folder that hold anything
// but their lock file, neither the old folder of a renamed company nor one a
// rename set aside) and their documents
// (the ".pnt" files of the companies' archive folders) among the relative paths
// of a user data folder, folders ending with "/".
ContenutoDati Conta(const std::vector<std::string>& percorsi)
{
    const std::string dati = DatiRelativi();
    std::set<std::string> aziende, lasciate;
    std::map<std::string, std::size_t> documenti;
    ContenutoDati contenuto;
    for (const std::string& percorso : percorsi) {
        const std::string relativo = Minuscolo(percorso);
        if (relativo.rfind(dati, 0) != 0) continue;
        const std::string resto = relativo.substr(dati.size());
        const std::size_t barra = resto.find('/');
        // A company holds more than its folder and the folder's lock file.
        if (barra == std::string::npos || barra == 0 || barra + 1 == resto.size() ||
            resto.compare(barra + 1, std::string::npos, os::BloccoCartella::NomeFile) == 0)
            continue;
        const std::string azienda = resto.substr(0, barra);
        if (data::CartellaMessaDaParte(azienda) || resto.compare(barra + 1, std::string::npos, ".rinominata") == 0) {
            lasciate.insert(azienda);
            continue;
        }
        aziende.insert(azienda);
        const std::size_t seconda = resto.find('/', barra + 1);
        if (seconda != std::string::npos && resto.find('/', seconda + 1) == std::string::npos &&
            resto.size() > 4 && resto.compare(resto.size() - 4, 4, ".pnt") == 0)
            ++documenti[azienda];
    }
    for (const std::string& azienda : lasciate) {
        aziende.erase(azienda);
        documenti.erase(azienda);
    }
    contenuto.aziende = aziende.size();
    for (const auto& [azienda, n] : documenti)
        contenuto.documenti += n;
    return contenuto;
}

ContenutoDati ContaArchivio(const std::vector<VoceArchivio>& voci)
{
    std::vector<std::string> percorsi;
    for (const VoceArchivio& voce : voci)
        percorsi.push_back(voce.nome);
    return Conta(percorsi);
}

// What the user works on: the companies of the shared data folder the
// program uses, wherever it lies.
ContenutoDati ContaDatiAttuali()
{
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path dati = rtl::ResolvePathCase(support::CartellaCondivisa() + "Data");
    std::vector<std::string> percorsi;
    for (auto it = fs::recursive_directory_iterator(dati, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink(ec)) continue;
        const std::string relativo = DatiRelativi() + it->path().lexically_relative(dati).generic_string();
        percorsi.push_back(it->is_directory(ec) ? relativo + "/" : relativo);
    }
    return Conta(percorsi);
}

// The files of the archive fit where each goes: its "Shared/" into the shared
// data folder when that lies elsewhere, the rest into the user data folder.
bool SpazioSufficiente(const std::vector<VoceArchivio>& voci, const std::string& radice, const std::string& condivisa,
                       std::string& errore)
{
    std::vector<VoceArchivio> proprie, condivise;
    const std::string prefisso = Minuscolo(std::string(CondivisaNelBackup) + "/");
    for (const VoceArchivio& voce : voci)
        (!condivisa.empty() && Minuscolo(voce.nome).rfind(prefisso, 0) == 0 ? condivise : proprie).push_back(voce);
    return SpazioDisponibile(radice, SpazioOccupato(proprie), errore) &&
           (condivisa.empty() || SpazioDisponibile(condivisa, SpazioOccupato(condivise), errore));
}

// "nessuna azienda", "1 azienda", "3 aziende".
std::string Quante(std::size_t n, const char* nessuna, const char* una, const char* molte)
{
    if (n == 0) return nessuna;
    return std::to_string(n) + " " + (n == 1 ? una : molte);
}

std::string DescriviContenuto(const ContenutoDati& c)
{
    return Quante(c.aziende, "nessuna azienda", "azienda", "aziende") + " e " +
           Quante(c.documenti, "nessun documento", "documento", "documenti");
}

// The user-level settings file marks an archive as a backup of the program
// (BackupDelProgramma): it is created empty where nothing was stored yet, so
// that every backup the program writes can be restored. True when created.
bool AssicuraImpostazioni()
{
    const std::string& file = support::ConfigurazioneUtente()->FileIni();
    if (std::filesystem::exists(file)) return false;
    std::ofstream(file, std::ios::app);
    return true;
}

// Where the data a restore replaces is kept: a new archive of the program's own
// backups, named after the moment.
std::string PercorsoCopiaPrimaDelRipristino()
{
    const std::string cartella = support::SottocartellaUtente("BkgBackups");
    const std::string base = "PrimaDelRipristino_" +
                             rtl::FormatDateTime("yyyy_m_d_hhnnss", rtl::Now(), rtl::FormatSettings::Italian());
    std::string percorso = cartella + base + ".bkp";
    for (int n = 2; std::filesystem::exists(percorso); ++n)
        percorso = cartella + base + "_" + std::to_string(n) + ".bkp";
    return percorso;
}

// [Backup] "CopiaPrimaDelRipristino1" ... of the user-level settings (of
// the program-level ones, where earlier runs kept them): the copies made
// before restores that are still there, oldest first, read before a restore
// replaces the settings.
std::string ChiaveCopia(int n)
{
    return "CopiaPrimaDelRipristino" + std::to_string(n);
}

std::vector<std::string> LeggiCopie()
{
    std::vector<std::string> copie;
    for (support::TConfigurazione* impostazioni :
         {support::ConfigurazioneApplicazione(), support::ConfigurazioneUtente()})
        for (int n = 1; impostazioni && n <= CopieConservate; ++n)
            if (std::string c = impostazioni->ReadString("Backup", ChiaveCopia(n), "");
                !c.empty() && std::filesystem::exists(c) && std::find(copie.begin(), copie.end(), c) == copie.end())
                copie.push_back(c);
    return copie;
}

// The new copy joins them in the restored settings, and the oldest beyond
// CopieConservate are removed.
void ConservaCopia(std::vector<std::string> copie, const std::string& copia)
{
    support::TConfigurazione* utente = support::ConfigurazioneUtente();
    if (!utente) return;
    copie.push_back(copia);
    std::error_code ec;
    while (copie.size() > std::size_t(CopieConservate)) {
        std::filesystem::remove(copie.front(), ec);
        copie.erase(copie.begin());
    }
    for (int n = 1; n <= CopieConservate; ++n)
        utente->WriteString("Backup", ChiaveCopia(n), std::size_t(n) <= copie.size() ? copie[std::size_t(n - 1)] : "");
}

// The identity of a file on disk, which a folder put in another's place
// does not share.
std::pair<dev_t, ino_t> IdentitaFile(const std::string& percorso)
{
    struct stat stato {};
    if (::stat(percorso.c_str(), &stato) != 0) return {};
    return {stato.st_dev, stato.st_ino};
}

// The dates of the last backups, which a restore does not take back: the
// background backup would otherwise run again at once.
struct DataDiBackup {
    const char* chiave;
    rtl::TDateTime data;
};

std::vector<DataDiBackup> LeggiDateDiBackup()
{
    std::vector<DataDiBackup> date;
    if (auto* utente = support::ConfigurazioneUtente())
        for (const char* chiave : {"UltimoBackup", "UltimoBackupBackground"})
            date.push_back({chiave, utente->ReadDate("Backup", chiave, rtl::TDateTime(0))});
    return date;
}

// Each date into the restored settings, unless they hold a later one.
void ConservaDateDiBackup(const std::vector<DataDiBackup>& date)
{
    auto* utente = support::ConfigurazioneUtente();
    for (const DataDiBackup& d : date)
        if (utente && d.data != 0 && utente->ReadDate("Backup", d.chiave, rtl::TDateTime(0)) < d.data)
            utente->WriteDate("Backup", d.chiave, d.data);
}

// The data a restore replaces, fixed in a picture (recorded while it lives).
struct DatiFissati {
    TemporaneoRegistrato registrato;
    IstantaneaBackup istantanea;

    explicit DatiFissati(const std::string& radice, const std::string& cartella)
        : registrato(cartella), istantanea(radice, cartella, FileDelProgramma(), EsclusioniBackup)
    {
    }
    explicit DatiFissati(const std::string& radice) : DatiFissati(radice, CartellaTemporaneaIstantanea(radice)) {}
};

// Where the user-level settings file lies in every backup of the user data
// folder.
std::string ImpostazioniNelBackup()
{
    return std::filesystem::path(support::ConfigurazioneUtente()->FileIni())
        .lexically_relative(support::CartellaUtente())
        .generic_string();
}

// A restore of an archive with no shared data (one of an earlier release)
// leaves the shared data folder, which the colleagues use too, empty: the
// question says so.
std::string AvvisoSenzaCondivisa(const std::vector<VoceArchivio>& voci)
{
    const std::string prefisso = Minuscolo(std::string(CondivisaNelBackup) + "/");
    if (std::any_of(voci.begin(), voci.end(),
                    [&](const VoceArchivio& voce) { return Minuscolo(voce.nome).rfind(prefisso, 0) == 0; }))
        return {};
    return "Attenzione: il backup non contiene i dati condivisi (è stato creato da una versione precedente del "
           "programma). Dopo il ripristino la cartella dei dati \"" + support::CartellaCondivisa() +
           "\", usata anche dagli altri utenti, resterà senza aziende e senza documenti.\n\n";
}

// The mail settings are the user's own: the sender, the account with its
// enciphered password (kept as stored), the server and its port.
const char* const SezionePosta = "EMail";
const char* const ChiaviPosta[] = {"Mittente", "Username", "Password", "ServerSMTP", "PortaSMTP"};

struct PostaConservata {
    // The user's values, to write over the archive's after the restore;
    // empty when the archive's stay.
    std::vector<rtl::TIniFile::Value> valori;
    // The archive's values to take away: the user had none.
    std::vector<std::pair<std::string, std::string>> togliere;
    // What the question says of them.
    std::string avviso;
};

std::vector<std::string> LeggiPosta(const rtl::TIniFile& impostazioni)
{
    std::vector<std::string> valori;
    for (const char* chiave : ChiaviPosta)
        valori.push_back(impostazioni.ReadString(SezionePosta, chiave, ""));
    return valori;
}

// Who sends: the sender, else the account, else the server.
std::string Chi(const std::vector<std::string>& posta)
{
    for (std::size_t i : {0u, 1u, 3u})
        if (!posta[i].empty()) return posta[i];
    return {};
}

// A user with no mail settings of their own is asked whether the archive's
// (a colleague's, or the user's own of an earlier day) become theirs; "No",
// the default, keeps them empty.
PostaConservata PostaDaChiedere(const std::vector<std::string>& delBackup)
{
    PostaConservata conservata;
    const std::string di = "\"" + Chi(delBackup) + "\"";
    if (support::MessaggioDomandaTitolo(
            "Il backup contiene le impostazioni di posta di " + di + " (il mittente, l'account e la password), e "
            "questo utente non ne ha di proprie. Usarle per la posta di questo utente?\n\nRispondendo \"No\" le "
            "impostazioni di posta di questo utente resteranno vuote.",
            "Importa backup", support::MB_DEFBUTTON2) == Si) {
        conservata.avviso = "Saranno usate le impostazioni di posta del backup (" + di + ").\n\n";
        return conservata;
    }
    for (const char* chiave : ChiaviPosta)
        conservata.togliere.emplace_back(SezionePosta, chiave);
    conservata.avviso = "Le impostazioni di posta del backup (" + di +
                        ") non saranno usate: quelle di questo utente resteranno vuote.\n\n";
    return conservata;
}

// A restore keeps the user's own mail settings where the archive's differ
// (those of the colleague who made it, or older ones of the user): the mail
// of this user never goes out on another's account.
PostaConservata PostaDaConservare(const std::string& archivio)
{
    PostaConservata conservata;
    const std::vector<std::string> attuale = LeggiPosta(rtl::TIniFile(support::ConfigurazioneUtente()->FileIni()));
    std::vector<std::string> delBackup(std::size(ChiaviPosta));
    std::string contenuto, errore;
    // Settings that cannot be read count as another's: the user's stay.
    if (LeggiFileArchivio(archivio, ImpostazioniNelBackup(), 1 << 20, contenuto, errore)) {
        try {
            const std::string cartella = rtl::CreateTempFolder("impostazioni");
            std::ofstream(cartella + "backup.ini", std::ios::binary) << contenuto;
            delBackup = LeggiPosta(rtl::TIniFile(cartella + "backup.ini"));
            std::error_code ec;
            std::filesystem::remove_all(cartella, ec);
        } catch (const std::exception&) {
        }
    }
    if (delBackup == attuale) return conservata;
    if (Chi(attuale).empty()) return Chi(delBackup).empty() ? conservata : PostaDaChiedere(delBackup);
    for (std::size_t i = 0; i < attuale.size(); ++i)
        conservata.valori.push_back({SezionePosta, ChiaviPosta[i], attuale[i]});
    const std::string mantenute =
        "saranno mantenuti il mittente, l'account e la password di posta di questo utente (\"" + Chi(attuale) + "\")";
    const bool altroUtente = delBackup[0] != attuale[0] || delBackup[1] != attuale[1] || delBackup[3] != attuale[3];
    conservata.avviso = altroUtente && !Chi(delBackup).empty()
                            ? "Le impostazioni di posta del backup sono di un altro utente (\"" + Chi(delBackup) +
                                  "\"): " + mantenute + ".\n\n"
                            : "Al posto di quelli del backup " + mantenute + ".\n\n";
    return conservata;
}

// The user's own mail settings into the restored ones.
void ConservaPosta(const PostaConservata& posta)
{
    if (posta.valori.empty() && posta.togliere.empty()) return;
    try {
        rtl::TIniFile impostazioni(support::ConfigurazioneUtente()->FileIni());
        if (!posta.valori.empty()) impostazioni.WriteStrings(posta.valori);
        if (!posta.togliere.empty()) impostazioni.DeleteKeys(posta.togliere);
    } catch (const std::exception& e) {
        support::MessaggioErroreTitolo("Il backup è stato ripristinato, ma le impostazioni di posta di questo utente "
                                       "non sono state mantenute: " + std::string(e.what()),
                                       "Importa backup");
    }
}

} // namespace

std::unique_ptr<TSerbolino> CreaOggettoBackup()
{
    rtl::TStringList esclusioni;
    for (const std::string& esclusione : EsclusioniBackup)
        esclusioni.Add(esclusione);
    return std::make_unique<TSerbolino>("Pennaverde", support::CartellaApplicazione("libs"),
                                        support::CartellaSpeciale(5), support::CartellaUtente(), "Pennaverde", "bkp",
                                        esclusioni);
}

void CreaBackup()
{
    auto backup = CreaOggettoBackup();
    const std::string file = support::UserDialogs::Current().SaveFileName("Salva backup", CartellaIniziale(*backup),
                                                                          FiltroBackup, ".bkp");
    if (file.empty()) return;
    backup->AddPath(".\\");
    AssicuraImpostazioni();
    try {
        // The library packs the picture fixed here, each company locked only
        // while its files are fixed.
        const std::string radice = support::CartellaUtente();
        const std::string cartella = CartellaTemporaneaIstantanea(radice);
        // The library records the archive's work folder itself.
        const TemporaneoRegistrato temporaneoIstantanea(cartella);
        const IstantaneaBackup istantanea(radice, cartella, FileDelProgramma(), EsclusioniBackup);
        const IstantaneaPerLaLibreria perLaLibreria(istantanea);
        if (backup->ComprimiBackup(support::ConfigurazioneUtente(), file, true))
            for (const std::string& ditta : istantanea.GiornaliInSospeso())
                support::MessaggioAvvisoTitolo(
                    "Nella ditta \"" + ditta + "\" c'è un salvataggio interrotto che questo programma non può "
                    "concludere: la cartella della ditta è di sola lettura. Il backup contiene la ditta com'è ora; "
                    "il salvataggio sarà concluso alla prossima apertura da un programma che può scrivere nella "
                    "cartella.",
                    "Backup");
    } catch (const std::exception& e) {
        support::MessaggioErroreTitolo(e.what(), "Backup non riuscito");
    }
}

bool BackupDelProgramma(const std::string& archivio, std::string& errore)
{
    const std::string relativo = ImpostazioniNelBackup();
    errore.clear();
    if (ArchivioContieneFile(archivio, relativo, errore)) return true;
    if (errore.empty())
        errore = "Il file \"" + archivio + "\" non è un backup di Pennaverde: non contiene le impostazioni del "
                 "programma (\"" + relativo + "\").";
    return false;
}

bool ImportaBackup()
{
    // A restore ends the program: a document a later start hands over
    // meanwhile is refused, never taken and lost.
    const os::RifiutoMessaggi rifiutoPassaggi;
    auto backup = CreaOggettoBackup();
    const std::string file =
        support::UserDialogs::Current().OpenFileName("Apri backup", CartellaIniziale(*backup), FiltroBackup, ".bkp");
    if (file.empty() || !backup->Caricata()) return false;
    // Nothing is touched before the archive proved to be ours, fits the disk,
    // can be restored with the records of the programs at work and the user
    // agreed.
    std::string errore;
    std::vector<VoceArchivio> voci;
    const std::string radice = support::CartellaUtente();
    // The shared data the user works on, when it lies elsewhere than in the
    // user data folder's "Shared": the archive's "Shared/" goes there.
    const std::string condivisa = CondivisaFuori(radice);
    if (!BackupDelProgramma(file, errore) || !ElencaArchivio(file, DatiDentro(radice), voci, errore) ||
        !SpazioSufficiente(voci, radice, condivisa, errore) ||
        !RipristinoPossibile(radice, DatiDentro(radice), condivisa, errore)) {
        support::MessaggioErroreTitolo(errore, "Importa backup");
        return false;
    }
    const PostaConservata posta = PostaDaConservare(file);
    const bool impostazioniCreate = AssicuraImpostazioni();
    std::string copia;
    // A refused restore leaves the data as it was.
    const auto rifiuta = [&](const std::string& motivo) {
        std::error_code ec;
        if (!copia.empty()) std::filesystem::remove(copia, ec);
        if (impostazioniCreate) std::filesystem::remove(support::ConfigurazioneUtente()->FileIni(), ec);
        if (!motivo.empty())
            support::MessaggioErroreTitolo(motivo + "\nIl backup non è stato ripristinato.", "Importa backup");
        return false;
    };
    // The data the restore replaces is fixed in a picture and packed into the
    // copy with no lock held (again when a program changed a company
    // meanwhile), and the question counts it; then no program may be at work
    // on a company the restore replaces, nor start until it is done, and each
    // company must still hold what the copy holds: what a colleague saved
    // after the question is asked about again.
    std::optional<BloccoDitte> ditte;
    for (bool cambiati = false; !ditte; cambiati = true) {
        try {
            std::unique_ptr<DatiFissati> fissati;
            for (int prova = 1; !fissati || !fissati->istantanea.Attuale(); ++prova) {
                if (prova > TentativiCopia)
                    return rifiuta("Le aziende sono state modificate da un altro programma mentre si conservavano i "
                                   "dati attuali: riprovare tra qualche istante.");
                fissati.reset();
                std::error_code ec;
                if (!copia.empty()) std::filesystem::remove(copia, ec);
                copia = PercorsoCopiaPrimaDelRipristino();
                fissati = std::make_unique<DatiFissati>(radice);
                const TemporaneoRegistrato temporaneoCopia(CartellaTemporaneaArchivio(copia));
                if (!ComprimiCartella(fissati->istantanea.Cartella(), {"."}, EsclusioniBackup, copia,
                                      "Pennaverde backup", DatiDentro(radice), errore))
                    return rifiuta("Impossibile conservare i dati attuali prima del ripristino: " + errore);
            }
            const ContenutoDati attuali = ContaDatiAttuali();
            if (support::MessaggioDomandaChiaveTitolo(
                    "MsgQst.ConfirmBackupImport",
                    "Ripristinare il backup \"" + file + "\" del " + DataFile(file) +
                        "? Le impostazioni, le aziende e i documenti attuali saranno sostituiti da quelli del "
                        "backup.\n\nIl backup contiene: " + DescriviContenuto(ContaArchivio(voci)) +
                        ".\nDati attuali: " + DescriviContenuto(attuali) + ".\n" +
                        (cambiati ? "Un altro programma ha modificato i dati attuali dopo la domanda precedente.\n"
                                  : "") +
                        "\n" + AvvisoSenzaCondivisa(voci) + posta.avviso +
                        "Prima del ripristino i dati attuali saranno conservati nel backup \"" + copia + "\".",
                    "Importa backup", support::MB_DEFBUTTON2) != Si)
                return rifiuta("");
            ditte.emplace(radice);
            if (!fissati->istantanea.Attuale() || !(ContaDatiAttuali() == attuali)) ditte.reset();
        } catch (const std::exception& e) {
            return rifiuta(e.what());
        }
    }
    const std::vector<DataDiBackup> date = LeggiDateDiBackup();
    const std::vector<std::string> copie = LeggiCopie();
    const std::string dati = support::CartellaCondivisa();
    const auto identita = IdentitaFile(dati);
    const auto identitaUtente = IdentitaFile(radice);
    std::string motivo;
    bool estratto = false;
    try {
        const TemporaneoRegistrato temporaneoRipristino(CartellaTemporaneaRipristino(radice));
        std::optional<TemporaneoRegistrato> temporaneoCondivisa;
        if (!condivisa.empty()) temporaneoCondivisa.emplace(CartellaTemporaneaRipristino(condivisa));
        // The library shows why it failed.
        estratto = backup->EstraiBackup(file, true);
    } catch (const std::exception& e) {
        motivo = e.what();
    }
    // Restored settings, whatever became of the rest, keep the dates of the
    // last backups, the user's mail settings and the copies; the user's own,
    // where the restore left them, stay as they were (the copy too, which
    // the message names).
    const bool impostazioniRipristinate = IdentitaFile(radice) != identitaUtente;
    if (impostazioniRipristinate) {
        ConservaDateDiBackup(date);
        ConservaCopia(copie, copia);
        ConservaPosta(posta);
    }
    // A restore replaces the shared data folder the user works on: one that
    // left it as it was restored nothing the user uses.
    if (estratto && IdentitaFile(dati) == identita)
        motivo = "Il backup non è stato ripristinato nella cartella dei dati \"" + dati + "\", che resta com'era.";
    if (!estratto || !motivo.empty()) {
        std::error_code ec;
        if (impostazioniCreate && !impostazioniRipristinate)
            std::filesystem::remove(support::ConfigurazioneUtente()->FileIni(), ec);
        support::MessaggioErroreTitolo((motivo.empty() ? "Il backup non è stato ripristinato." : motivo) +
                                           "\nI dati com'erano prima del ripristino sono conservati nel backup \"" +
                                           copia + "\".",
                                       "Importa backup");
        return false;
    }
    support::MessaggioInformazioneChiave("MsgInfo.BackupImprtoOk",
                                         "L'importazione del backup si è conclusa con successo. I dati saranno "
                                         "disponibili al riavvio dell'applicazione.");
    return true;
}

void Gestionebackup()
{
    // The window's own backups ask the program for their picture
    // (PennaverdeFissaBackup) when they are made.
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
