// The folder lock: one open lock file per folder and thread, its holds
// counted; the wait polls with growing pauses (flock has no time-out). A
// read-only folder without a lock file is held without one.
#include "platform/os/BloccoCartella.h"

#include "platform/rtl/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <thread>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace os {
namespace {

struct Tenuto {
    int fd = -1; // -1: a read-only folder without a lock file
    int volte = 0;
    bool solaLettura = false;
};

// The folders this thread holds, by their real path.
thread_local std::map<std::string, Tenuto> tenuti;

std::string PercorsoReale(const std::string& cartella)
{
    char* reale = ::realpath(cartella.c_str(), nullptr);
    if (!reale)
        return cartella;
    std::string percorso(reale);
    std::free(reale);
    return percorso;
}

[[noreturn]] void Errore(const std::string& file, int codice)
{
    throw rtl::EFOpenError("Impossibile bloccare il file \"" + file + "\". " + std::strerror(codice));
}

} // namespace

BloccoCartella::BloccoCartella(const std::string& cartella, std::chrono::milliseconds attesa)
    : cartella_(PercorsoReale(cartella))
{
    if (auto t = tenuti.find(cartella_); t != tenuti.end()) {
        ++t->second.volte;
        preso_ = true;
        solaLettura_ = t->second.solaLettura;
        return;
    }
    const std::string file = cartella_ + "/" + NomeFile;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A lock file made by another user may be read-only to this one, and
        // a lock needs no more than reading it. In a folder this program
        // cannot write, a lock file that is not there cannot be made: the
        // folder is read without one.
        solaLettura_ = ::faccessat(AT_FDCWD, cartella_.c_str(), W_OK, AT_EACCESS) != 0 &&
                       (errno == EACCES || errno == EROFS);
        fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0 && errno == ENOENT && solaLettura_) {
            tenuti[cartella_] = {-1, 1, true};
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
            tenuti[cartella_] = {fd, 1, solaLettura_};
            preso_ = true;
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
    if (!preso_)
        return;
    const auto t = tenuti.find(cartella_);
    if (t == tenuti.end() || --t->second.volte > 0)
        return;
    if (t->second.fd >= 0)
        ::close(t->second.fd);
    tenuti.erase(t);
}

} // namespace os
