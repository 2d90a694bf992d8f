// Loading the tips library for one tip of the day.
#include "services/SuggerimentoDelGiorno.h"

#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "platform/rtl/DynamicLibrary.h"

namespace services {

int MostraSuggerimentoDelGiorno(void* finestra, bool allAvvio)
{
    // Uses the folders under the program's own folder; the other overload lets tests give theirs.
    return MostraSuggerimentoDelGiorno(finestra, allAvvio, support::CartellaApplicazione("libs"),
                                       support::CartellaApplicazione("Hints"));
}

int MostraSuggerimentoDelGiorno(void* finestra, bool allAvvio, const std::string& cartellaLibrerie,
                                const std::string& cartellaHints)
{
    // A thrown error is reported at level 2 under ProcessHints and ends in -1, like a missing
    // library or export.
    try {
        rtl::DynamicLibrary libreria;
        if (!libreria.Load(cartellaLibrerie + "Suggerella.so")) return -1;
        using Funzione = int (*)(void*, const char*, int);
        const auto mostra = libreria.Proc<Funzione>("MostraHintCasuale");
        if (!mostra) return -1;
        // The at-start flag crosses as 1 or 0; the export's own answer is returned unchanged.
        return mostra(finestra, cartellaHints.c_str(), allAvvio ? 1 : 0);
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "ProcessHints", __LINE__, __FILE__, 2);
    }
    return -1;
}

} // namespace services
