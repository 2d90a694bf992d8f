// Runs part of a test in a child process that sees one folder read-only, as a
// read-only medium or a share mounted read-only shows it. Tests run as root
// here, and root writes a folder whatever its permissions: the child binds the
// folder over itself read-only in a mount namespace of its own, which no other
// process sees. A user other than root is refused by the folder's permissions
// instead. The child hands back a text; the parent's files and state stay.
#pragma once

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace testsupport {

// The text the child's prova returned (or the exception that ended it), or
// nothing when this system lets no folder be made read-only (the reason then
// in motivo). The folders in scrivibili, inside cartella, stay writable.
inline std::optional<std::string> InCartellaSolaLettura(const std::string& cartella,
                                                        const std::function<std::string()>& prova,
                                                        std::string& motivo,
                                                        const std::vector<std::string>& scrivibili = {})
{
    struct stat prima {};
    const bool permessi = ::geteuid() != 0;
    if (permessi && (::stat(cartella.c_str(), &prima) != 0 || ::chmod(cartella.c_str(), 0555) != 0)) {
        motivo = "chmod: " + std::string(std::strerror(errno));
        return std::nullopt;
    }
    int tubo[2];
    if (::pipe(tubo) != 0) {
        motivo = "pipe";
        return std::nullopt;
    }
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        ::close(tubo[0]);
        std::string testo;
        if (!permessi &&
            (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount(cartella.c_str(), cartella.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
             ::mount(nullptr, cartella.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0)) {
            testo = "\x01mount in sola lettura: " + std::string(std::strerror(errno));
        } else if (!permessi && std::any_of(scrivibili.begin(), scrivibili.end(), [](const std::string& s) {
                       return ::mount(s.c_str(), s.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                              ::mount(nullptr, s.c_str(), nullptr, MS_BIND | MS_REMOUNT, nullptr) != 0;
                   })) {
            testo = "\x01mount scrivibile: " + std::string(std::strerror(errno));
        } else {
            try {
                testo = prova();
            } catch (const std::exception& e) {
                testo = std::string("eccezione: ") + e.what();
            } catch (...) {
                testo = "eccezione sconosciuta";
            }
        }
        for (std::size_t fatto = 0; fatto < testo.size();) {
            const ssize_t n = ::write(tubo[1], testo.data() + fatto, testo.size() - fatto);
            if (n <= 0)
                break;
            fatto += std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(tubo[1]);
    std::string testo;
    char blocco[4096];
    for (ssize_t n; (n = ::read(tubo[0], blocco, sizeof blocco)) > 0;)
        testo.append(blocco, std::size_t(n));
    ::close(tubo[0]);
    ::waitpid(figlio, nullptr, 0);
    if (permessi)
        ::chmod(cartella.c_str(), prima.st_mode & 07777);
    if (figlio < 0 || testo.starts_with('\x01')) {
        motivo = figlio < 0 ? "fork" : testo.substr(1);
        return std::nullopt;
    }
    return testo;
}

} // namespace testsupport
