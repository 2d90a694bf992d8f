// Runs part of a test in a child process that sees one folder read-only, as a
// read-only medium or a share mounted read-only shows it. Tests run as root
// here, and root writes a folder whatever its permissions: the child binds the
// folder over itself read-only in a mount namespace of its own, which no other
// process sees. A user other than root is refused by the folder's permissions
// instead. The child hands back a text; the parent's files and state stay.
#pragma once

#include "tests/helpers/TestoDaUnFiglio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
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
    const TestoDelFiglio esito = TestoDaUnFiglio([&]() -> std::string {
        if (!permessi &&
            (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
             ::mount(cartella.c_str(), cartella.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
             ::mount(nullptr, cartella.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0))
            return "\x01mount in sola lettura: " + std::string(std::strerror(errno));
        if (!permessi && std::any_of(scrivibili.begin(), scrivibili.end(), [](const std::string& s) {
                return ::mount(s.c_str(), s.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
                       ::mount(nullptr, s.c_str(), nullptr, MS_BIND | MS_REMOUNT, nullptr) != 0;
            }))
            return "\x01mount scrivibile: " + std::string(std::strerror(errno));
        return prova();
    });
    const std::string& testo = esito.testo;
    if (permessi)
        ::chmod(cartella.c_str(), prima.st_mode & 07777);
    if (!esito.avviato || testo.starts_with('\x01')) {
        motivo = !esito.avviato ? "fork" : testo.substr(1);
        return std::nullopt;
    }
    return testo;
}

} // namespace testsupport
