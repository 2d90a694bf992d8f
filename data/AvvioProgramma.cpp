// The single-instance check of a start, the hand-off of its argument, and
// whether any data is stored yet.
#include "data/AvvioProgramma.h"

#include "Support/Configurazioni.h"
#include "Support/MessaggiChiave.h"
#include "platform/os/IstanzaUnica.h"
#include "platform/rtl/Paths.h"

#include <cstdio>
#include <filesystem>

namespace data {

std::string NomeIstanza(const std::string& percorsoEseguibile)
{
    return "Ventoblu." + rtl::ExtractFileName(percorsoEseguibile);
}

std::optional<int> VerificaIstanzaUnica(os::IstanzaUnica& istanza, const std::vector<std::string>& passaggi)
{
    // What a program that hands a document over can tell: taken, or not.
    constexpr int Presi = 0, NonPresi = 1;
    if (istanza.Acquisisci())
        return std::nullopt;
    if (istanza.CodiceErrore() == 183 && !passaggi.empty()) {
        bool presi = true, rifiutati = false;
        for (const std::string& passaggio : passaggi) {
            bool rifiutato = false;
            presi = istanza.Invia(passaggio, 3000, &rifiutato) && presi;
            rifiutati = rifiutati || rifiutato;
        }
        if (presi)
            return Presi;
        // The running copy is at its exit question, or at a restore that
        // ends it: it stores nothing now.
        if (rifiutati) {
            const char* const testo = "Per poter importare delle fatture è necessario tornare nella schermata principale";
            std::fprintf(stderr, "%s\n", testo);
            std::fflush(stderr);
            support::MessaggioInformazioneChiaveTitolo("MsgInfo.FromMainForm", testo, "Impossibile importare");
            return NonPresi;
        }
    }
    support::MessaggioErroreChiave("MsgErr.InUse", "L'applicativo risulta già in uso (" +
                                                       std::to_string(istanza.CodiceErrore()) + ")");
    // A start without a document to hand ends with 0, as it always did.
    return passaggi.empty() ? Presi : NonPresi;
}

bool RichiestaAziendaEsempio(const std::vector<std::string>& argomenti)
{
    for (std::size_t i = 1; i < argomenti.size(); ++i)
        if (argomenti[i] == "AZIENDA_ESEMPIO:1")
            return true;
    return false;
}

bool NessunDatoMemorizzato()
{
    const std::filesystem::path dati = support::SottocartellaCondivisa("Data");
    std::error_code ec;
    return std::filesystem::is_empty(dati, ec) || ec;
}

} // namespace data
