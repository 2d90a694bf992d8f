// The texts of the refusals of a company's data, and whether a restore is at
// work on a folder: the restore extracts the backup beside the folder it
// replaces, into a folder of its own named after it (os::NomeCartellaRipristino)
// that it keeps locked until it is done.
#include "data/DittaInUso.h"

#include "data/RinominaDitta.h"
#include "platform/os/CartellaRipristino.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/Streams.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdio>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace data {

namespace {

// Whether a restore is at work on the folder or on a folder that holds it.
bool RipristinoInCorso(const std::string& cartellaDati)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path cartella = fs::weakly_canonical(cartellaDati, ec);
    if (ec)
        return false;
    if (cartella.filename().empty())
        cartella = cartella.parent_path();
    for (; cartella.has_relative_path(); cartella = cartella.parent_path()) {
        for (fs::directory_iterator voce(cartella.parent_path(), ec); !ec && voce != fs::directory_iterator();
             voce.increment(ec)) {
            const auto ripristino = os::LeggiNomeCartellaRipristino(voce->path().filename().string());
            if (!ripristino || ripristino->cartella != cartella.filename().string())
                continue;
            const int fd = ::open(voce->path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
            if (fd < 0)
                continue;
            const bool bloccata = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
            ::close(fd);
            if (bloccata)
                return true;
        }
    }
    return false;
}

} // namespace

std::string TestoDittaInUso(const std::string& ditta)
{
    return "La ditta \"" + ditta + "\" è in uso da un altro programma: riprovare tra qualche istante.";
}

std::string TestoDatiComuniInUso()
{
    return "I dati comuni alle ditte sono in uso da un altro programma: riprovare tra qualche istante.";
}

std::string TestoInUso(const std::string& cartella, const std::string& ditta)
{
    if (!RipristinoInCorso(cartella))
        return ditta.empty() ? TestoDatiComuniInUso() : TestoDittaInUso(ditta);
    return (ditta.empty() ? std::string("I dati comuni alle ditte sono in uso")
                          : "La ditta \"" + ditta + "\" è in uso") +
           ": un altro programma sta ripristinando un backup. Riprovare al termine del ripristino.";
}

std::string TestoDittaSostituita(const std::string& ditta)
{
    return "La ditta \"" + ditta + "\" è stata sostituita dal ripristino di un backup: riavviare il programma.";
}

namespace {

// The word a renamed company leaves in its old folder: the new name.
std::string FileRinominata(const std::string& cartella)
{
    return rtl::IncludeTrailingPathDelimiter(cartella) + ".rinominata";
}

} // namespace

void SegnaDittaRinominata(const std::string& cartella, const std::string& nuovoNome)
{
    rtl::AtomicSave(FileRinominata(cartella), nuovoNome);
}

void TogliSegnoRinominata(const std::string& cartella)
{
    std::remove(FileRinominata(cartella).c_str());
}

std::string NomeDittaRinominata(const std::string& cartella)
{
    const std::string file = FileRinominata(cartella);
    // The word's name is this program's own: no other case of it is looked for.
    if (::access(file.c_str(), F_OK) != 0) return {};
    rtl::TFileStream letto(file, rtl::fmOpenRead);
    std::string nuovo(std::size_t(std::min<std::int64_t>(letto.Size(), 256)), '\0');
    letto.ReadBuffer(nuovo.data(), std::int64_t(nuovo.size()));
    return nuovo;
}

void RifiutaSeRinominata(const std::string& cartella, const std::string& ditta)
{
    if (ditta.empty()) return;
    // A rename of the company stopped half way is finished or undone first
    // (the writer holds the folder's lock): the word is then there exactly
    // when the company table names the new name.
    RecuperaRinominaInterrotta(cartella);
    const std::string nuovo = NomeDittaRinominata(cartella);
    if (nuovo.empty()) return;
    throw EDittaRinominata("La ditta \"" + ditta + "\" è stata rinominata \"" + nuovo +
                           "\" da un altro programma: la sua cartella non riceve più dati, e quanto fatto ora non è "
                           "stato salvato. Aprire la ditta \"" + nuovo + "\" per continuare.");
}

} // namespace data
