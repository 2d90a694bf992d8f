// The company lock and its refusals. The folder's identity, noted the first
// time this program met the company, is checked again under every hold. A lock
// another program holds too long is told apart when that program is restoring
// (data::TestoInUso, as table saves tell it).
#include "archive/BloccoDitta.h"

#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "platform/os/IdentitaCartella.h"

namespace archive {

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
    if (!blocco_.Preso())
        throw EDittaInUso(data::TestoInUso(cartellaDitta, ditta));
    if (uso == UsoDitta::Scrittura) data::RifiutaSeRinominata(cartellaDitta, ditta);
    // What this program holds of the company (its lists, the document being
    // composed) belongs to the folder that was replaced: nothing of it may go
    // into the restored one, unless the caller made it the restored folder's.
    if (!os::StessaCartella(blocco_) && !ripristinoAmmesso)
        throw data::ECartellaSostituita(data::TestoDittaSostituita(ditta));
}

} // namespace archive
