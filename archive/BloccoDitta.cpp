// The company lock and its refusals. The folder's identity, noted the first
// time this program met the company, is checked again under every hold.
#include "archive/BloccoDitta.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "platform/os/IdentitaCartella.h"

namespace archive {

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
    if (!os::StessaCartella(cartellaDitta))
        throw EDittaInUso("La ditta \"" + ditta +
                          "\" è stata sostituita dal ripristino di un backup: riavviare il programma.");
}

} // namespace archive
