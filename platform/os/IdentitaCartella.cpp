// Folder identities, noted per real path once per program and compared after.
#include "platform/os/IdentitaCartella.h"

#include "platform/os/BloccoCartella.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/SystemErrorText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace os {

std::string IdentitaCartella(const std::string& cartella)
{
    const std::string file = (std::filesystem::path(cartella) / BloccoCartella::NomeFile).string();
    // Never waits: a special file in its place is refused, not opened for reading.
    const int fd = rtl::OpenRegular(file, O_RDONLY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {};
        throw rtl::EFOpenError("Impossibile leggere il file \"" + file + "\": " + rtl::FileErrorText(file, errno));
    }
    std::string identita = IdentitaDelFile(fd);
    ::close(fd);
    return identita;
}

std::string IdentitaDelFile(int fd)
{
    char testo[64];
    ssize_t letti = 0;
    for (ssize_t n; letti < ssize_t(sizeof testo) && (n = ::pread(fd, testo + letti, sizeof testo - std::size_t(letti), letti)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        letti += n;
    }
    return std::string(testo, std::size_t(letti));
}

namespace {

// Whether the folder of that real path holds the identity it held the first
// time; the first time notes it.
bool StessaIdentita(const std::string& reale, const std::string& identita)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> viste;
    const std::lock_guard<std::mutex> guardia(mutex);
    return viste.try_emplace(reale, identita).first->second == identita;
}

} // namespace

bool StessaCartella(const std::string& cartella)
{
    const std::string identita = IdentitaCartella(cartella);
    return StessaIdentita(CartellaReale(cartella), identita);
}

bool StessaCartella(const BloccoCartella& blocco)
{
    return StessaIdentita(blocco.Cartella(), blocco.Identita());
}

} // namespace os
