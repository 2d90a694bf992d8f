// The company lock and its refusals. Each program remembers what the lock file
// of every company folder it used held the first time (empty, or the identity
// a restore wrote there) and checks it again under every hold.
#include "archive/BloccoDitta.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace archive {

namespace {

// The identity of a company folder: what its lock file holds.
std::string IdentitaCartella(const std::string& cartellaDitta)
{
    std::ifstream file(std::filesystem::path(cartellaDitta) / os::BloccoCartella::NomeFile, std::ios::binary);
    char testo[64];
    file.read(testo, sizeof testo);
    return std::string(testo, std::size_t(file.gcount()));
}

// False when the folder holds another identity than the first time this
// program held it: a restore replaced it since.
bool StessaCartella(const std::string& cartellaDitta)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> viste;
    std::error_code ec;
    const std::string reale = std::filesystem::weakly_canonical(cartellaDitta, ec).string();
    const std::string identita = IdentitaCartella(cartellaDitta);
    const std::lock_guard<std::mutex> guardia(mutex);
    return viste.try_emplace(ec ? cartellaDitta : reale, identita).first->second == identita;
}

} // namespace

std::string TestoDittaInUso(const std::string& ditta)
{
    return "La ditta \"" + ditta + "\" è in uso da un altro programma: riprovare tra qualche istante.";
}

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
                         std::chrono::milliseconds attesa, UsoDitta uso)
    : blocco_(cartellaDitta, attesa)
{
    if (uso == UsoDitta::Scrittura && blocco_.SolaLettura())
        throw EDittaSolaLettura("La cartella della ditta \"" + ditta + "\" (\"" + cartellaDitta +
                                "\") è di sola lettura: i documenti si possono consultare, stampare ed "
                                "esportare, ma non modificare.");
    if (!blocco_.Preso())
        throw EDittaInUso(TestoDittaInUso(ditta));
    // What this program holds of the company (its lists, the document being
    // composed) belongs to the folder that was replaced: nothing of it may go
    // into the restored one.
    if (!StessaCartella(cartellaDitta))
        throw EDittaInUso("La ditta \"" + ditta +
                          "\" è stata sostituita dal ripristino di un backup: riavviare il programma.");
}

} // namespace archive
