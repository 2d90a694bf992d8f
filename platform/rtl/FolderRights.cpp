// The one place where new files and folders of the data get their rights.
// A folder's set-group-ID bit is kept by the kernel for a maker of its group
// only: a maker outside it keeps the group bits instead, and a restore, which
// must keep both, is refused with the reason.
#include "platform/rtl/FolderRights.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/RecordFolders.h"
#include "platform/rtl/SystemErrorText.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rtl {

namespace {

// fchmod, and for a descriptor opened with O_PATH the file it names.
int ChangeMode(int fd, mode_t mode)
{
    if (::fchmod(fd, mode) == 0)
        return 0;
    if (errno != EBADF)
        return -1;
    return ::chmod(("/proc/self/fd/" + std::to_string(fd)).c_str(), mode);
}

std::string Parent(const std::string& path)
{
    const std::string folder = ExtractFilePath(ExcludeTrailingPathDelimiter(path));
    return folder.empty() ? std::string("./") : folder;
}

} // namespace

FolderRights RightsGivenBy(const std::string& folder)
{
    struct stat info {};
    const AtPath at = At(folder.empty() ? "." : folder);
    if (::fstatat(at.dir, at.c_str(), &info, 0) != 0 || !S_ISDIR(info.st_mode))
        return {};
    return {info.st_gid, mode_t((info.st_mode & (S_ISGID | 0777)) | 0700), mode_t((info.st_mode & 0666) | 0600)};
}

std::string GiveRights(int fd, const std::string& path, const FolderRights& rights, GroupChange change)
{
    struct stat made {};
    if (::fstat(fd, &made) != 0)
        return "Impossibile leggere i permessi di \"" + path + "\": " + SystemErrorText(errno) + ".";
    mode_t mode = S_ISDIR(made.st_mode) ? rights.folders : rights.files;
    if (rights.group != gid_t(-1) && made.st_gid != rights.group) {
        if (::fchownat(fd, "", uid_t(-1), rights.group, AT_EMPTY_PATH) != 0) {
            if (errno != EPERM || change == GroupChange::Required)
                return "Impossibile dare a \"" + path + "\" il gruppo \"" + GroupName(rights.group) +
                       "\" della cartella dei dati: " +
                       (errno == EPERM ? "l'utente \"" + UserName(::geteuid()) + "\" non fa parte del gruppo"
                                       : SystemErrorText(errno)) +
                       ".";
            // Its own group stays, and with it no set-group-ID bit.
            mode &= ~mode_t(S_ISGID);
        }
        ::fstat(fd, &made);
    }
    if ((made.st_mode & 07777) != mode && ChangeMode(fd, mode) != 0 && errno != EPERM && errno != ENOTSUP)
        return "Impossibile dare a \"" + path + "\" i permessi della cartella dei dati: " + SystemErrorText(errno) + ".";
    // The kernel drops a folder's set-group-ID bit at a change of its mode
    // by a user outside its group.
    if ((mode & S_ISGID) && change == GroupChange::Required && ::fstat(fd, &made) == 0 && !(made.st_mode & S_ISGID))
        return "Impossibile mantenere il bit set-group-ID di \"" + path + "\": l'utente \"" + UserName(::geteuid()) +
               "\" non fa parte del gruppo \"" + GroupName(made.st_gid) + "\".";
    return {};
}

bool TakesFolderRights(const std::string& path)
{
    return InsideDataFolder(ExcludeTrailingPathDelimiter(AbsolutePath(Parent(path))));
}

std::string GiveFolderRights(int fd, const std::string& path)
{
    if (!TakesFolderRights(path))
        return {};
    return GiveRights(fd, path, RightsGivenBy(Parent(path)), GroupChange::WherePermitted);
}

void MakeFolders(const std::string& folder)
{
    const std::string path = ExcludeTrailingPathDelimiter(folder);
    if (path.empty())
        return;
    struct stat info {};
    const AtPath at = At(path);
    if (::fstatat(at.dir, at.c_str(), &info, 0) == 0) {
        if (S_ISDIR(info.st_mode))
            return;
        throw EFCreateError("Impossibile creare la cartella \"" + path + "\": al suo posto c'è un file.");
    }
    if (errno != ENOENT)
        throw EFCreateError("Impossibile creare la cartella \"" + path + "\": " + FileErrorText(path, errno) + ".");
    const std::string parent = Parent(path);
    if (parent != "/" && parent != "./")
        MakeFolders(parent);
    if (::mkdirat(at.dir, at.c_str(), 0777) != 0) {
        if (errno == EEXIST && ::fstatat(at.dir, at.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode))
            return; // made by another program meanwhile
        throw EFCreateError("Impossibile creare la cartella \"" + path + "\": " + FileErrorText(path, errno) + ".");
    }
    if (!TakesFolderRights(path))
        return;
    const int fd = ::openat(at.dir, at.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    std::string why = fd < 0 ? "Impossibile aprire la cartella \"" + path + "\": " + SystemErrorText(errno) + "."
                             : GiveFolderRights(fd, path);
    if (fd >= 0)
        ::close(fd);
    if (!why.empty())
        throw EFCreateError(why);
}

int OpenCreating(const std::string& path, int flags, const FileOpener& open)
{
    const FileOpener regular = [](const std::string& file, int how) { return OpenRegular(file, how); };
    const FileOpener& opener = open ? open : regular;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int fd = opener(path, flags | O_CREAT | O_EXCL);
        if (fd >= 0) {
            const std::string why = GiveFolderRights(fd, path);
            if (why.empty())
                return fd;
            ::close(fd);
            const AtPath at = At(path);
            ::unlinkat(at.dir, at.c_str(), 0);
            throw EFCreateError(why);
        }
        if (errno != EEXIST || (flags & O_EXCL))
            return fd;
        // There already: opened as it is, unless it went meanwhile.
        const int there = opener(path, flags & ~O_CREAT);
        if (there >= 0 || errno != ENOENT)
            return there;
    }
    return -1;
}

} // namespace rtl
