// Italian texts of the errors a file operation meets on a data folder, local
// or shared: rights, space, quotas, names, links, devices; for a refusal of
// rights, the owner, group and rights of the file or folder that refused.
#include "platform/rtl/SystemErrorText.h"

#include <cerrno>
#include <grp.h>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rtl {

// Each errno value has its own case. Any code without one, including zero or a negative number,
// falls to the default and is told by its number, e.g. 123 gives "errore di sistema 123".
std::string SystemErrorText(int code)
{
    switch (code) {
    case EACCES: return "permesso negato";
    case EPERM: return "operazione non permessa a questo utente";
    case ENOENT: return "file o cartella inesistente";
    case EEXIST: return "esiste già";
    case ENOTDIR: return "un elemento del percorso non è una cartella";
    case EISDIR: return "è una cartella";
    case ENOTEMPTY: return "la cartella non è vuota";
    case ENOSPC: return "spazio su disco esaurito";
    case EDQUOT: return "quota disco superata";
    case EROFS: return "file system di sola lettura";
    case EIO: return "errore di lettura o scrittura sul disco";
    case ENAMETOOLONG: return "nome troppo lungo";
    case ELOOP: return "troppi collegamenti simbolici";
    case ENXIO: return "dispositivo o indirizzo inesistente";
    case ENODEV: return "dispositivo inesistente";
    case EAGAIN: return "risorsa temporaneamente non disponibile";
    case EMLINK: return "troppi collegamenti al file";
    case EXDEV: return "file system diversi";
    case EBUSY: return "in uso";
    case ETXTBSY: return "file in uso";
    // Both "too many open files" codes, for the process and for the whole system, share one text.
    case EMFILE:
    case ENFILE: return "troppi file aperti";
    case ENOMEM: return "memoria insufficiente";
    case EFBIG: return "file troppo grande";
    case EINVAL: return "argomento non valido";
    case ESTALE: return "file non più valido sulla cartella di rete";
    // These four codes are all reported as an unreachable network folder, since for a data folder
    // they mean the share cannot be reached.
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH: return "cartella di rete non raggiungibile";
    case ENOTSUP: return "operazione non supportata dal file system";
    default: return "errore di sistema " + std::to_string(code);
    }
}

namespace {

// "rwxr-s---" of the mode's rights.
std::string Rights(mode_t mode)
{
    // The mask is shifted right once per position, from 0400 (owner read) down to 0001 (others
    // execute). Any bit that is clear turns its letter into '-'. For example, 0644 gives
    // "rw-r--r--".
    std::string text = "rwxrwxrwx";
    for (int bit = 0; bit < 9; ++bit)
        if (!(mode & (0400 >> bit)))
            text[std::size_t(bit)] = '-';
    // A special bit shows as lower case where the execute bit below it is set and upper case where
    // it is not. For example, 02750 gives "rwxr-s---" and 02740 gives "rwxr-S---".
    if (mode & S_ISUID)
        text[2] = text[2] == 'x' ? 's' : 'S';
    if (mode & S_ISGID)
        text[5] = text[5] == 'x' ? 's' : 'S';
    if (mode & S_ISVTX)
        text[8] = text[8] == 'x' ? 't' : 'T';
    return text;
}

} // namespace

std::string FileErrorText(const std::string& path, int code)
{
    // Only a refusal of rights gets the owner details; every other code gets the plain text.
    if (code != EACCES && code != EPERM)
        return SystemErrorText(code);
    // EPERM is reworded here so that the " all'utente" phrase that follows reads properly.
    const std::string text = code == EPERM ? "operazione non permessa" : SystemErrorText(code);
    // The file, else the nearest folder of its path that is there.
    std::string at = path;
    // Trailing slashes are dropped, but a lone "/" is kept, so "/d/x/" is looked up as "/d/x".
    while (!at.empty() && at.back() == '/' && at.size() > 1)
        at.pop_back();
    struct stat info {};
    bool file = true;
    // lstat looks at a link itself, not at its target. Each failure moves up one folder, e.g.
    // "/d/a/f" then "/d/a" then "/d" then "/". A relative path with no slash left, or "/" itself
    // failing, ends with the plain text.
    while (::lstat(at.c_str(), &info) != 0) {
        const auto slash = at.rfind('/');
        if (slash == std::string::npos || at == "/")
            return SystemErrorText(code);
        at = slash == 0 ? "/" : at.substr(0, slash);
        // Once the path has been shortened, the element found is an ancestor. A non-folder
        // ancestor is therefore called "l'elemento" rather than "il file".
        file = false;
    }
    const std::string what = S_ISDIR(info.st_mode) ? "la cartella" : file ? "il file" : "l'elemento";
    return text + " all'utente \"" + UserName(::geteuid()) + "\" (" + what + " \"" + at + "\" è dell'utente \"" +
           UserName(info.st_uid) + "\" e del gruppo \"" + GroupName(info.st_gid) + "\", permessi " + Rights(info.st_mode) +
           ")";
}

std::string UserName(uid_t user)
{
    std::vector<char> space(16384);
    passwd entry {};
    passwd* found = nullptr;
    // A null result with return value zero means the user has no entry. A non-zero return means
    // the lookup failed, e.g. the buffer was too small. In both cases the number is returned
    // instead of a name.
    return ::getpwuid_r(user, &entry, space.data(), space.size(), &found) == 0 && found ? std::string(found->pw_name)
                                                                                       : std::to_string(user);
}

std::string GroupName(gid_t group)
{
    std::vector<char> space(16384);
    struct group entry {};
    struct group* found = nullptr;
    // As in UserName, a group without an entry, or a failed lookup, gives the number.
    return ::getgrgid_r(group, &entry, space.data(), space.size(), &found) == 0 && found ? std::string(found->gr_name)
                                                                                        : std::to_string(group);
}

} // namespace rtl
