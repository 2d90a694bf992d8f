// Waits, untimed, until the disk of a folder has settled the writes made
// before: a flush waits for every write the device still holds, so a side
// timed right after a large untimed write (a colleague renaming thousands of
// documents) would otherwise pay for that write in its first flush, which
// the other side, after a small one, does not.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <string>

namespace bencharchivio {

// Everything written out, then a byte written and flushed to a scratch file
// in the folder until one flush takes under a millisecond (50 tries at most).
inline void DiscoQuieto(const std::string& cartella)
{
    ::sync();
    const std::string scarto = cartella + ".disco-quieto";
    const int fd = ::open(scarto.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    for (int prova = 0; prova < 50; ++prova) {
        const auto inizio = std::chrono::steady_clock::now();
        if (::pwrite(fd, "x", 1, 0) != 1 || ::fsync(fd) != 0)
            break;
        if (std::chrono::steady_clock::now() - inizio < std::chrono::milliseconds(1))
            break;
    }
    ::close(fd);
    ::unlink(scarto.c_str());
}

} // namespace bencharchivio
