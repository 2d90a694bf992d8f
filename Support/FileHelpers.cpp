// Files and folders on the runtime layer's paths, XDG folders, temporary folder
// and atomic save. Names are matched without case, as the data copied from the
// Windows version expects; wildcards are * and ? only ("[" is an ordinary character).
#include "Support/FileHelpers.h"
#include "Support/CartellaProgramma.h"

#include "Support/OwnedLists.h"
#include "Support/Supportstring.h"
#include "Support/SystemHelpers.h"
#include "platform/os/SystemInfo.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/DateText.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderRights.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/TempFiles.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fnmatch.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace support {

namespace {

// Guards versioneLetta and nomeSistema, which LeggiVersioneWindows writes and NomeVersioneWindows
// reads.
std::mutex versioneLock;
// Set only when a non-empty name was read, so a later InizializzaVersioneWindows tries again after
// a read that gave nothing.
bool versioneLetta = false;
std::string nomeSistema;
// The program folder in place of the executable's, "" for the executable's.
std::string cartellaProgramma;

// The running program's file with its full path, "" when the system does not tell.
std::string FileEseguibile()
{
    char buffer[PATH_MAX];
    // readlink adds no terminator, so the string takes its length from n; a failure (-1) or an
    // empty result gives "".
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::string NomeEseguibile()
{
    // This name is the folder name used under the data folders below.
    return NomeFileSenzaEstensione(FileEseguibile());
}

// Wildcard of the name part, matched without case; "[" has no special meaning.
// Made once for a whole listing.
class Filtro {
public:
    // "*.*" is taken to match every name, including names without a full stop, which fnmatch's own
    // "*.*" would not.
    explicit Filtro(const std::string& modello) : tutti_(modello == "*.*")
    {
        for (const char c : modello)
            glob_ += c == '[' ? std::string("[[]") : std::string(1, c);
    }
    bool Corrisponde(const char* nome) const
    {
        // FNM_NOESCAPE makes a backslash ordinary, and FNM_CASEFOLD compares without case.
        return tutti_ || fnmatch(glob_.c_str(), nome, FNM_NOESCAPE | FNM_CASEFOLD) == 0;
    }

private:
    bool tutti_;
    std::string glob_;
};

// Whether the folder's entry is a folder, or a link to one.
bool VoceCartella(const std::string& cartella, const dirent& voce)
{
    // DT_DIR answers without a system call; any other known type except a link is not a folder.
    if (voce.d_type == DT_DIR)
        return true;
    if (voce.d_type != DT_UNKNOWN && voce.d_type != DT_LNK)
        return false;
    struct stat info {};
    // Links, and file systems that leave d_type unknown, need stat, which follows links, so a link
    // to a folder counts. An entry stat cannot read is not a folder.
    return ::stat((fs::path(cartella) / voce.d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string CreaCartella(const std::string& cartella)
{
    try {
        rtl::MakeFolders(cartella);
    } catch (const rtl::Exception&) {
        // Told by the first file written there.
    }
    return cartella;
}

void LeggiVersioneWindows()
{
    // The lock is held across the system query, so a reader never sees the name and the flag out
    // of step.
    std::lock_guard guard(versioneLock);
    nomeSistema = os::SystemProductName();
    versioneLetta = !nomeSistema.empty();
}

void InizializzaVersioneWindows()
{
    {
        std::lock_guard guard(versioneLock);
        // The flag is checked under the lock, which is released before the read; two threads may
        // both read, each storing the same result under the lock.
        if (versioneLetta)
            return;
    }
    LeggiVersioneWindows();
}

int CodiceVersioneWindows()
{
    // No code exists on this platform; 0 stands for unknown.
    return 0;
}

std::string NomeVersioneWindows()
{
    std::lock_guard guard(versioneLock);
    return versioneLetta ? nomeSistema : std::string("unknown Windows version");
}

std::string ServicePackWindows()
{
    return {};
}

std::string PercorsoEseguibile()
{
    // A folder set by ImpostaCartellaProgramma replaces the executable's own.
    if (!cartellaProgramma.empty())
        return cartellaProgramma;
    const std::string file = FileEseguibile();
    // Falls back to "./" when the executable's path is unknown, keeping the rule that folders end
    // with a delimiter.
    return file.empty() ? std::string("./") : rtl::ExtractFilePath(file);
}

void ImpostaCartellaProgramma(const std::string& cartella)
{
    // Stored with a trailing delimiter so names can be appended directly; "" goes back to the
    // executable's folder.
    cartellaProgramma = cartella.empty() ? std::string() : rtl::IncludeTrailingPathDelimiter(cartella);
}

std::string CartellaApplicazione(const std::string& sub)
{
    // sub passes through TranslateWindowsPath before it is joined, and the result is created when
    // missing.
    return CreaCartella(rtl::IncludeTrailingPathDelimiter(PercorsoEseguibile() + rtl::TranslateWindowsPath(sub)));
}

std::string CartellaSpeciale(int numeroCartella)
{
    return StructSysPathInfo(numeroCartella).Path + "/";
}

std::string CartellaAppData()
{
    return CartellaSpeciale(CSIDL_APPDATA);
}

std::string CartellaAppDataComune()
{
    return CartellaSpeciale(CSIDL_COMMON_APPDATA);
}

std::string CartellaDatiApplicazione()
{
    // Taking the executable at "/opt/prog/Gestione", this gives the AppData folder + "Gestione/",
    // created when missing.
    return CreaCartella(CartellaAppData() + NomeEseguibile() + "/");
}

std::string CartellaDatiUtente(const std::string& sub)
{
    return CreaCartella(CartellaAppData() + NomeEseguibile() + "/" + rtl::TranslateWindowsPath(sub) + "/");
}

std::string CartellaDatiComuni()
{
    return CreaCartella(CartellaAppDataComune() + NomeEseguibile() + "/");
}

std::string CartellaTempDatiUtente()
{
    return CartellaDatiUtente("Temp");
}

std::string CartellaTemporanea()
{
    return rtl::UserTempFolder();
}

std::string NomeFileTemporaneoUnico(const std::string& modello)
{
    const std::string cartella = CartellaTemporanea();
    const auto segnaposto = modello.find("%d");
    // Numbers go up from 0 until a name is free. Without "%d" the first pass returns the pattern's
    // name whether or not it exists.
    for (long numero = 0;; ++numero) {
        std::string nome = modello;
        if (segnaposto != std::string::npos)
            nome.replace(segnaposto, 2, std::to_string(numero));
        std::error_code ec;
        // symlink_status makes even a dangling link count as taken; a status error counts as free.
        if (!fs::exists(fs::symlink_status(cartella + nome, ec)) || segnaposto == std::string::npos)
            return cartella + nome;
    }
}

std::string CartellaCorrente()
{
    std::error_code ec;
    // A failure to read the current folder is ignored, and the empty path goes on.
    return rtl::ExcludeTrailingPathDelimiter(fs::current_path(ec).string());
}

std::string NomeFileSenzaEstensione(const std::string& percorso)
{
    const std::string nome = rtl::ExtractFileName(percorso);
    // Only the file-name part is kept and its extension dropped: "/dir/report.pdf" gives "report".
    return nome.substr(0, nome.size() - rtl::ExtractFileExt(nome).size());
}

int PosizioneCarattereNonValido(const std::string& nome)
{
    return PosizioneCaratteri(nome, rtl::InvalidFileNameChars);
}

rtl::TStringList* ElencoFilesFiltrato(const std::string& modello, bool soloCartelle, bool percorsiCompleti)
{
    // The caller owns the returned list. A folder that cannot be opened gives it empty.
    auto* lista = new rtl::TStringList;
    const std::string cartella = rtl::ExtractFilePath(modello);
    const Filtro filtro(rtl::ExtractFileName(modello));
    std::vector<std::string> nomi;
    // The folder part is matched without case; an empty one lists the current folder, and full
    // paths then stay bare names.
    const std::string reale = rtl::ResolvePathCase(cartella.empty() ? "./" : cartella);
    if (DIR* elenco = ::opendir(reale.c_str())) {
        while (const dirent* voce = ::readdir(elenco)) {
            const std::string_view nome = voce->d_name;
            // "." and ".." are never listed, even for "*.*".
            if (nome == "." || nome == ".." || (soloCartelle && !VoceCartella(reale, *voce)))
                continue;
            if (filtro.Corrisponde(voce->d_name))
                nomi.emplace_back(nome);
        }
        ::closedir(elenco);
    }
    // std::sort orders by byte, so "B.txt" comes before "a.txt".
    std::sort(nomi.begin(), nomi.end());
    for (const std::string& nome : nomi)
        lista->Add(percorsiCompleti ? cartella + nome : nome);
    return lista;
}

rtl::TStringList* ElencoFiles(const std::string& modello)
{
    return ElencoFilesFiltrato(modello, false, true);
}

std::string DataOraFile(const std::string& percorso)
{
    const std::string reale = rtl::ResolvePathCase(percorso);
    const int fd = ::open(reale.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat info {};
    // A folder, or a file whose status cannot be read, gives "".
    const bool letto = fstat(fd, &info) == 0 && !S_ISDIR(info.st_mode);
    ::close(fd);
    std::tm t {};
    if (!letto || !localtime_r(&info.st_mtime, &t))
        return {};
    const rtl::TDateTime stamp = rtl::EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) +
                                 rtl::EncodeTime(t.tm_hour, t.tm_min, t.tm_sec & ~1, 0);
    const rtl::FormatSettings& italiano = rtl::FormatSettings::Italian();
    // The Italian formats are used whatever the system's locale is.
    return rtl::DateToStr(stamp, italiano) + " " + rtl::TimeToStr(stamp, italiano);
}

std::string DataPerNomeFile(rtl::TDateTime data, bool annoPrima)
{
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(data, anno, mese, giorno);
    const std::string a = std::to_string(anno), m = std::to_string(mese), g = std::to_string(giorno);
    // For 3 May 2011 this gives "2011_5_3" or "3_5_2011".
    return annoPrima ? a + "_" + m + "_" + g : g + "_" + m + "_" + a;
}

int EliminaFiles(const rtl::TStringList& lista)
{
    int eliminati = 0;
    for (int i = 0; i < lista.Count(); ++i)
        if (::unlink(rtl::ResolvePathCase(lista[i]).c_str()) == 0)
            ++eliminati;
    return eliminati;
}

bool CopiaFile(const std::string& sorgente, const std::string& destinazione, bool seFallisceSeEsiste,
               std::string* motivo)
{
    // The lambda stores the reason only when motivo is given, and returns false, so each refusal
    // is a single return.
    const auto rifiuta = [motivo](const std::string& perche) {
        if (motivo) *motivo = perche;
        return false;
    };
    try {
        if (!rtl::FileExists(rtl::ResolvePathCase(sorgente)))
            return rifiuta("Il file \"" + sorgente + "\" non esiste.");
        // The source is opened before the target is looked at, so an unreadable source fails
        // first, with its own exception message.
        rtl::TFileStream origine(sorgente, rtl::fmOpenRead | rtl::fmShareDenyWrite);
        const std::string reale = rtl::ResolvePathCase(destinazione);
        std::error_code ec;
        // symlink_status makes a link, even a dangling one, count as an existing target.
        if (seFallisceSeEsiste && fs::exists(fs::symlink_status(reale, ec)))
            return rifiuta("Il file \"" + reale + "\" esiste già.");
        // Compared with the opened source's file name, so a copy onto itself is refused before
        // anything is written.
        if (reale == origine.FileName())
            return rifiuta("Il file \"" + reale + "\" non può essere copiato su se stesso.");
        rtl::AtomicSave(reale, [&origine](rtl::TStream& bersaglio) { bersaglio.CopyFrom(origine, 0); });
        return true;
    } catch (const rtl::Exception& e) {
        // Any rtl::Exception becomes the reason; other exceptions reach the caller.
        return rifiuta(e.what());
    }
}

int CopiaCartella(const std::string& sorgente, const std::string& destinazione, bool seFallisceSeEsiste)
{
    // The source is resolved for case; the destination is used as given.
    const std::string da = rtl::IncludeTrailingPathDelimiter(rtl::ResolvePathCase(sorgente));
    const std::string a = rtl::IncludeTrailingPathDelimiter(destinazione);
    int falliti = 0;
    std::error_code ec;
    // The first listing error, including a source that cannot be opened, ends the loop without
    // adding to the count.
    for (fs::directory_iterator it(da, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string nome = it->path().filename().string();
        std::error_code tipo;
        // A link, even to a folder, is copied as a file and never descended into.
        if (it->is_directory(tipo) && !it->is_symlink(tipo)) {
            falliti += CopiaCartella(da + nome, a + nome, seFallisceSeEsiste);
        } else {
            // The destination is created only when a file goes into it, so folders holding no
            // files are not reproduced.
            CreaCartella(a);
            if (!CopiaFile(da + nome, a + nome, seFallisceSeEsiste))
                ++falliti;
        }
    }
    return falliti;
}

bool CreaCopiaBackup(const std::string& sorgente, const std::string& destinazione, bool seFallisceSeEsiste,
                     const std::string& cartellaBackup, int massimo, std::string* motivo)
{
    const std::string reale = rtl::ResolvePathCase(destinazione);
    std::error_code ec;
    // A backup is taken only when the destination is already a regular file.
    if (fs::is_regular_file(reale, ec)) {
        const std::string cartella = rtl::IncludeTrailingPathDelimiter(cartellaBackup);
        const std::string nome = rtl::ExtractFileName(reale);
        // The copies of this file only: each file of the folder has its own numbering.
        rtl::TStringList* copie = ElencoFilesFiltrato(cartella + nome + "~bkp.*", false, false);
        long massimoTrovato = 0;
        for (int i = 0; i < copie->Count(); ++i) {
            // ExtractFileExt gives ".3" for "x~bkp.3", and the full stop is dropped.
            const std::string numero = rtl::ExtractFileExt((*copie)[i]).substr(1);
            // Only 1 to 9 digits count, which keeps stol within long; "x~bkp.old" counts as 0.
            // With copies .1, .2 and .7 the highest is 7 and the next is .8.
            const bool cifre = !numero.empty() && numero.size() < 10 &&
                               std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; });
            massimoTrovato = std::max(massimoTrovato, cifre ? std::stol(numero) : 0L);
        }
        LiberaStringListConOggetti(copie);
        // When the highest reaches massimo no more copies are taken, and old ones are neither
        // removed nor renumbered. A massimo of 0 or less means no backup.
        if (massimoTrovato < massimo)
            CopiaFile(reale, cartella + nome + "~bkp." + std::to_string(massimoTrovato + 1), true);
    }
    // The main copy runs whether or not a backup was made.
    return CopiaFile(sorgente, destinazione, seFallisceSeEsiste, motivo);
}

} // namespace support
