// Italian texts of the errors a file operation meets on a data folder, local
// or shared: rights, space, quotas, names, links, devices.
#include "platform/rtl/SystemErrorText.h"

#include <cerrno>
#include <string>

namespace rtl {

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
    case EMLINK: return "troppi collegamenti al file";
    case EXDEV: return "file system diversi";
    case EBUSY: return "in uso";
    case ETXTBSY: return "file in uso";
    case EMFILE:
    case ENFILE: return "troppi file aperti";
    case ENOMEM: return "memoria insufficiente";
    case EFBIG: return "file troppo grande";
    case EINVAL: return "argomento non valido";
    case ESTALE: return "file non più valido sulla cartella di rete";
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH: return "cartella di rete non raggiungibile";
    case ENOTSUP: return "operazione non supportata dal file system";
    default: return "errore di sistema " + std::to_string(code);
    }
}

} // namespace rtl
