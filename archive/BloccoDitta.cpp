// The company lock and its refusals. The folder's identity, noted the first
// time this program met the company, is checked again under every hold. A lock
// another program holds too long is told apart when that program is restoring.
#include "archive/BloccoDitta.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "platform/os/CartellaRipristino.h"
#include "platform/os/IdentitaCartella.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace archive {

namespace {

// Whether a restore is at work on a folder that holds the company's: the
// restore extracts the backup beside the folder it replaces, into a folder of
// its own named after it (os::NomeCartellaRipristino) that it keeps locked
// until it is done.
bool RipristinoInCorso(const std::string& cartellaDitta)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path cartella = fs::weakly_canonical(cartellaDitta, ec);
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

bool MostraDittaInUso(const std::exception& e)
{
    if (!dynamic_cast<const EDittaInUso*>(&e))
        return false;
    support::MessaggioErrore(e.what());
    return true;
}

void SegnalaErrore(const std::string& testo, const std::exception& e, const char* funzione, int riga,
                   const char* fileSorgente, std::int8_t livello)
{
    if (!MostraDittaInUso(e))
        support::GestisciEccezione(testo, e, funzione, riga, fileSorgente, livello);
}

void EseguiSullaDitta(const std::function<void()>& comando)
{
    try {
        comando();
    } catch (const EDittaInUso& e) {
        MostraDittaInUso(e);
    }
}

BloccoDitta::BloccoDitta(const std::string& cartellaDitta, const std::string& ditta,
                         std::chrono::milliseconds attesa, UsoDitta uso, bool ripristinoAmmesso)
    : blocco_(cartellaDitta, attesa, uso == UsoDitta::Scrittura ? os::UsoCartella::Scrittura : os::UsoCartella::Lettura)
{
    if (uso == UsoDitta::Scrittura && blocco_.SolaLettura())
        throw EDittaSolaLettura("La cartella della ditta \"" + ditta + "\" (\"" + cartellaDitta +
                                "\") è di sola lettura: i documenti si possono consultare, stampare ed "
                                "esportare, ma non modificare.");
    if (!blocco_.Preso() && RipristinoInCorso(cartellaDitta))
        throw EDittaInUso("La ditta \"" + ditta +
                          "\" è in uso: un altro programma sta ripristinando un backup. Riprovare al termine del "
                          "ripristino.");
    if (!blocco_.Preso())
        throw EDittaInUso(data::TestoDittaInUso(ditta));
    // What this program holds of the company (its lists, the document being
    // composed) belongs to the folder that was replaced: nothing of it may go
    // into the restored one, unless the caller made it the restored folder's.
    if (!os::StessaCartella(cartellaDitta) && !ripristinoAmmesso)
        throw data::ECartellaSostituita(data::TestoDittaSostituita(ditta));
}

} // namespace archive
