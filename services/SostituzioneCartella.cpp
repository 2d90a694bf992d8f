// The restore's swap of the data folder, in one step or in two moves, and the
// old tree put back at a start after a kill between them. Plain renames only:
// a folder renamed onto a name replaces nothing but an empty folder there.
#include "services/SostituzioneCartella.h"

#include "platform/rtl/SystemErrorText.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace services {

namespace fs = std::filesystem;

namespace {

bool Esiste(const fs::path& percorso)
{
    struct stat stato {};
    return ::lstat(percorso.c_str(), &stato) == 0;
}

// Removes a folder that holds nothing but empty folders, from the bottom up
// and by rmdir alone, so that no file goes, not even one that another program
// writes meanwhile; false, leaving the rest, at anything else.
bool RimuoviCartelleVuote(const fs::path& cartella)
{
    struct stat stato {};
    if (::lstat(cartella.c_str(), &stato) != 0 || !S_ISDIR(stato.st_mode)) return false;
    std::error_code ec;
    for (auto it = fs::directory_iterator(cartella, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (!RimuoviCartelleVuote(it->path())) return false;
    return !ec && ::rmdir(cartella.c_str()) == 0;
}

} // namespace

void SincronizzaCartella(const fs::path& cartella)
{
    const int fd = ::open(cartella.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

fs::path AlberoRipristinato(const fs::path& lavoro)
{
    return lavoro / "ripristinato";
}

fs::path AlberoPrecedente(const fs::path& lavoro)
{
    return lavoro / "precedente";
}

bool SostituisciCartella(const fs::path& lavoro, const fs::path& cartella, std::string& errore)
{
    const fs::path nuova = AlberoRipristinato(lavoro);
    const fs::path precedente = AlberoPrecedente(lavoro);
    const fs::path genitore = cartella.parent_path();
    const auto fallita = [&](int codice, const std::string& seguito = "") {
        errore = "Impossibile sostituire \"" + cartella.string() + "\": " + rtl::SystemErrorText(codice) + seguito;
        return false;
    };
    if (!Esiste(cartella)) {
        if (errno != ENOENT || ::rename(nuova.c_str(), cartella.c_str()) != 0) return fallita(errno);
        SincronizzaCartella(genitore);
        return true;
    }
    if (::renameat2(AT_FDCWD, nuova.c_str(), AT_FDCWD, cartella.c_str(), RENAME_EXCHANGE) == 0) {
        SincronizzaCartella(genitore);
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) return fallita(errno);
    // The file system cannot exchange two folders. The old tree moves into the
    // run's folder, whose lock keeps every other program's cleanup away, and
    // the new one into its place; until the second move the data folder is
    // missing, and the next start puts the old tree back.
    if (::rename(cartella.c_str(), precedente.c_str()) != 0) return fallita(errno);
    SincronizzaCartella(genitore);
    SincronizzaCartella(lavoro);
    if (::rename(nuova.c_str(), cartella.c_str()) == 0) {
        SincronizzaCartella(genitore);
        return true;
    }
    const int motivo = errno;
    if (::rename(precedente.c_str(), cartella.c_str()) != 0)
        return fallita(motivo, ". I dati precedenti sono stati conservati in \"" + precedente.string() + "\".");
    SincronizzaCartella(genitore);
    return fallita(motivo);
}

bool CartellaSostituibile(const fs::path& cartella, std::string& errore)
{
    struct statx proprio {};
    struct stat dentro {}, genitore {};
    bool montata = false;
    if (::statx(AT_FDCWD, cartella.c_str(), 0, STATX_BASIC_STATS, &proprio) == 0 &&
        (proprio.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT))
        montata = (proprio.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
    // Where the system does not tell mount points, another file system
    // than the folder's own above it does.
    if (!montata && ::stat(cartella.c_str(), &dentro) == 0 && ::stat(cartella.parent_path().c_str(), &genitore) == 0)
        montata = dentro.st_dev != genitore.st_dev;
    if (!montata) return true;
    errore = "La cartella \"" + cartella.string() + "\" è il punto di montaggio di un disco o di una cartella di rete: "
             "il ripristino, che la sostituisce per intero, non può farlo lì, e non ha toccato nulla. Per poter "
             "ripristinare i backup, usare come cartella dei dati una sottocartella del disco o della cartella di "
             "rete.";
    return false;
}

bool RimettiCartella(const fs::path& lavoro, const fs::path& cartella, std::string& errore)
{
    const fs::path nuova = AlberoRipristinato(lavoro);
    const fs::path precedente = AlberoPrecedente(lavoro);
    const fs::path genitore = cartella.parent_path();
    const auto fallita = [&](int codice, const fs::path& conservata) {
        errore = "Impossibile rimettere com'era \"" + cartella.string() + "\": " + rtl::SystemErrorText(codice) +
                 ". I dati precedenti sono stati conservati in \"" + conservata.string() + "\".";
        return false;
    };
    bool rimessa = false;
    if (Esiste(precedente)) {
        // Put in place in two moves: back the same way. Until the second
        // move the folder is missing, and the next start puts the old tree
        // back.
        if (::rename(cartella.c_str(), nuova.c_str()) != 0) return fallita(errno, precedente);
        SincronizzaCartella(genitore);
        if (::rename(precedente.c_str(), cartella.c_str()) != 0) {
            const int motivo = errno;
            ::rename(nuova.c_str(), cartella.c_str());
            return fallita(motivo, precedente);
        }
        rimessa = true;
    } else if (!Esiste(nuova)) {
        // The folder was missing: it goes missing again.
        rimessa = ::rename(cartella.c_str(), nuova.c_str()) == 0;
        if (!rimessa) return fallita(errno, cartella);
    } else {
        rimessa = ::renameat2(AT_FDCWD, nuova.c_str(), AT_FDCWD, cartella.c_str(), RENAME_EXCHANGE) == 0;
        if (!rimessa) return fallita(errno, nuova);
    }
    SincronizzaCartella(genitore);
    SincronizzaCartella(lavoro);
    return rimessa;
}

bool RimettiAlberoPrecedente(const fs::path& lavoro, const fs::path& cartella)
{
    if (!Esiste(AlberoPrecedente(lavoro))) return errno == ENOENT;
    if (Esiste(cartella)) {
        // The new tree took the old one's place, which may go.
        if (!Esiste(AlberoRipristinato(lavoro))) return errno == ENOENT;
        // A folder was made at the data folder's name since the kill (by a
        // colleague's program that found the shared data missing): empty
        // folders give way; anything more keeps both trees where they are.
        if (!RimuoviCartelleVuote(cartella)) return false;
    } else if (errno != ENOENT) {
        return false;
    }
    if (::rename(AlberoPrecedente(lavoro).c_str(), cartella.c_str()) != 0) return false;
    SincronizzaCartella(cartella.parent_path());
    return true;
}

} // namespace services
