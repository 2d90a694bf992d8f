// A folder of a test moved onto a mount that behaves as many network shares
// do (the program cartella_di_rete of tests/helpers): renameat2's flags answer
// EINVAL and, in one mode, hard links answer EPERM; every other call passes
// through to the folder's files, which stay where they were. The mount can
// keep times to the second, as FAT, exFAT and many shares do, run its clock
// some seconds behind or ahead of the machine's, have it stepped while
// mounted, give a touch with no times the share's "now" (as NFS does) or this
// machine's clock (as an SMB client does), keep its files' times of change
// or have them follow their times of data (as FAT does), and can kill a
// chosen process at its nth rename, link or unlink, right after the call.
// Tests that include this are built with PV_CARTELLA_DI_RETE, the program's path.
#pragma once

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

enum class Condivisione { SenzaFlag, SenzaLink };
// The files' times as the mount gives them: as the disk keeps them, or cut
// to the whole second.
enum class Tempi { Esatti, AlSecondo };
// The time a touch with no times gives a file: the share's clock, or this
// machine's, which an SMB client sends as that time.
enum class Ora { DelServer, DelClient };
// The files' times of change: the share's own, or their times of data.
enum class Cambio { Proprio, ComeDati };

class CartellaDiRete {
public:
    // cartella ends with "/"; its files are seen through the mount from now on.
    CartellaDiRete(const std::string& cartella, Condivisione modo, Tempi tempi = Tempi::Esatti, int scartoSecondi = 0,
                   Ora ora = Ora::DelServer, Cambio cambio = Cambio::Proprio)
        : punto_(cartella.substr(0, cartella.size() - 1)), fondo_(punto_ + ".fondo"), controllo_(punto_ + ".controllo")
    {
        if (std::rename(punto_.c_str(), fondo_.c_str()) != 0 || ::mkdir(punto_.c_str(), 0755) != 0)
            return;
        int pronto[2];
        if (::pipe(pronto) != 0)
            return;
        const std::string fd = std::to_string(pronto[1]), scarto = std::to_string(scartoSecondi);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(pronto[0]);
            // The mount goes with the test, however the test ends.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            ::execl(PV_CARTELLA_DI_RETE, PV_CARTELLA_DI_RETE, fondo_.c_str(), punto_.c_str(),
                    modo == Condivisione::SenzaLink ? "senza-link" : "senza-flag", controllo_.c_str(), fd.c_str(),
                    tempi == Tempi::AlSecondo ? "al-secondo" : "esatti", scarto.c_str(),
                    ora == Ora::DelClient ? "ora-client" : "ora-server",
                    cambio == Cambio::ComeDati ? "cambio-dati" : "cambio-proprio", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(pronto[1]);
        char c = 0;
        montata_ = pid_ > 0 && ::read(pronto[0], &c, 1) == 1;
        ::close(pronto[0]);
        if (!montata_)
            Smonta();
    }
    ~CartellaDiRete() { Smonta(); }
    CartellaDiRete(const CartellaDiRete&) = delete;
    CartellaDiRete& operator=(const CartellaDiRete&) = delete;

    // False where FUSE cannot be mounted (no /dev/fuse, no right to mount).
    bool Montata() const { return montata_; }

    // From now on process pid is killed at its nth rename, link or unlink on
    // the mount (counted from 1); 0 kills nothing.
    void UccidiAlPasso(pid_t pid, int n) const { std::ofstream(controllo_) << pid << ' ' << n << '\n'; }
    // The share's clock is stepped that many seconds (back, when negative):
    // every time it stamps from now on; those it gave before stay.
    void SpostaOrologio(int secondi) const
    {
        std::ofstream(controllo_ + ".orologio") << secondi << '\n';
        struct statvfs info {};
        ::statvfs(punto_.c_str(), &info);
    }

private:
    void Smonta()
    {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int stato = 0;
            ::waitpid(pid_, &stato, 0);
            pid_ = -1;
        }
        // Where the program could not unmount it, the mount goes now.
        if (montata_ && ::umount2(punto_.c_str(), MNT_DETACH) != 0 && errno != EINVAL)
            std::perror("umount2");
        montata_ = false;
        ::rmdir(punto_.c_str());
        std::rename(fondo_.c_str(), punto_.c_str());
        std::remove(controllo_.c_str());
        std::remove((controllo_ + ".orologio").c_str());
    }

    std::string punto_, fondo_, controllo_;
    pid_t pid_ = -1;
    bool montata_ = false;
};

// For a test run on the disk and on a share: the folder (ending with "/")
// behind a mount that keeps whole seconds when condivisa (a touch there
// taking the time ora says), nothing otherwise.
inline std::unique_ptr<CartellaDiRete> CondivisaAlSecondoSe(bool condivisa, const std::string& cartella,
                                                            Ora ora = Ora::DelServer)
{
    if (!condivisa)
        return nullptr;
    return std::make_unique<CartellaDiRete>(cartella, Condivisione::SenzaFlag, Tempi::AlSecondo, 0, ora);
}

} // namespace testsupport
