// statvfs gives the sizes and the serial; the mount table (/proc/self/mounts)
// gives the device and the file-system name of the mount that holds the path,
// and the kind of drive follows from that name.
#include "Support/DiskInfo.h"

#include "platform/os/VolumeSerial.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace support {

namespace {

// trovato stays false when the path cannot be resolved or no mount entry holds it.
struct Montaggio {
    std::string dispositivo;
    std::string fileSystem;
    bool trovato = false;
};

// The mount table escapes blanks and a few other bytes as \ooo.
std::string Sblocca(const std::string& s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A backslash followed by three octal digits becomes one byte, e.g. "\040" gives a space
        // (decimal 32); any other backslash is copied unchanged.
        if (s[i] == '\\' && i + 3 < s.size()) {
            const std::string ottale = s.substr(i + 1, 3);
            if (ottale.size() == 3 && ottale.find_first_not_of("01234567") == std::string::npos) {
                out.push_back(static_cast<char>(std::stoi(ottale, nullptr, 8)));
                i += 3;
                continue;
            }
        }
        out.push_back(s[i]);
    }
    return out;
}

bool Contiene(const std::string& puntoMontaggio, const std::string& percorso)
{
    // The root mount holds every path.
    if (puntoMontaggio == "/")
        return true;
    // The prefix must end at a "/" or at the end of the path: "/mnt/a" holds "/mnt/a" and
    // "/mnt/a/b" but not "/mnt/ab".
    return percorso.compare(0, puntoMontaggio.size(), puntoMontaggio) == 0 &&
           (percorso.size() == puntoMontaggio.size() || percorso[puntoMontaggio.size()] == '/');
}

// The last-mounted entry with the longest mount point that holds the path.
Montaggio CercaMontaggio(const std::string& percorso)
{
    Montaggio m;
    char reale[PATH_MAX];
    // realpath resolves links and "..", so the path is compared in the form the mount table uses;
    // a path that does not exist finds no mount.
    if (!realpath(percorso.c_str(), reale))
        return m;
    std::ifstream tabella("/proc/self/mounts");
    std::string riga;
    std::size_t migliore = 0;
    while (std::getline(tabella, riga)) {
        std::istringstream campi(riga);
        std::string dispositivo, punto, tipo;
        if (!(campi >> dispositivo >> punto >> tipo))
            continue;
        punto = Sblocca(punto);
        // With ">=", a later line with a mount point of the same length replaces an earlier one,
        // so a file system mounted over another wins.
        if (Contiene(punto, reale) && punto.size() >= migliore) {
            migliore = punto.size();
            m = {Sblocca(dispositivo), tipo, true};
        }
    }
    return m;
}

// The label under which udev lists the device, if any.
std::string EtichettaVolume(const std::string& dispositivo)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    // The mount table may name a device through a link; both sides are made canonical before they
    // are compared.
    const fs::path reale = fs::canonical(dispositivo, ec);
    if (ec)
        return {};
    for (const auto& voce : fs::directory_iterator("/dev/disk/by-label", ec)) {
        std::error_code ec2;
        if (fs::canonical(voce.path(), ec2) == reale && !ec2) {
            // udev writes unsafe bytes of a label as \xNN
            const std::string nome = voce.path().filename().string();
            std::string out;
            for (std::size_t i = 0; i < nome.size(); ++i) {
                if (nome.compare(i, 2, "\\x") == 0 && i + 3 < nome.size()) {
                    // Two hexadecimal digits after "\x" become one byte, e.g. "My\x20Disk" gives
                    // "My Disk".
                    out.push_back(static_cast<char>(std::stoi(nome.substr(i + 2, 2), nullptr, 16)));
                    i += 3;
                } else {
                    out.push_back(nome[i]);
                }
            }
            return out;
        }
    }
    return {};
}

bool Inizia(const std::string& s, const char* prefisso)
{
    // rfind starting at 0 only matches at the start of s.
    return s.rfind(prefisso, 0) == 0;
}

} // namespace

TDiskInfo::TDiskInfo() { SetDrive("/"); }

void TDiskInfo::SetDrive(const std::string& percorso)
{
    drive_ = percorso;
    nomeVolume_.clear();
    seriale_.clear();
    fileSystem_.clear();

    struct statvfs s {};
    if (percorso.empty() || statvfs(percorso.c_str(), &s) != 0)
        return;
    // One sector per cluster, so the products in DiskFreeSpace come to blocks times fragment size:
    // 1000 blocks free of 4096 bytes give 4,096,000 bytes.
    settoriPerCluster_ = 1;
    // f_frsize is the unit of f_blocks and f_bavail; f_bsize is used when it is 0.
    bytePerSettore_ = static_cast<std::int64_t>(s.f_frsize ? s.f_frsize : s.f_bsize);
    // f_bavail counts the blocks available to an unprivileged user, not f_bfree.
    clusterLiberi_ = static_cast<std::int64_t>(s.f_bavail);
    cluster_ = static_cast<std::int64_t>(s.f_blocks);
    seriale_ = os::TestoSerialeVolume(os::SerialeDaStatvfs(s));

    const Montaggio m = CercaMontaggio(percorso);
    if (m.trovato) {
        fileSystem_ = m.fileSystem;
        // Only devices under /dev/ can carry a udev label; entries such as "proc" or "tmpfs" keep
        // an empty name.
        if (Inizia(m.dispositivo, "/dev/"))
            nomeVolume_ = EtichettaVolume(m.dispositivo);
    }
}

std::string TDiskInfo::DriveType() const
{
    struct stat st {};
    if (drive_.empty() || ::stat(drive_.c_str(), &st) != 0)
        return "Root Directory does not exist";
    // The type is looked up in the mount table at each call, not taken from fileSystem_ as
    // SetDrive left it.
    const Montaggio m = CercaMontaggio(drive_);
    if (!m.trovato)
        return "No Type Information";
    const std::string& t = m.fileSystem;
    if (Inizia(t, "nfs") || t == "cifs" || Inizia(t, "smb") || t == "9p" || t == "ceph" ||
        t == "afs" || t == "glusterfs" || t == "fuse.sshfs" || t == "sshfs" || t == "davfs")
        return "Remote";
    if (t == "iso9660" || t == "udf")
        return "CDROM";
    if (t == "tmpfs" || t == "ramfs")
        return "RamDisk";
    return "Fixed";
}

} // namespace support
