// The single-instance check of a start, the hand-off of its argument, and
// whether any data is stored yet.
#include "data/AvvioProgramma.h"

#include "Support/Configurazioni.h"
#include "Support/MessaggiChiave.h"
#include "platform/os/IstanzaUnica.h"
#include "platform/rtl/Paths.h"

#include <filesystem>

namespace data {

std::string NomeIstanza(const std::string& percorsoEseguibile)
{
    return "Ventoblu." + rtl::ExtractFileName(percorsoEseguibile);
}

bool VerificaIstanzaUnica(os::IstanzaUnica& istanza, const std::vector<std::string>& passaggi)
{
    if (istanza.Acquisisci())
        return true;
    if (istanza.CodiceErrore() == 183 && !passaggi.empty()) {
        bool presi = true;
        for (const std::string& passaggio : passaggi)
            presi = istanza.Invia(passaggio) && presi;
        if (presi)
            return false;
    }
    support::MessaggioErroreChiave("MsgErr.InUse", "L'applicativo risulta già in uso (" +
                                                       std::to_string(istanza.CodiceErrore()) + ")");
    return false;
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
