// A folder this test process sees read-only while the object lives, as a
// read-only medium or share shows it, for tests whose windows cannot move to a
// child process. Tests run as root here, and root writes a folder whatever its
// permissions: the process takes a mount namespace of its own as it loads,
// before any thread starts, and binds the folder over itself read-only there,
// which no other process sees. A user other than root is refused by the
// folder's permissions instead. Header-only.
#pragma once

#include <cerrno>
#include <cstring>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace dettaglio {
inline const bool MontaggiPropri = ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0 &&
                                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
} // namespace dettaglio

class SolaLetturaNelProcesso {
public:
    explicit SolaLetturaNelProcesso(std::string cartella) : cartella_(std::move(cartella))
    {
        const char* c = cartella_.c_str();
        if (::geteuid() != 0) {
            struct stat prima {};
            if (::stat(c, &prima) != 0 || ::chmod(c, 0555) != 0) {
                Fallita("chmod");
                return;
            }
            modo_ = prima.st_mode & 07777;
            attiva_ = true;
            return;
        }
        if (!dettaglio::MontaggiPropri) {
            Fallita("unshare");
            return;
        }
        if (::mount(c, c, nullptr, MS_BIND, nullptr) != 0) {
            Fallita("mount");
            return;
        }
        montata_ = true;
        if (::mount(nullptr, c, nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
            Fallita("remount");
            return;
        }
        attiva_ = true;
    }
    ~SolaLetturaNelProcesso()
    {
        if (montata_) ::umount2(cartella_.c_str(), MNT_DETACH);
        else if (attiva_) ::chmod(cartella_.c_str(), modo_);
    }
    SolaLetturaNelProcesso(const SolaLetturaNelProcesso&) = delete;
    SolaLetturaNelProcesso& operator=(const SolaLetturaNelProcesso&) = delete;

    // Whether the folder is read-only now; else why not.
    explicit operator bool() const { return attiva_; }
    const std::string& Motivo() const { return motivo_; }

private:
    void Fallita(const char* passo) { motivo_ = std::string(passo) + ": " + std::strerror(errno); }

    std::string cartella_;
    std::string motivo_;
    mode_t modo_ = 0;
    bool montata_ = false;
    bool attiva_ = false;
};

} // namespace testsupport
