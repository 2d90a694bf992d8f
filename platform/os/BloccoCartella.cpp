// The folder lock: one open lock file per folder and thread, its holds
// counted; the wait polls with growing pauses (flock has no time-out). A
// read-only folder without a lock file is held without one. The outermost
// hold opens the folder and finds it; nested holds by a path it was given
// reuse what it found, and the calls of the operation by paths inside the
// folder go relative to it (rtl::OpenFolder) until the outermost hold ends.
#include "platform/os/BloccoCartella.h"
#include "platform/os/IdentitaCartella.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderRights.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string_view>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace os {
namespace {

struct Tenuto {
    int fd = -1; // -1: a read-only folder without a lock file
    int volte = 0;
    bool solaLettura = false;
    bool scrivibile = false; // the lock file is open for writing
    bool contato = false;    // this hold counted its change
    bool scrittura = false;  // a hold for writing was taken
    // The folder's identity, read by the first hold that asks for it: a
    // restore replaces the folder only while it holds the lock.
    std::optional<std::string> identita;
    // The paths the holds were given, without their final "/": a nested hold
    // by one of them is the folder the outermost one found, without a call.
    std::set<std::string> nomi;
    // The folder open while held: calls by path inside it go relative to it.
    std::unique_ptr<rtl::OpenFolder> aperta;
    // The saves of the operation clear what ended processes left once.
    std::unique_ptr<rtl::AtomicSaveOperation> salvataggi;
};

// The count of changes, 8 bytes least significant first, in an extended
// attribute of the lock file: its text stays the folder's own.
constexpr const char* AttributoModifiche = "user.pennaverde.modifiche";

// False when the file system keeps no extended attributes, or refuses to
// give this one.
bool LeggiModifiche(int fd, std::uint64_t& n)
{
    unsigned char byte[8] = {};
    const ssize_t letti = ::fgetxattr(fd, AttributoModifiche, byte, sizeof byte);
    n = 0;
    if (letti < 0)
        return errno == ENODATA || errno == ERANGE;
    for (int i = int(letti) - 1; i >= 0; --i)
        n = n << 8 | byte[i];
    return true;
}

// Writes the count; false with errno when the file system refuses it.
bool ScriviModifiche(int fd, std::uint64_t n)
{
    unsigned char byte[8];
    for (unsigned char& b : byte) {
        b = static_cast<unsigned char>(n & 0xff);
        n >>= 8;
    }
    return ::fsetxattr(fd, AttributoModifiche, byte, sizeof byte, 0) == 0;
}

// The file system keeps no extended attributes for this program (nobody then
// trusts a count there: ModificheContate).
bool SenzaAttributi(int codice)
{
    return codice == ENOTSUP || codice == EPERM;
}

// Counts a change of the folder in its lock file; true too where the file
// system keeps no count.
bool ContaModifica(int fd)
{
    std::uint64_t n = 0;
    if (!LeggiModifiche(fd, n))
        return SenzaAttributi(errno);
    return ScriviModifiche(fd, n + 1) || SenzaAttributi(errno);
}

// The folders this thread holds, by their real path.
thread_local std::map<std::string, Tenuto> tenuti;

// A folder's real path as resolved last, with the folder it led to.
struct Risolta {
    std::string reale;
    dev_t dispositivo = 0;
    ino_t inode = 0;
};
thread_local std::map<std::string, Risolta> risolte;

// The folder this thread holds by that very path, if any: no call to the system.
std::map<std::string, Tenuto>::iterator TenutaPerNome(const std::string& cartella)
{
    const std::string nome = rtl::ExcludeTrailingPathDelimiter(cartella);
    for (auto t = tenuti.begin(); t != tenuti.end(); ++t)
        if (t->first == nome || t->second.nomi.count(nome))
            return t;
    return tenuti.end();
}

bool Stessa(const struct stat& stato, const Risolta& r)
{
    return stato.st_dev == r.dispositivo && stato.st_ino == r.inode;
}

// The real path of the folder whose status, read through the path given, is
// stato (none when it could not be read).
std::string RealeDi(const std::string& cartella, const struct stat* stato)
{
    // The path resolved before serves while the path given and the real one
    // both still lead to the folder they led to then.
    if (stato) {
        const auto nota = risolte.find(cartella);
        struct stat reale {};
        if (nota != risolte.end() && Stessa(*stato, nota->second) &&
            (nota->second.reale == rtl::ExcludeTrailingPathDelimiter(cartella) ||
             (::stat(nota->second.reale.c_str(), &reale) == 0 && Stessa(reale, nota->second))))
            return nota->second.reale;
    }
    char* reale = ::realpath(cartella.c_str(), nullptr);
    if (!reale) {
        risolte.erase(cartella);
        return cartella;
    }
    std::string percorso(reale);
    std::free(reale);
    struct stat risolto {};
    if (::stat(percorso.c_str(), &risolto) == 0)
        risolte[cartella] = {percorso, risolto.st_dev, risolto.st_ino};
    return percorso;
}

} // namespace

std::string CartellaReale(const std::string& cartella)
{
    struct stat stato {};
    return RealeDi(cartella, ::stat(cartella.c_str(), &stato) == 0 ? &stato : nullptr);
}

namespace {

// Whether the path still leads to the folder this hold opened: a folder moved
// aside while the hold waited for its lock (a restore swaps folders under
// their locks) is not the one the path names now, and the operation's calls,
// relative to the open folder, would not reach what the path names.
bool LaStessaAlPercorso(const rtl::OpenFolder* aperta, const std::string& cartella)
{
    struct stat aperto {}, oggi {};
    if (!aperta || aperta->Fd() < 0 || ::fstat(aperta->Fd(), &aperto) != 0)
        return true;
    return ::stat(cartella.c_str(), &oggi) == 0 && oggi.st_dev == aperto.st_dev && oggi.st_ino == aperto.st_ino;
}

[[noreturn]] void Errore(const std::string& file, int codice)
{
    throw rtl::EFOpenError("Impossibile bloccare il file \"" + file + "\": " + rtl::FileErrorText(file, codice));
}

} // namespace

BloccoCartella::BloccoCartella(const std::string& cartella, std::chrono::milliseconds attesa, UsoCartella uso)
{
    // Held already by this path: the outermost hold found the folder, and
    // nothing of this program moves it while held.
    const auto nota = TenutaPerNome(cartella);
    std::unique_ptr<rtl::OpenFolder> aperta;
    if (nota != tenuti.end()) {
        cartella_ = nota->first;
    } else {
        // The folder is opened once, and its real path found through it.
        aperta = std::make_unique<rtl::OpenFolder>(cartella);
        struct stat stato {};
        const bool letto = aperta->Fd() >= 0 && ::fstat(aperta->Fd(), &stato) == 0;
        cartella_ = RealeDi(cartella, letto ? &stato : nullptr);
        aperta->AlsoNamed(cartella_);
    }
    const std::string file = cartella_ + "/" + NomeFile;
    // A hold for writing counts its change once, however it nests.
    const auto conta = [&](Tenuto& t) {
        if (uso != UsoCartella::Scrittura)
            return;
        t.scrittura = true;
        if (t.contato || !t.scrivibile)
            return;
        if (!ContaModifica(t.fd)) {
            const int codice = errno;
            Lascia();
            Errore(file, codice);
        }
        t.contato = true;
    };
    if (auto t = tenuti.find(cartella_); t != tenuti.end()) {
        ++t->second.volte;
        t->second.nomi.insert(rtl::ExcludeTrailingPathDelimiter(cartella));
        if (t->second.aperta)
            t->second.aperta->AlsoNamed(cartella);
        preso_ = true;
        solaLettura_ = t->second.solaLettura;
        conta(t->second);
        return;
    }
    const auto registra = [&](Tenuto& t) {
        t.nomi.insert(rtl::ExcludeTrailingPathDelimiter(cartella));
        t.aperta = std::move(aperta);
        t.salvataggi = std::make_unique<rtl::AtomicSaveOperation>();
    };
    // A new lock file takes the rights of its folder, so that every user of
    // the folder may lock it. Only a regular file is opened, never waiting on
    // it: anything else at the lock's name is refused naming it.
    int fd = -1;
    try {
        fd = rtl::OpenCreating(file, O_RDWR | O_NONBLOCK);
    } catch (const rtl::EFCreateError&) {
        errno = EPERM;
    }
    const bool scrivibile = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A lock file made by another user may be read-only to this one, and
        // a lock needs no more than reading it. In a folder this program
        // cannot write, a lock file that is not there cannot be made: the
        // folder is read without one.
        solaLettura_ = ::faccessat(AT_FDCWD, cartella_.c_str(), W_OK, AT_EACCESS) != 0 &&
                       (errno == EACCES || errno == EROFS);
        fd = rtl::OpenRegular(file, O_RDONLY | O_NONBLOCK);
        if (fd < 0 && errno == ENOENT && solaLettura_) {
            registra(tenuti[cartella_] = {-1, 1, true, false, false, uso == UsoCartella::Scrittura});
            preso_ = true;
            return;
        }
    }
    if (fd < 0)
        Errore(file, errno);
    using namespace std::chrono_literals;
    const auto fine = std::chrono::steady_clock::now() + attesa;
    std::chrono::milliseconds pausa = 2ms;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            if (!LaStessaAlPercorso(aperta.get(), cartella)) {
                ::close(fd);
                throw rtl::EFOpenError("La cartella \"" + cartella +
                                       "\" è stata sostituita mentre si attendeva di usarla: riprovare.");
            }
            Tenuto& t = tenuti[cartella_] = {fd, 1, solaLettura_, scrivibile, false};
            registra(t);
            preso_ = true;
            conta(t);
            return;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            const int codice = errno;
            ::close(fd);
            Errore(file, codice);
        }
        const auto adesso = std::chrono::steady_clock::now();
        if (adesso >= fine)
            break;
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(pausa, fine - adesso));
        pausa = std::min(pausa * 2, std::chrono::milliseconds(100));
    }
    ::close(fd);
}

BloccoCartella::~BloccoCartella()
{
    Lascia();
}

void BloccoCartella::Lascia()
{
    if (!preso_)
        return;
    preso_ = false;
    const auto t = tenuti.find(cartella_);
    if (t == tenuti.end() || --t->second.volte > 0)
        return;
    if (t->second.fd >= 0)
        ::close(t->second.fd);
    tenuti.erase(t);
}

StatoModifiche BloccoCartella::Modifiche() const
{
    const auto t = tenuti.find(cartella_);
    struct stat stato {};
    std::uint64_t modifiche = 0;
    if (!preso_ || t == tenuti.end() || t->second.fd < 0 || ::fstat(t->second.fd, &stato) != 0)
        return {};
    LeggiModifiche(t->second.fd, modifiche);
    return {stato.st_dev, stato.st_ino, modifiche};
}

std::string BloccoCartella::Identita() const
{
    const auto t = tenuti.find(cartella_);
    if (!preso_ || t == tenuti.end())
        return IdentitaCartella(cartella_);
    if (!t->second.identita)
        t->second.identita = t->second.fd >= 0 ? IdentitaDelFile(t->second.fd) : IdentitaCartella(cartella_);
    return *t->second.identita;
}

bool BloccoCartella::PerScrivere() const
{
    const auto t = tenuti.find(cartella_);
    return preso_ && t != tenuti.end() && t->second.scrittura;
}

bool BloccoCartella::Tenuta(const std::string& cartella)
{
    return TenutaPerNome(cartella) != tenuti.end() || tenuti.count(CartellaReale(cartella)) > 0;
}

bool BloccoCartella::TenutaDalPercorso(const std::string& cartella)
{
    return TenutaPerNome(cartella) != tenuti.end();
}

bool BloccoCartella::ModificheContate() const
{
    const auto t = tenuti.find(cartella_);
    if (!preso_ || t == tenuti.end())
        return false;
    // Without a lock file nobody changed the folder: the first who does makes one.
    if (t->second.fd < 0)
        return true;
    struct stat cartella {}, file {};
    std::uint64_t modifiche = 0;
    const int aperta = t->second.aperta ? t->second.aperta->Fd() : -1;
    if ((aperta >= 0 ? ::fstat(aperta, &cartella) : ::stat(cartella_.c_str(), &cartella)) != 0 ||
        ::fstat(t->second.fd, &file) != 0 ||
        !LeggiModifiche(t->second.fd, modifiche))
        return false;
    // A file system that refuses to keep the count refuses it to everybody.
    if (t->second.scrivibile && !ScriviModifiche(t->second.fd, modifiche))
        return false;
    if (file.st_mode & S_IWOTH)
        return true;
    if (cartella.st_mode & S_IWOTH)
        return false;
    if ((cartella.st_mode & S_IWGRP) && !((file.st_mode & S_IWGRP) && file.st_gid == cartella.st_gid))
        return false;
    return !(cartella.st_mode & S_IWUSR) || ((file.st_mode & S_IWUSR) && file.st_uid == cartella.st_uid);
}

} // namespace os
