// Per-user temporary folder and unique temporary names (mkstemps/mkdtemp). The
// folder is checked with lstat: it must be a real folder owned by this user, so
// a link or a folder planted by another user is refused, never followed.
#include "platform/rtl/TempFiles.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SpecialFolders.h"
#include "platform/rtl/SystemErrorText.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

std::string UserTempFolder()
{
    const std::string folder =
        SpecialFolderPath(SpecialFolder::Temp) + "pennaverde3-" + std::to_string(getuid()) + "/";
    const std::string bare = folder.substr(0, folder.size() - 1);
    if (mkdir(bare.c_str(), 0700) != 0 && errno != EEXIST)
        throw EOSError("Impossibile creare la cartella temporanea \"" + folder + "\": " + FileErrorText(folder, errno));
    struct stat info {};
    if (lstat(bare.c_str(), &info) != 0)
        throw EOSError("Impossibile usare la cartella temporanea \"" + folder + "\": " + FileErrorText(folder, errno));
    if (!S_ISDIR(info.st_mode) || info.st_uid != getuid())
        throw EOSError("La cartella temporanea \"" + folder + "\" non appartiene all'utente: non viene usata.");
    if ((info.st_mode & 07777) != 0700 && chmod(bare.c_str(), 0700) != 0)
        throw EOSError("Impossibile proteggere la cartella temporanea \"" + folder + "\": " + FileErrorText(folder, errno));
    return folder;
}

std::string CreateTempFile(const std::string& prefix, const std::string& suffix)
{
    std::string path = UserTempFolder() + prefix + "XXXXXX" + suffix;
    const int fd = mkstemps(path.data(), static_cast<int>(suffix.size()));
    if (fd < 0)
        throw EFCreateError("Impossibile creare il file \"" + path + "\": " + FileErrorText(path, errno));
    close(fd);
    return path;
}

std::string CreateTempFolder(const std::string& prefix)
{
    std::string path = UserTempFolder() + prefix + "XXXXXX";
    if (!mkdtemp(path.data()))
        throw EOSError("Impossibile creare la cartella temporanea \"" + path + "\": " + FileErrorText(path, errno));
    return path + "/";
}

} // namespace rtl
