// Backup archives on libzip: packing by masks, checking, and the restore that
// extracts into a new folder and exchanges it with the old one
// (renameat2 RENAME_EXCHANGE), so a run killed at any point leaves either tree;
// the cleanup of what killed runs leave.
#include "services/ZipBuilder.h"

#include "platform/rtl/AtomicSave.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace services {

namespace fs = std::filesystem;

namespace {

const char* const SuffissoRipristino = ".ripristino-";
// A company's save-journal folder: what it holds only means something to the
// interrupted save of that folder, and names paths that a copy must not trust.
const char* const CartellaGiornale = ".salvataggio";
// The room a file takes at least on disk, whatever its size.
const std::uint64_t BloccoDisco = 4096;

bool StessoTesto(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// True when a part of the relative path ("/" between parts) is a save-journal folder.
bool NelGiornale(const std::string& relativo)
{
    std::size_t inizio = 0;
    while (inizio < relativo.size()) {
        const std::size_t fine = std::min(relativo.find('/', inizio), relativo.size());
        if (StessoTesto(relativo.substr(inizio, fine - inizio), CartellaGiornale)) return true;
        inizio = fine + 1;
    }
    return false;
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

std::string ErroreZip(int codice)
{
    zip_error_t errore;
    zip_error_init_with_code(&errore, codice);
    std::string testo = zip_error_strerror(&errore);
    zip_error_fini(&errore);
    return testo;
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
        errore = "\"" + originale + "\": " + zip_strerror(archivio);
        return false;
    }
    return true;
}

// Reads every entry whole; with a target folder, writes each file there (synced).
bool LeggiEntrate(zip_t* archivio, const std::string& destinazione, std::string& errore)
{
    const zip_int64_t quante = zip_get_num_entries(archivio, 0);
    std::vector<char> buffer(1 << 16);
    for (zip_int64_t i = 0; i < quante; ++i) {
        std::string originale, nome;
        zip_stat_t stato;
        if (!LeggiVoce(archivio, zip_uint64_t(i), originale, nome, stato, errore)) return false;
        if (NelGiornale(nome)) continue;
        if (EntrataCollegamento(archivio, zip_uint64_t(i))) {
            errore = "Il backup contiene un collegamento simbolico: \"" + originale + "\".";
            return false;
        }
        const fs::path percorso = destinazione.empty() ? fs::path() : fs::path(destinazione) / nome;
        std::error_code ec;
        if (nome.back() == '/') {
            if (!destinazione.empty() && !fs::create_directories(percorso, ec) && ec) {
                errore = "Impossibile creare la cartella \"" + percorso.string() + "\": " + ec.message();
                return false;
            }
            continue;
        }
        zip_file_t* entrata = zip_fopen_index(archivio, zip_uint64_t(i), 0);
        if (!entrata) {
            errore = "\"" + originale + "\": " + zip_strerror(archivio);
            return false;
        }
        int fd = -1;
        if (!destinazione.empty()) {
            fs::create_directories(percorso.parent_path(), ec);
            fd = ::open(percorso.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (fd < 0) {
                errore = "Impossibile creare \"" + percorso.string() + "\": " + std::strerror(errno);
                zip_fclose(entrata);
                return false;
            }
        }
        zip_uint64_t letti = 0;
        bool riuscito = true;
        for (;;) {
            const zip_int64_t n = zip_fread(entrata, buffer.data(), buffer.size());
            if (n < 0) {
                errore = "\"" + originale + "\": " + zip_file_strerror(entrata);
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
                    errore = "Impossibile scrivere \"" + percorso.string() + "\": " + std::strerror(errno);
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
                errore = "Impossibile scrivere \"" + percorso.string() + "\": " + std::strerror(errno);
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

// The hidden folders of restores of a folder begin so, beside it.
std::string PrefissoRipristino(const fs::path& cartella)
{
    return "." + cartella.filename().string() + SuffissoRipristino;
}

// The entries of an open archive as ElencaArchivio lists them.
bool ElencaVoci(zip_t* archivio, std::vector<VoceArchivio>& voci, std::string& errore)
{
    voci.clear();
    const zip_int64_t quante = zip_get_num_entries(archivio, 0);
    for (zip_int64_t i = 0; i < quante; ++i) {
        std::string originale, nome;
        zip_stat_t stato;
        if (!LeggiVoce(archivio, zip_uint64_t(i), originale, nome, stato, errore)) return false;
        if (!NelGiornale(nome)) voci.push_back({nome, stato.size});
    }
    return true;
}

// libzip writes an archive as "<name>.XXXXXX" beside it and renames it at the
// end; a run killed before that leaves the temporary file behind.
bool ArchivioTemporaneo(const std::string& nome, const std::string& archivio)
{
    const std::size_t n = archivio.size();
    if (nome.size() != n + 7 || nome.compare(0, n, archivio) != 0 || nome[n] != '.') return false;
    return std::all_of(nome.begin() + std::ptrdiff_t(n) + 1, nome.end(),
                       [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// A temporary copy of an archive that an exclusion mask names: never packed.
bool TemporaneoEscluso(const std::string& relativo, const std::vector<std::string>& esclusioni)
{
    const std::string nome = fs::path(relativo).filename().string();
    if (nome.size() < 8) return false;
    const std::string base = nome.substr(0, nome.size() - 7);
    return ArchivioTemporaneo(nome, base) && Esclusa(base, esclusioni);
}

// Removes what killed runs left beside the archive: the temporary files of
// archives with its extension, untouched for ten minutes (a run still writing
// one keeps touching it).
void RimuoviTemporaneiScaduti(const fs::path& archivio)
{
    std::error_code ec;
    const std::string estensione = "*" + archivio.extension().string();
    const auto limite = fs::file_time_type::clock::now() - std::chrono::minutes(10);
    const fs::path cartella = archivio.parent_path().empty() ? fs::path(".") : archivio.parent_path();
    for (const auto& voce : fs::directory_iterator(cartella, ec)) {
        const std::string nome = voce.path().filename().string();
        if (nome.size() < 8) continue;
        const std::string base = nome.substr(0, nome.size() - 7);
        if (ArchivioTemporaneo(nome, base) && CorrispondeMaschera(base, estensione) && voce.is_regular_file(ec) &&
            voce.last_write_time(ec) < limite)
            fs::remove(voce.path(), ec);
    }
}

void SincronizzaCartella(const fs::path& cartella)
{
    const int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The preserved files of the old tree, linked (else copied) into the new one
// where the archive brought none.
bool PortaPreservati(const fs::path& vecchia, const fs::path& nuova, const std::vector<std::string>& preservati,
                     std::string& errore)
{
    std::error_code ec;
    if (preservati.empty() || !fs::is_directory(vecchia, ec)) return true;
    for (auto it = fs::recursive_directory_iterator(vecchia, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        const std::string relativo = fs::relative(it->path(), vecchia, ec).generic_string();
        if (!Esclusa(relativo, preservati)) continue;
        // The user's archives are never replaced by what a restore brings.
        const fs::path destinazione = nuova / relativo;
        fs::remove(destinazione, ec);
        fs::create_directories(destinazione.parent_path(), ec);
        if (::link(it->path().c_str(), destinazione.c_str()) != 0 &&
            !fs::copy_file(it->path(), destinazione, ec)) {
            errore = "Impossibile conservare \"" + it->path().string() + "\": " + ec.message();
            return false;
        }
    }
    if (ec) {
        errore = "Impossibile leggere \"" + vecchia.string() + "\": " + ec.message();
        return false;
    }
    return true;
}

} // namespace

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
                      const std::string& commento, std::string& errore)
{
    const fs::path base = SenzaBarraFinale(radice);
    std::error_code ec;
    if (!fs::is_directory(base, ec)) {
        errore = "La cartella \"" + base.string() + "\" non esiste.";
        return false;
    }
    RimuoviTemporaneiScaduti(archivio);
    int codice = 0;
    zip_t* z = zip_open(archivio.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &codice);
    if (!z) {
        errore = "Impossibile creare \"" + archivio + "\": " + ErroreZip(codice) + ".";
        return false;
    }
    const fs::path percorsoArchivio = fs::absolute(archivio, ec).lexically_normal();
    bool riuscito = true;
    for (auto it = fs::recursive_directory_iterator(base, ec); riuscito && !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink(ec)) {
            it.disable_recursion_pending();
            continue;
        }
        const std::string relativo = fs::relative(it->path(), base, ec).generic_string();
        if (it->is_directory(ec) && NelGiornale(relativo)) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory(ec)) {
            if (Inclusa(relativo + "/", inclusioni) && zip_dir_add(z, relativo.c_str(), ZIP_FL_ENC_UTF_8) < 0) {
                errore = zip_strerror(z);
                riuscito = false;
            }
            continue;
        }
        if (!it->is_regular_file(ec) || !Inclusa(relativo, inclusioni) || Esclusa(relativo, esclusioni) ||
            TemporaneoEscluso(relativo, esclusioni) || rtl::IsAtomicSaveTemp(it->path().filename().string()) ||
            fs::absolute(it->path(), ec).lexically_normal() == percorsoArchivio)
            continue;
        zip_source_t* sorgente = zip_source_file(z, it->path().c_str(), 0, 0);
        if (!sorgente || zip_file_add(z, relativo.c_str(), sorgente, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
            if (sorgente) zip_source_free(sorgente);
            errore = "\"" + relativo + "\": " + zip_strerror(z);
            riuscito = false;
        }
    }
    if (riuscito && ec) {
        errore = "Impossibile leggere \"" + base.string() + "\": " + ec.message();
        riuscito = false;
    }
    if (riuscito && zip_set_archive_comment(z, commento.c_str(), zip_uint16_t(commento.size())) != 0) {
        errore = zip_strerror(z);
        riuscito = false;
    }
    if (riuscito && zip_close(z) != 0) {
        errore = "Impossibile scrivere \"" + archivio + "\": " + zip_strerror(z);
        riuscito = false;
    }
    if (!riuscito) zip_discard(z);
    return riuscito;
}

bool VerificaArchivio(const std::string& archivio, std::string& errore)
{
    zip_t* z = ApriArchivio(archivio, errore);
    if (!z) return false;
    const bool riuscito = LeggiEntrate(z, "", errore);
    zip_discard(z);
    return riuscito;
}

bool ArchivioContieneFile(const std::string& archivio, const std::string& relativo, std::string& errore)
{
    zip_t* z = ApriArchivio(archivio, errore);
    if (!z) return false;
    const std::string cercato = Normalizza(relativo);
    bool trovato = false;
    const zip_int64_t quante = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; !trovato && i < quante; ++i) {
        const char* nome = zip_get_name(z, zip_uint64_t(i), ZIP_FL_ENC_GUESS);
        trovato = StessoTesto(nome ? NomeSicuro(nome) : std::string(), cercato);
    }
    zip_discard(z);
    return trovato;
}

bool ElencaArchivio(const std::string& archivio, std::vector<VoceArchivio>& voci, std::string& errore)
{
    zip_t* z = ApriArchivio(archivio, errore);
    if (!z) return false;
    const bool riuscito = ElencaVoci(z, voci, errore);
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
        errore = "Impossibile conoscere lo spazio libero in \"" + cartella + "\": " + ec.message();
        return false;
    }
    if (richiesti <= spazio.available) return true;
    const auto mb = [](std::uint64_t byte) { return std::to_string((byte + (1 << 20) - 1) >> 20); };
    errore = "Spazio su disco insufficiente in \"" + cartella + "\": servono " + mb(richiesti) +
             " MB, ne sono liberi " + mb(spazio.available) + ".";
    return false;
}

bool RipristinaCartella(const std::string& archivio, const std::string& radice,
                        const std::vector<std::string>& preservati, std::string& errore)
{
    const fs::path cartella = fs::absolute(SenzaBarraFinale(radice));
    const fs::path genitore = cartella.parent_path();
    std::error_code ec;
    RimuoviRipristiniInterrotti(radice);

    zip_t* z = ApriArchivio(archivio, errore);
    if (!z) return false;
    // The declared sizes must fit before anything is written.
    std::vector<VoceArchivio> voci;
    if (!ElencaVoci(z, voci, errore) || !SpazioDisponibile(genitore.string(), SpazioOccupato(voci), errore)) {
        zip_discard(z);
        return false;
    }
    std::string modello = (genitore / (PrefissoRipristino(cartella) + "XXXXXX")).string();
    if (!::mkdtemp(modello.data())) {
        errore = "Impossibile creare la cartella di ripristino in \"" + genitore.string() + "\": " + std::strerror(errno);
        zip_discard(z);
        return false;
    }
    const fs::path nuova = modello;
    bool riuscito = LeggiEntrate(z, nuova.string(), errore);
    zip_discard(z);
    if (riuscito) riuscito = PortaPreservati(cartella, nuova, preservati, errore);
    if (riuscito) {
        struct stat vecchia {};
        ::chmod(nuova.c_str(), ::stat(cartella.c_str(), &vecchia) == 0 ? (vecchia.st_mode & 07777) : 0700);
        SincronizzaCartella(nuova);
        const bool esiste = fs::exists(cartella, ec);
        const int esito = esiste ? ::renameat2(AT_FDCWD, nuova.c_str(), AT_FDCWD, cartella.c_str(), RENAME_EXCHANGE)
                                 : ::rename(nuova.c_str(), cartella.c_str());
        if (esito != 0) {
            errore = "Impossibile sostituire \"" + cartella.string() + "\": " + std::strerror(errno);
            riuscito = false;
        } else {
            SincronizzaCartella(genitore);
        }
    }
    // After the exchange this is the old tree; after a failure the partial one.
    fs::remove_all(nuova, ec);
    return riuscito;
}

void RimuoviRipristiniInterrotti(const std::string& radice)
{
    // An unfinished extraction, or the old tree of a finished exchange.
    const fs::path cartella = fs::absolute(SenzaBarraFinale(radice));
    const std::string prefisso = PrefissoRipristino(cartella);
    std::error_code ec;
    for (const auto& voce : fs::directory_iterator(cartella.parent_path(), ec))
        if (voce.path().filename().string().rfind(prefisso, 0) == 0)
            fs::remove_all(voce.path(), ec);
}

void RimuoviTemporaneiArchivio(const std::string& archivio)
{
    const fs::path percorso = fs::absolute(archivio);
    const std::string nome = percorso.filename().string();
    std::error_code ec;
    for (const auto& voce : fs::directory_iterator(percorso.parent_path(), ec))
        if (ArchivioTemporaneo(voce.path().filename().string(), nome) && voce.is_regular_file(ec))
            fs::remove(voce.path(), ec);
}

} // namespace services

