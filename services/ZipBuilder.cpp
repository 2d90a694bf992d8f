// Backup archives on libzip: packing by masks, checking, and the restore that
// extracts into a new folder and puts it in place of the old one
// (SostituzioneCartella), so a run killed at any point leaves either tree.
// What a run writes before it is done lies in one folder of its own, named
// after the target and the process, locked (flock) while the run lives.
#include "services/ZipBuilder.h"

#include "services/SostituzioneCartella.h"

#include "platform/os/CartellaRipristino.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/FolderRights.h"
#include "platform/rtl/RecordFolders.h"
#include "platform/rtl/SystemErrorText.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services {

namespace fs = std::filesystem;

namespace {

const char* const SuffissoParziale = ".parziale";
const char* const SuffissoIstantanea = ".istantanea-";
// A company's save-journal folder: what it holds only means something to the
// interrupted save of that folder, and names paths that a copy must not trust.
const char* const CartellaGiornale = ".salvataggio";
// The lock file of a folder that programs lock (a company folder). It only
// means something to the living folder: never packed nor restored. A restore
// writes a new identity into it, so that a program that holds the replaced
// folder's identity can tell.
const char* const FileBlocco = ".blocco";
// The room a file takes at least on disk, whatever its size.
const std::uint64_t BloccoDisco = 4096;

bool StessoTesto(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string SenzaBarraFinale(std::string percorso)
{
    while (percorso.size() > 1 && (percorso.back() == '/' || percorso.back() == '\\'))
        percorso.pop_back();
    return percorso;
}

std::string Normalizza(std::string testo)
{
    for (char& c : testo)
        if (c == '\\') c = '/';
    while (testo.rfind("./", 0) == 0)
        testo.erase(0, 2);
    return testo;
}

bool Inclusa(const std::string& relativo, const std::vector<std::string>& inclusioni)
{
    for (const std::string& grezza : inclusioni) {
        const std::string inclusione = Normalizza(grezza);
        if (inclusione.empty() || inclusione == ".")
            return true;
        if (inclusione.back() == '/') {
            if (relativo.rfind(inclusione, 0) == 0) return true;
            continue;
        }
        const std::string nome = fs::path(relativo).filename().string();
        if (CorrispondeMaschera(relativo, inclusione) || CorrispondeMaschera(nome, inclusione))
            return true;
    }
    return false;
}

bool Esclusa(const std::string& relativo, const std::vector<std::string>& esclusioni)
{
    const std::string nome = fs::path(relativo).filename().string();
    for (const std::string& maschera : esclusioni)
        if (CorrispondeMaschera(nome, Normalizza(maschera)) || CorrispondeMaschera(relativo, Normalizza(maschera)))
            return true;
    return false;
}

// The zip library's error, told in Italian (its own texts are English).
std::string TestoErroreZip(const zip_error_t* errore)
{
    const int sistema = zip_error_system_type(errore) == ZIP_ET_SYS ? zip_error_code_system(errore) : 0;
    const std::string motivo = sistema ? ": " + rtl::SystemErrorText(sistema) : std::string();
    switch (zip_error_code_zip(errore)) {
    case ZIP_ER_NOZIP: return "non è un archivio zip";
    case ZIP_ER_INCONS: return "l'archivio è incoerente";
    case ZIP_ER_CRC: return "il controllo CRC non corrisponde";
    case ZIP_ER_EOF: return "l'archivio è troncato";
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return "i dati compressi sono danneggiati";
    case ZIP_ER_COMPNOTSUPP: return "metodo di compressione non supportato";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return "l'archivio è cifrato";
    case ZIP_ER_MULTIDISK: return "gli archivi su più dischi non sono supportati";
    case ZIP_ER_NOENT: return "file inesistente";
    case ZIP_ER_MEMORY: return "memoria insufficiente";
    case ZIP_ER_OPEN: return "impossibile aprire il file" + motivo;
    case ZIP_ER_READ: return "errore di lettura" + motivo;
    case ZIP_ER_SEEK: return "errore di posizionamento nel file" + motivo;
    case ZIP_ER_WRITE: return "errore di scrittura" + motivo;
    case ZIP_ER_CLOSE: return "errore nella chiusura del file" + motivo;
    case ZIP_ER_RENAME: return "impossibile rinominare il file temporaneo" + motivo;
    case ZIP_ER_TMPOPEN: return "impossibile creare il file temporaneo" + motivo;
    case ZIP_ER_REMOVE: return "impossibile eliminare il file" + motivo;
    default: return "errore dell'archivio " + std::to_string(zip_error_code_zip(errore)) + motivo;
    }
}

std::string ErroreZip(int codice)
{
    zip_error_t errore;
    zip_error_init_with_code(&errore, codice);
    std::string testo = TestoErroreZip(&errore);
    zip_error_fini(&errore);
    return testo;
}

std::string ErroreZip(zip_t* archivio)
{
    return TestoErroreZip(zip_get_error(archivio));
}

std::string ErroreZip(zip_file_t* entrata)
{
    return TestoErroreZip(zip_file_get_error(entrata));
}

// The relative path an entry name stands for, or "" when it would leave the
// target: an absolute name, a drive letter, a ".." part.
std::string NomeSicuro(const std::string& grezzo)
{
    std::string nome = grezzo;
    for (char& c : nome)
        if (c == '\\') c = '/';
    if (nome.empty() || nome.front() == '/' || (nome.size() >= 2 && nome[1] == ':'))
        return {};
    std::string risultato;
    std::size_t inizio = 0;
    while (inizio <= nome.size()) {
        const std::size_t fine = std::min(nome.find('/', inizio), nome.size());
        const std::string parte = nome.substr(inizio, fine - inizio);
        if (parte == "..") return {};
        if (!parte.empty() && parte != ".") {
            if (!risultato.empty()) risultato += '/';
            risultato += parte;
        }
        inizio = fine + 1;
    }
    if (!risultato.empty() && nome.back() == '/') risultato += '/';
    return risultato;
}

bool EntrataCollegamento(zip_t* archivio, zip_uint64_t indice)
{
    zip_uint8_t sistema = 0;
    zip_uint32_t attributi = 0;
    if (zip_file_get_external_attributes(archivio, indice, 0, &sistema, &attributi) != 0)
        return false;
    return sistema == ZIP_OPSYS_UNIX && ((attributi >> 16) & S_IFMT) == S_IFLNK;
}

// The entry's name as stored, its relative path and its directory record with
// the declared size. False, with the reason, for a path that would leave the
// target or a record that cannot be read.
bool LeggiVoce(zip_t* archivio, zip_uint64_t indice, std::string& originale, std::string& nome, zip_stat_t& stato,
               std::string& errore)
{
    const char* grezzo = zip_get_name(archivio, indice, ZIP_FL_ENC_GUESS);
    originale = grezzo ? grezzo : "";
    nome = NomeSicuro(originale);
    if (nome.empty()) {
        errore = "Il backup contiene un percorso non valido: \"" + originale + "\".";
        return false;
    }
    zip_stat_init(&stato);
    if (zip_stat_index(archivio, indice, 0, &stato) != 0 || !(stato.valid & ZIP_STAT_SIZE)) {
        errore = "\"" + originale + "\": " + ErroreZip(archivio);
        return false;
    }
    return true;
}

// The entry's relative path below the archive's "Shared/" folder, or none.
std::optional<std::string> NellaCondivisa(const std::string& nome)
{
    const std::string condivisa = std::string(CondivisaNelBackup) + "/";
    if (nome.size() < condivisa.size() || !StessoTesto(nome.substr(0, condivisa.size()), condivisa)) return {};
    return nome.substr(condivisa.size());
}

// Where a restore writes: the folder of the new tree and, when the archive's
// "Shared/" goes elsewhere, the folder of that one's new tree.
struct Destinazioni {
    std::string radice;
    std::string condivisa;

    fs::path Di(const std::string& nome) const
    {
        if (!condivisa.empty())
            if (const auto resto = NellaCondivisa(nome)) return fs::path(condivisa) / *resto;
        return fs::path(radice) / nome;
    }
};

// Reads every entry whole; with a target folder, writes each file there (synced).
bool LeggiEntrate(zip_t* archivio, const Destinazioni& destinazioni, const std::string& dati, std::string& errore)
{
    const std::string& destinazione = destinazioni.radice;
    const zip_int64_t quante = zip_get_num_entries(archivio, 0);
    std::vector<char> buffer(1 << 16);
    for (zip_int64_t i = 0; i < quante; ++i) {
        std::string originale, nome;
        zip_stat_t stato;
        if (!LeggiVoce(archivio, zip_uint64_t(i), originale, nome, stato, errore)) return false;
        if (DellaDitta(nome, dati) || DelleRegistrazioni(nome, dati)) continue;
        if (EntrataCollegamento(archivio, zip_uint64_t(i))) {
            errore = "Il backup contiene un collegamento simbolico: \"" + originale + "\".";
            return false;
        }
        const fs::path percorso = destinazione.empty() ? fs::path() : destinazioni.Di(nome);
        std::error_code ec;
        if (nome.back() == '/') {
            if (!destinazione.empty() && !fs::create_directories(percorso, ec) && ec) {
                errore = "Impossibile creare la cartella \"" + percorso.string() + "\": " + rtl::SystemErrorText(ec.value());
                return false;
            }
            continue;
        }
        zip_file_t* entrata = zip_fopen_index(archivio, zip_uint64_t(i), 0);
        if (!entrata) {
            errore = "\"" + originale + "\": " + ErroreZip(archivio);
            return false;
        }
        int fd = -1;
        if (!destinazione.empty()) {
            fs::create_directories(percorso.parent_path(), ec);
            fd = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) {
                errore = "Impossibile creare \"" + percorso.string() + "\": " + rtl::SystemErrorText(errno);
                zip_fclose(entrata);
                return false;
            }
        }
        zip_uint64_t letti = 0;
        bool riuscito = true;
        for (;;) {
            const zip_int64_t n = zip_fread(entrata, buffer.data(), buffer.size());
            if (n < 0) {
                errore = "\"" + originale + "\": " + ErroreZip(entrata);
                riuscito = false;
                break;
            }
            if (n == 0) break;
            // Nothing beyond the declared size is written: a crafted entry could
            // otherwise fill the disk.
            if (zip_uint64_t(n) > stato.size - letti) {
                errore = "\"" + originale + "\": il contenuto supera la dimensione dichiarata nel backup.";
                riuscito = false;
                break;
            }
            letti += zip_uint64_t(n);
            for (zip_int64_t scritti = 0; fd >= 0 && scritti < n;) {
                const ssize_t w = ::write(fd, buffer.data() + scritti, std::size_t(n - scritti));
                if (w < 0) {
                    if (errno == EINTR) continue;
                    errore = "Impossibile scrivere \"" + percorso.string() + "\": " + rtl::SystemErrorText(errno);
                    riuscito = false;
                    break;
                }
                scritti += w;
            }
            if (!riuscito) break;
        }
        zip_fclose(entrata);
        if (riuscito && letti != stato.size) {
            errore = "\"" + originale + "\": il file è incompleto.";
            riuscito = false;
        }
        if (fd >= 0) {
            if (riuscito && ::fsync(fd) != 0) {
                errore = "Impossibile scrivere \"" + percorso.string() + "\": " + rtl::SystemErrorText(errno);
                riuscito = false;
            }
            ::close(fd);
            if (riuscito && (stato.valid & ZIP_STAT_MTIME)) {
                const timespec tempi[2] = {{stato.mtime, 0}, {stato.mtime, 0}};
                ::utimensat(AT_FDCWD, percorso.c_str(), tempi, 0);
            }
        }
        if (!riuscito) return false;
    }
    return true;
}

// Opens an archive that holds at least one file: an empty archive, or one of
// folders only, would restore an empty tree.
zip_t* ApriArchivio(const std::string& archivio, std::string& errore)
{
    int codice = 0;
    zip_t* z = zip_open(archivio.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &codice);
    if (!z) {
        errore = "Il file \"" + archivio + "\" non è un backup valido: " + ErroreZip(codice) + ".";
        return nullptr;
    }
    const zip_int64_t quante = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < quante; ++i) {
        const char* nome = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        if (nome && *nome && nome[std::strlen(nome) - 1] != '/') return z;
    }
    zip_discard(z);
    errore = "Il file \"" + archivio + "\" non è un backup valido: non contiene alcun file.";
    return nullptr;
}

// The index of the entry at the relative path (compared without case, "\"
// read as "/"), or -1.
zip_int64_t CercaVoce(zip_t* archivio, const std::string& relativo)
{
    const std::string cercato = Normalizza(relativo);
    const zip_int64_t quante = zip_get_num_entries(archivio, 0);
    for (zip_int64_t i = 0; i < quante; ++i) {
        const char* nome = zip_get_name(archivio, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        if (StessoTesto(nome ? NomeSicuro(nome) : std::string(), cercato)) return i;
    }
    return -1;
}

// The entries of an open archive as ElencaArchivio lists them.
bool ElencaVoci(zip_t* archivio, const std::string& dati, std::vector<VoceArchivio>& voci, std::string& errore)
{
    voci.clear();
    const zip_int64_t quante = zip_get_num_entries(archivio, 0);
    for (zip_int64_t i = 0; i < quante; ++i) {
        std::string originale, nome;
        zip_stat_t stato;
        if (!LeggiVoce(archivio, zip_uint64_t(i), originale, nome, stato, errore)) return false;
        if (!DellaDitta(nome, dati) && !DelleRegistrazioni(nome, dati)) voci.push_back({nome, stato.size});
    }
    return true;
}

// The name of a run's own folder as the program makes it: ".<name>" followed
// by the run's suffix and the process number, and for a snapshot a sequence
// number ("-<n>").
bool NomeDiUnaCorsa(const std::string& nome)
{
    const auto cifre = [](const std::string& testo) {
        return !testo.empty() && testo.find_first_not_of("0123456789") == std::string::npos;
    };
    if (nome.size() < 2 || nome.front() != '.') return false;
    const std::string parziale = SuffissoParziale;
    if (nome.size() > parziale.size() && nome.compare(nome.size() - parziale.size(), parziale.size(), parziale) == 0) {
        const std::string resto = nome.substr(0, nome.size() - parziale.size());
        const std::size_t punto = resto.rfind('.');
        return punto != std::string::npos && punto > 1 && cifre(resto.substr(punto + 1));
    }
    if (os::LeggiNomeCartellaRipristino(nome)) return true;
    const std::string istantanea = SuffissoIstantanea;
    const std::size_t dove = nome.rfind(istantanea);
    if (dove == std::string::npos || dove < 2) return false;
    const std::string coda = nome.substr(dove + istantanea.size());
    const std::size_t trattino = coda.find('-');
    return trattino != std::string::npos && cifre(coda.substr(0, trattino)) && cifre(coda.substr(trattino + 1));
}

// The folder that a restore's own folder (CartellaTemporaneaRipristino) was
// made for; empty for any other name.
fs::path CartellaDelRipristino(const fs::path& lavoro)
{
    const auto nome = os::LeggiNomeCartellaRipristino(lavoro.filename().string());
    return nome ? lavoro.parent_path() / nome->cartella : fs::path();
}

// A run's own folder for what it writes before it is done: made new (never
// one that exists) and locked while the run lives, so that a cleanup leaves it
// alone; removed with what it holds when the run ends.
class CartellaDiLavoro {
public:
    CartellaDiLavoro() = default;
    CartellaDiLavoro(const CartellaDiLavoro&) = delete;
    CartellaDiLavoro& operator=(const CartellaDiLavoro&) = delete;
    ~CartellaDiLavoro()
    {
        std::error_code ec;
        if (!percorso_.empty()) fs::remove_all(percorso_, ec);
        if (fd_ >= 0) ::close(fd_);
    }

    // A failure names what the run writes for the user (the archive, the
    // folder restored), never this folder, which the user does not know.
    bool Crea(const fs::path& percorso, const std::string& destinazione, std::string& errore)
    {
        const auto fallita = [&] {
            const int codice = errno;
            errore = "Impossibile scrivere \"" + destinazione + "\": " + rtl::FileErrorText(destinazione, codice) + ".";
            return false;
        };
        if (::mkdir(percorso.c_str(), 0700) != 0) return fallita();
        percorso_ = percorso;
        fd_ = ::open(percorso.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) return fallita();
        return true;
    }
    const fs::path& Percorso() const { return percorso_; }
    // What the folder holds outlives the run (its lock does not).
    void Conserva() { percorso_.clear(); }

private:
    fs::path percorso_;
    int fd_ = -1;
};

// Every company of the old tree that had a lock file gets, in the new tree, a
// lock file holding a new identity (created with its folder when the archive
// brings none), and so does the shared data folder that holds them: a program
// that knew the old folder finds it replaced.
bool RinnovaIdentita(const fs::path& vecchia, const fs::path& nuova, const std::string& dati, std::string& errore)
{
    std::error_code ec;
    if (dati.empty() || !fs::is_directory(vecchia / dati, ec)) return true;
    std::random_device casuale;
    const auto rinnova = [&](const fs::path& cartella) {
        const fs::path vecchio = vecchia / dati / cartella / FileBlocco;
        if (fs::is_symlink(vecchio, ec) || !fs::is_regular_file(vecchio, ec)) return true;
        const fs::path blocco = nuova / dati / cartella / FileBlocco;
        fs::create_directories(blocco.parent_path(), ec);
        char identita[33] = {};
        for (int i = 0; i < 4; ++i)
            std::snprintf(identita + 8 * i, 9, "%08x", unsigned(casuale()));
        const int fd = ::open(blocco.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
        const bool scritto = fd >= 0 && ::write(fd, identita, 32) == 32;
        if (fd >= 0) ::close(fd);
        if (!scritto) errore = "Impossibile scrivere \"" + blocco.string() + "\": " + rtl::SystemErrorText(errno);
        return scritto;
    };
    if (!rinnova({})) return false;
    for (const auto& ditta : fs::directory_iterator(vecchia / dati, ec)) {
        if (ditta.is_symlink(ec) || !ditta.is_directory(ec)) continue;
        if (!rinnova(ditta.path().filename())) return false;
    }
    if (ec) {
        errore = "Impossibile leggere \"" + (vecchia / dati).string() + "\": " + rtl::SystemErrorText(ec.value());
        return false;
    }
    return true;
}

// The files of the old tree that the predicate picks (by relative path),
// linked (else copied) into the new one in the place of anything the archive
// brought there: a link keeps the file itself, and the lock its program holds
// on it.
template <class Scelta>
bool Porta(const fs::path& vecchia, const fs::path& nuova, Scelta scelta, std::string& errore)
{
    std::error_code ec;
    if (!fs::is_directory(vecchia, ec)) return true;
    for (auto it = fs::recursive_directory_iterator(vecchia, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink(ec)) {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file(ec)) continue;
        const std::string relativo = fs::relative(it->path(), vecchia, ec).generic_string();
        if (!scelta(relativo)) continue;
        const fs::path destinazione = nuova / relativo;
        fs::remove(destinazione, ec);
        fs::create_directories(destinazione.parent_path(), ec);
        if (::link(it->path().c_str(), destinazione.c_str()) != 0 &&
            !fs::copy_file(it->path(), destinazione, ec)) {
            errore = "Impossibile conservare \"" + it->path().string() + "\": " + rtl::SystemErrorText(ec.value());
            return false;
        }
    }
    if (ec) {
        errore = "Impossibile leggere \"" + vecchia.string() + "\": " + rtl::SystemErrorText(ec.value());
        return false;
    }
    return true;
}

// The preserved files (the user's archives, which a restore never replaces)
// and what the restore does not bring but keeps: the records of the programs
// at work and the folders below portate (relative, "/" at the end).
bool PortaPreservati(const fs::path& vecchia, const fs::path& nuova, const std::vector<std::string>& preservati,
                     const std::vector<std::string>& portate, const std::string& dati, std::string& errore)
{
    return Porta(vecchia, nuova,
                 [&](const std::string& relativo) {
                     if (DelleRegistrazioni(relativo, dati)) return true;
                     for (const std::string& cartella : portate)
                         if (relativo.rfind(cartella, 0) == 0) return true;
                     return !preservati.empty() && Esclusa(relativo, preservati);
                 },
                 errore);
}

// Gives the new tree's folders, and the files this restore wrote there (not
// those of the old tree linked in), the rights and group of the old tree: of
// its top folder, and below each of the relative folders in sotto (the shared
// data folder, which has rights of its own) of that folder.
bool DaiDiritti(const fs::path& vecchia, const fs::path& nuova, const std::vector<std::string>& sotto,
                std::string& errore)
{
    const rtl::FolderRights cima = rtl::RightsGivenBy(vecchia.string());
    std::vector<std::pair<std::string, rtl::FolderRights>> proprie;
    for (const std::string& relativa : sotto)
        if (!relativa.empty()) {
            struct stat stato {};
            const fs::path propria = vecchia / relativa;
            proprie.emplace_back(relativa, ::stat(propria.c_str(), &stato) == 0 && S_ISDIR(stato.st_mode)
                                               ? rtl::RightsGivenBy(propria.string())
                                               : cima);
        }
    const auto diritti = [&](const std::string& relativo) {
        const std::pair<std::string, rtl::FolderRights>* scelta = nullptr;
        for (const auto& propria : proprie)
            if ((relativo + "/").rfind(propria.first, 0) == 0 && (!scelta || propria.first.size() > scelta->first.size()))
                scelta = &propria;
        return scelta ? scelta->second : cima;
    };
    const auto applica = [&](const fs::path& percorso, const std::string& relativo) {
        const int fd = ::open(percorso.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat stato {};
        const bool propria = fd >= 0 && ::fstat(fd, &stato) == 0 && stato.st_uid == ::geteuid() &&
                             (S_ISDIR(stato.st_mode) || (S_ISREG(stato.st_mode) && stato.st_nlink == 1));
        if (propria)
            errore = rtl::GiveRights(fd, (vecchia / relativo).lexically_normal().string(), diritti(relativo));
        if (fd >= 0) ::close(fd);
        return errore.empty();
    };
    if (!applica(nuova, "")) return false;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(nuova, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!applica(it->path(), it->path().lexically_relative(nuova).generic_string())) return false;
    if (ec) {
        errore = "Impossibile leggere \"" + nuova.string() + "\": " + rtl::SystemErrorText(ec.value());
        return false;
    }
    return true;
}

// The record folders of the programs at work that a restore of the folder
// carries over, as DelleRegistrazioni names them.
std::vector<fs::path> CartelleDiRegistrazione(const fs::path& cartella, const std::string& dati)
{
    std::vector<fs::path> cartelle{cartella / rtl::RecordFolderName,
                                   cartella / CondivisaNelBackup / rtl::RecordFolderName};
    std::string base = Normalizza(dati);
    if (!base.empty() && base.back() == '/') base.pop_back();
    if (!fs::path(base).parent_path().empty())
        cartelle.push_back(cartella / fs::path(base).parent_path() / rtl::RecordFolderName);
    return cartelle;
}


// Every record in the folders is this user's, or one this user may read, so
// that the restore can carry it over (linked, else copied).
bool RegistrazioniLeggibili(const std::vector<fs::path>& cartelle, std::string& errore)
{
    for (const fs::path& cartella : cartelle) {
        std::error_code ec;
        for (const auto& voce : fs::directory_iterator(cartella, ec)) {
            struct stat stato {};
            if (::lstat(voce.path().c_str(), &stato) != 0 || !S_ISREG(stato.st_mode) || stato.st_uid == ::geteuid() ||
                ::faccessat(AT_FDCWD, voce.path().c_str(), R_OK, AT_EACCESS) == 0)
                continue;
            errore = "Impossibile conservare \"" + voce.path().string() +
                     "\", che registra i salvataggi in corso di un programma dell'utente \"" +
                     rtl::UserName(stato.st_uid) + "\": " + rtl::SystemErrorText(errno) +
                     ". Il backup potrà essere ripristinato quando quell'utente avrà chiuso e riavviato Pennaverde.";
            return false;
        }
    }
    return true;
}

// The folders below the top one of a restored tree whose rights are their own
// (DaiDiritti's sotto): the one that holds the companies' folder and, when
// the shared data lies elsewhere, the tree's own "Shared".
std::vector<std::string> ConDirittiPropri(const std::string& dati, bool altrove)
{
    std::vector<std::string> proprie;
    if (const fs::path base = fs::path(Normalizza(dati)).parent_path().parent_path(); !base.empty())
        proprie.push_back(base.generic_string() + "/");
    if (altrove) proprie.push_back(std::string(CondivisaNelBackup) + "/");
    return proprie;
}

bool NelGruppo(gid_t gruppo)
{
    if (gruppo == ::getegid()) return true;
    std::vector<gid_t> gruppi(std::size_t(std::max(::getgroups(0, nullptr), 0)));
    const int n = ::getgroups(int(gruppi.size()), gruppi.data());
    return n > 0 && std::find(gruppi.begin(), gruppi.begin() + n, gruppo) != gruppi.begin() + n;
}

// The restore gives what it writes in the folder the folder's group (and its
// set-group-ID): only a member of the group, or the administrator, can.
bool GruppoConservabile(const fs::path& cartella, std::string& errore)
{
    struct stat stato {};
    if (::geteuid() == 0 || ::stat(cartella.c_str(), &stato) != 0 || !S_ISDIR(stato.st_mode) ||
        NelGruppo(stato.st_gid))
        return true;
    const std::string gruppo = rtl::GroupName(stato.st_gid);
    errore = "L'utente \"" + rtl::UserName(::geteuid()) + "\" non fa parte del gruppo \"" + gruppo +
             "\" della cartella \"" + cartella.string() + "\": il ripristino non potrebbe dare alle cartelle e ai "
             "file il gruppo della cartella" + ((stato.st_mode & S_ISGID) ? " né il suo set-group-ID" : "") +
             ", e gli altri utenti del gruppo non potrebbero più lavorarci. Il backup può essere ripristinato da un "
             "utente del gruppo \"" + gruppo + "\".";
    return false;
}

} // namespace

bool CartellaDiGiornale(const std::string& nome)
{
    const std::string scartato = std::string(CartellaGiornale) + "-scartato-";
    return StessoTesto(nome, CartellaGiornale) ||
           (nome.size() > scartato.size() && StessoTesto(nome.substr(0, scartato.size()), scartato) &&
            nome.find_first_not_of("0123456789", scartato.size()) == std::string::npos);
}

bool DellaDitta(const std::string& relativo, const std::string& dati)
{
    std::string base = Normalizza(dati);
    if (!base.empty() && base.back() != '/') base += '/';
    if (base.empty() || relativo.size() <= base.size() || !StessoTesto(relativo.substr(0, base.size()), base))
        return false;
    // "<company>/<name>" and what lies below it.
    const std::string resto = relativo.substr(base.size());
    const std::size_t barra = resto.find('/');
    if (barra == std::string::npos || barra == 0) return false;
    const std::size_t fine = std::min(resto.find('/', barra + 1), resto.size());
    const std::string nome = resto.substr(barra + 1, fine - barra - 1);
    return CartellaDiGiornale(nome) || (nome == FileBlocco && fine == resto.size());
}

bool DelleRegistrazioni(const std::string& relativo, const std::string& dati)
{
    const std::string registri = std::string(rtl::RecordFolderName) + "/";
    std::string base = Normalizza(dati);
    if (!base.empty() && base.back() == '/') base.pop_back();
    base = fs::path(base).parent_path().generic_string();
    if (!base.empty()) base += '/';
    for (const std::string& inizio : {std::string(), base, std::string(CondivisaNelBackup) + "/"})
        if (relativo.size() >= inizio.size() + registri.size() &&
            StessoTesto(relativo.substr(0, inizio.size()), inizio) &&
            relativo.compare(inizio.size(), registri.size(), registri) == 0)
            return true;
    return false;
}

bool RegistrazioniConservabili(const std::string& radice, const std::string& dati, const std::string& condivisa,
                               std::string& errore)
{
    return RegistrazioniLeggibili(CartelleDiRegistrazione(fs::absolute(SenzaBarraFinale(radice)), dati), errore) &&
           (condivisa.empty() ||
            RegistrazioniLeggibili(CartelleDiRegistrazione(fs::absolute(SenzaBarraFinale(condivisa)), "Data/"), errore));
}

bool RipristinoPossibile(const std::string& radice, const std::string& dati, const std::string& condivisa,
                         std::string& errore)
{
    if (!RegistrazioniConservabili(radice, dati, condivisa, errore)) return false;
    const fs::path cartella = fs::absolute(SenzaBarraFinale(radice));
    const fs::path altrove = condivisa.empty() ? fs::path() : fs::absolute(SenzaBarraFinale(condivisa));
    // The folders the restore swaps, and the data folders they hold: none
    // may be a mount point.
    std::vector<fs::path> sostituite{cartella};
    if (const std::string base = Normalizza(dati); !base.empty()) {
        sostituite.push_back(cartella / base);
        sostituite.push_back((cartella / base).parent_path().parent_path());
    }
    if (!altrove.empty()) {
        sostituite.push_back(altrove);
        sostituite.push_back(altrove / "Data");
    }
    for (const fs::path& s : sostituite)
        if (!CartellaSostituibile(fs::path(SenzaBarraFinale(s.lexically_normal().string())), errore)) return false;
    // The folders whose group the restore gives.
    std::vector<fs::path> conGruppo{cartella};
    for (const std::string& propria : ConDirittiPropri(dati, !altrove.empty()))
        conGruppo.push_back(cartella / propria);
    if (!altrove.empty()) conGruppo.push_back(altrove);
    return std::all_of(conGruppo.begin(), conGruppo.end(),
                       [&](const fs::path& c) { return GruppoConservabile(c, errore); });
}

std::set<fs::path> TemporaneiDiSalvataggio()
{
    std::set<fs::path> temporanei;
    for (const std::string& t : rtl::AtomicSaveTemporaries()) {
        std::error_code ec;
        const fs::path percorso(t);
        temporanei.insert(fs::weakly_canonical(percorso.parent_path(), ec) / percorso.filename());
    }
    return temporanei;
}

bool CorrispondeMaschera(const std::string& nome, const std::string& maschera)
{
    std::size_t n = 0, m = 0, stellaM = std::string::npos, stellaN = 0;
    const auto uguali = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    while (n < nome.size()) {
        if (m < maschera.size() && (maschera[m] == '?' || uguali(maschera[m], nome[n]))) {
            ++n;
            ++m;
        } else if (m < maschera.size() && maschera[m] == '*') {
            stellaM = m++;
            stellaN = n;
        } else if (stellaM != std::string::npos) {
            m = stellaM + 1;
            n = ++stellaN;
        } else {
            return false;
        }
    }
    while (m < maschera.size() && maschera[m] == '*')
        ++m;
    return m == maschera.size();
}

bool ComprimiCartella(const std::string& radice, const std::vector<std::string>& inclusioni,
                      const std::vector<std::string>& esclusioni, const std::string& archivio,
                      const std::string& commento, const std::string& dati, std::string& errore)
{
    const fs::path base = SenzaBarraFinale(radice);
    std::error_code ec;
    if (!fs::is_directory(base, ec)) {
        errore = "La cartella \"" + base.string() + "\" non esiste.";
        return false;
    }
    const fs::path percorsoArchivio = fs::absolute(archivio, ec).lexically_normal();
    CartellaDiLavoro lavoro;
    if (!lavoro.Crea(CartellaTemporaneaArchivio(archivio), archivio, errore)) return false;
    const std::set<fs::path> temporanei = TemporaneiDiSalvataggio();
    std::error_code ecReale;
    const fs::path reale = fs::weakly_canonical(base, ecReale);
    const fs::path scritto = lavoro.Percorso() / percorsoArchivio.filename();
    int codice = 0;
    zip_t* z = zip_open(scritto.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &codice);
    if (!z) {
        errore = "Impossibile creare \"" + archivio + "\": " + ErroreZip(codice) + ".";
        return false;
    }
    bool riuscito = true;
    for (auto it = fs::recursive_directory_iterator(base, ec); riuscito && !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink(ec)) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string relativo = fs::relative(it->path(), base, ec).generic_string();
        // The run's own folder holds what it writes: never data to pack.
        if (it->is_directory(ec) &&
            (DellaDitta(relativo + "/", dati) || DelleRegistrazioni(relativo + "/", dati) ||
             fs::absolute(it->path(), ec).lexically_normal() == lavoro.Percorso())) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory(ec)) {
            if (Inclusa(relativo + "/", inclusioni) && zip_dir_add(z, relativo.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
                errore = ErroreZip(z);
                riuscito = false;
            }
            continue;
        }
        if (!it->is_regular_file(ec) || !Inclusa(relativo, inclusioni) || Esclusa(relativo, esclusioni) ||
            DellaDitta(relativo, dati) ||
            temporanei.count(reale / relativo) ||
            fs::absolute(it->path(), ec).lexically_normal() == percorsoArchivio)
            continue;
        zip_source_t* sorgente = zip_source_file(z, it->path().c_str(), 0, 0);
        if (!sorgente || zip_file_add(z, relativo.c_str(), sorgente, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (sorgente) zip_source_free(sorgente);
            errore = "\"" + relativo + "\": " + ErroreZip(z);
            riuscito = false;
        }
    }
    if (riuscito && ec) {
        errore = "Impossibile leggere \"" + base.string() + "\": " + rtl::SystemErrorText(ec.value());
        riuscito = false;
    }
    if (riuscito && zip_set_archive_comment(z, commento.c_str(), zip_uint16_t(commento.size())) != 0) {
        errore = ErroreZip(z);
        riuscito = false;
    }
    if (riuscito && zip_close(z) != 0) {
        errore = "Impossibile scrivere \"" + archivio + "\": " + ErroreZip(z);
        riuscito = false;
    }
    if (!riuscito) {
        zip_discard(z);
        return false;
    }
    // With nothing to pack the zip library writes no archive at all.
    if (!fs::exists(scritto, ec)) {
        errore = "Nessun file da salvare: l'archivio \"" + archivio + "\" non è stato scritto.";
        return false;
    }
    if (::rename(scritto.c_str(), percorsoArchivio.c_str()) != 0) {
        errore = "Impossibile scrivere \"" + archivio + "\": " + rtl::SystemErrorText(errno);
        return false;
    }
    SincronizzaCartella(percorsoArchivio.parent_path());
    return true;
}

bool VerificaArchivio(const std::string& archivio, std::string& errore)
{
    zip_t* z = ApriArchivio(archivio, errore);
    if (!z) return false;
    const bool riuscito = LeggiEntrate(z, {}, "", errore);
    zip_discard(z);
    return riuscito;
}

bool ArchivioContieneFile(const std::string& archivio, const std::string& relativo, std::string& errore)
{
    zip_t* z = ApriArchivio(archivio, errore);
    if (!z) return false;
    const bool trovato = CercaVoce(z, relativo) >= 0;
    zip_discard(z);
    return trovato;
}

bool LeggiFileArchivio(const std::string& archivio, const std::string& relativo, std::size_t massimo,
                       std::string& contenuto, std::string& errore)
{
    contenuto.clear();
    zip_t* z = ApriArchivio(archivio, errore);
    if (!z) return false;
    const zip_int64_t indice = CercaVoce(z, relativo);
    zip_stat_t stato;
    zip_stat_init(&stato);
    bool riuscito = false;
    if (indice < 0) {
        errore = "Il backup \"" + archivio + "\" non contiene \"" + relativo + "\".";
    } else if (zip_stat_index(z, zip_uint64_t(indice), 0, &stato) != 0 || !(stato.valid & ZIP_STAT_SIZE) ||
               stato.size > massimo) {
        errore = "\"" + relativo + "\" del backup \"" + archivio + "\" non può essere letto.";
    } else if (zip_file_t* entrata = zip_fopen_index(z, zip_uint64_t(indice), 0)) {
        contenuto.resize(std::size_t(stato.size));
        const zip_int64_t letti = zip_fread(entrata, contenuto.data(), stato.size);
        char oltre = 0;
        riuscito = letti == zip_int64_t(stato.size) && zip_fread(entrata, &oltre, 1) == 0;
        if (!riuscito) errore = "\"" + relativo + "\": " + ErroreZip(entrata) + ".";
        zip_fclose(entrata);
    } else {
        errore = "\"" + relativo + "\": " + ErroreZip(z) + ".";
    }
    zip_discard(z);
    if (!riuscito) contenuto.clear();
    return riuscito;
}

bool ElencaArchivio(const std::string& archivio, const std::string& dati, std::vector<VoceArchivio>& voci,
                    std::string& errore)
{
    zip_t* z = ApriArchivio(archivio, errore);
    if (!z) return false;
    const bool riuscito = ElencaVoci(z, dati, voci, errore);
    zip_discard(z);
    return riuscito;
}

std::uint64_t SpazioOccupato(const std::vector<VoceArchivio>& voci)
{
    const std::uint64_t massimo = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t totale = 0;
    for (const VoceArchivio& voce : voci) {
        if (voce.nome.back() == '/') continue;
        const std::uint64_t blocchi = voce.dimensione / BloccoDisco + 1;
        const std::uint64_t byte = blocchi > massimo / BloccoDisco ? massimo : blocchi * BloccoDisco;
        totale = byte > massimo - totale ? massimo : totale + byte;
    }
    return totale;
}

bool SpazioDisponibile(const std::string& cartella, std::uint64_t richiesti, std::string& errore)
{
    std::error_code ec;
    const fs::space_info spazio = fs::space(cartella, ec);
    if (ec) {
        errore = "Impossibile conoscere lo spazio libero in \"" + cartella + "\": " + rtl::SystemErrorText(ec.value());
        return false;
    }
    if (richiesti <= spazio.available) return true;
    // Tenths of a megabyte, what is needed rounded up and what is free rounded
    // down: the two figures differ as the two sizes do.
    const auto mb = [](std::uint64_t byte, bool perEccesso) {
        const unsigned __int128 decimi = (static_cast<unsigned __int128>(byte) * 10 + (perEccesso ? (1 << 20) - 1 : 0)) >> 20;
        return std::to_string(std::uint64_t(decimi / 10)) + "," + std::to_string(unsigned(decimi % 10));
    };
    errore = "Spazio su disco insufficiente in \"" + cartella + "\": servono " + mb(richiesti, true) +
             " MB, ne sono liberi " + mb(spazio.available, false) + ".";
    return false;
}

bool RipristinaCartella(const std::string& archivio, const std::string& radice,
                        const std::vector<std::string>& preservati, const std::string& dati, std::string& errore,
                        const std::string& condivisa)
{
    const fs::path cartella = fs::absolute(SenzaBarraFinale(radice));
    const fs::path genitore = cartella.parent_path();
    const fs::path altrove = condivisa.empty() ? fs::path() : fs::absolute(SenzaBarraFinale(condivisa));
    std::error_code ec;

    zip_t* z = ApriArchivio(archivio, errore);
    if (!z) return false;
    // The declared sizes must fit before anything is written, each part
    // where it goes.
    std::vector<VoceArchivio> voci, condivise;
    CartellaDiLavoro lavoro, lavoroCondivisa;
    bool riuscito = ElencaVoci(z, dati, voci, errore);
    if (riuscito && !altrove.empty()) {
        for (auto voce = voci.begin(); voce != voci.end();) {
            if (NellaCondivisa(voce->nome)) {
                condivise.push_back(*voce);
                voce = voci.erase(voce);
            } else {
                ++voce;
            }
        }
    }
    riuscito = riuscito && RipristinoPossibile(radice, dati, condivisa, errore) &&
               SpazioDisponibile(genitore.string(), SpazioOccupato(voci), errore) &&
               (altrove.empty() ||
                SpazioDisponibile(altrove.parent_path().string(), SpazioOccupato(condivise), errore)) &&
               lavoro.Crea(CartellaTemporaneaRipristino(radice), radice, errore) &&
               (altrove.empty() ||
                lavoroCondivisa.Crea(CartellaTemporaneaRipristino(altrove.string()), altrove.string(), errore));
    if (!riuscito) {
        zip_discard(z);
        return false;
    }
    const fs::path nuova = AlberoRipristinato(lavoro.Percorso());
    const fs::path nuovaCondivisa = altrove.empty() ? fs::path() : AlberoRipristinato(lavoroCondivisa.Percorso());
    fs::create_directory(nuova, ec);
    if (!altrove.empty()) fs::create_directory(nuovaCondivisa, ec);
    riuscito = LeggiEntrate(z, {nuova.string(), nuovaCondivisa.string()}, dati, errore);
    zip_discard(z);
    // The folder's own "Shared" folder, which holds no data its user works on
    // when the shared data lies elsewhere, stays as it is, and so does the
    // shared data folder where it lies in the folder.
    std::vector<std::string> portate;
    if (!altrove.empty()) {
        portate.push_back(std::string(CondivisaNelBackup) + "/");
        const fs::path dentro = altrove.lexically_relative(cartella);
        if (!dentro.empty() && *dentro.begin() != "..") portate.push_back(dentro.generic_string() + "/");
    }
    if (riuscito) riuscito = PortaPreservati(cartella, nuova, preservati, portate, dati, errore);
    if (riuscito && !altrove.empty())
        riuscito = PortaPreservati(altrove, nuovaCondivisa, preservati, {}, "Data/", errore);
    if (riuscito)
        riuscito = altrove.empty() ? RinnovaIdentita(cartella, nuova, dati, errore)
                                   : RinnovaIdentita(altrove, nuovaCondivisa, "Data/", errore);
    // Every user who could work in the old trees can work in the new ones.
    if (riuscito) {
        riuscito = DaiDiritti(cartella, nuova, ConDirittiPropri(dati, !altrove.empty()), errore) &&
                   (altrove.empty() || DaiDiritti(altrove, nuovaCondivisa, {}, errore));
    }
    if (riuscito) {
        SincronizzaCartella(nuova);
        if (!altrove.empty()) SincronizzaCartella(nuovaCondivisa);
        riuscito = SostituisciCartella(lavoro.Percorso(), cartella, errore);
        // The old tree that could not go back in place stays where the
        // message says.
        if (!riuscito && fs::exists(AlberoPrecedente(lavoro.Percorso()), ec)) lavoro.Conserva();
    }
    if (riuscito && !altrove.empty()) {
        riuscito = SostituisciCartella(lavoroCondivisa.Percorso(), altrove, errore);
        if (!riuscito) {
            if (fs::exists(AlberoPrecedente(lavoroCondivisa.Percorso()), ec)) lavoroCondivisa.Conserva();
            // Neither folder restored: the user's goes back as it was.
            std::string annullamento;
            const bool rimessa = RimettiCartella(lavoro.Percorso(), cartella, annullamento);
            if (!rimessa) lavoro.Conserva();
            if (!errore.empty() && errore.back() != '.') errore += '.';
            errore = "I dati condivisi in \"" + altrove.string() + "\" non sono stati ripristinati: " + errore +
                     (rimessa ? " Anche la cartella \"" + cartella.string() + "\" è rimasta com'era."
                              : " " + annullamento);
        }
    }
    // The run's folders go: after the swap they hold the old trees, after a
    // failure the partial new ones.
    return riuscito;
}

std::string CartellaTemporaneaArchivio(const std::string& archivio)
{
    const fs::path percorso = fs::absolute(archivio).lexically_normal();
    return (percorso.parent_path() /
            ("." + percorso.filename().string() + "." + std::to_string(::getpid()) + SuffissoParziale))
        .string();
}

std::string CartellaTemporaneaRipristino(const std::string& radice)
{
    const fs::path cartella = fs::absolute(SenzaBarraFinale(radice)).lexically_normal();
    return (cartella.parent_path() / os::NomeCartellaRipristino(cartella.filename().string(), ::getpid())).string();
}

std::string CartellaTemporaneaIstantanea(const std::string& radice)
{
    static std::atomic<unsigned> progressivo{0};
    const fs::path cartella = fs::absolute(SenzaBarraFinale(radice)).lexically_normal();
    // Beside the folder, or in it when the user may not write beside it.
    const fs::path dove =
        ::access(cartella.parent_path().c_str(), W_OK | X_OK) == 0 ? cartella.parent_path() : cartella;
    return (dove / ("." + cartella.filename().string() + SuffissoIstantanea + std::to_string(::getpid()) + "-" +
                    std::to_string(++progressivo)))
        .string();
}

EsitoRimozione RimuoviCartellaTemporanea(const std::string& cartella)
{
    struct stat stato {};
    if (::lstat(cartella.c_str(), &stato) != 0)
        return errno == ENOENT ? EsitoRimozione::Rimossa : EsitoRimozione::Rimasta;
    // Only a folder of this user with the name the program gave it is a run's
    // own; anything else there is left alone.
    if (!S_ISDIR(stato.st_mode) || !NomeDiUnaCorsa(fs::path(SenzaBarraFinale(cartella)).filename().string()))
        return EsitoRimozione::Rimossa;
    if (stato.st_uid != ::geteuid()) return EsitoRimozione::DiAltroUtente;
    const int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return EsitoRimozione::Rimasta;
    // A run still at work holds its folder's lock. A restore killed between
    // the two moves of its swap left the old tree in its folder: back in
    // place first, never removed.
    const fs::path ripristinata = CartellaDelRipristino(SenzaBarraFinale(cartella));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 ||
        (!ripristinata.empty() && !RimettiAlberoPrecedente(SenzaBarraFinale(cartella), ripristinata))) {
        ::close(fd);
        return EsitoRimozione::Rimasta;
    }
    std::error_code ec;
    fs::remove_all(cartella, ec);
    ::close(fd);
    return ec ? EsitoRimozione::Rimasta : EsitoRimozione::Rimossa;
}

} // namespace services
