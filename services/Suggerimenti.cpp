// Placing the tips window and reading a tips file.
#include "services/Suggerimenti.h"

#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

namespace services {

Punto PosizioneSuggerimenti(Punto ancora, int larghezza, int altezza, int larghezzaSchermo, int altezzaSchermo)
{
    Punto p = ancora;
    if (p.x + larghezza > larghezzaSchermo) p.x -= larghezza;
    if (p.y + altezza > altezzaSchermo) p.y -= altezza;
    return p;
}

Punto PosizioneCentrata(int larghezza, int altezza, int larghezzaSchermo, int altezzaSchermo)
{
    return {larghezzaSchermo / 2 - larghezza / 2, altezzaSchermo / 2 - altezza / 2};
}

std::optional<std::vector<std::string>> LeggiFileSuggerimenti(const std::string& nome)
{
    // A tips file copied from Windows may spell its name in another case.
    const std::string percorso = rtl::ResolvePathCase(nome);
    if (!rtl::FileExists(percorso)) return std::nullopt;
    rtl::TStringList righe;
    try {
        righe.LoadFromFile(percorso);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    std::vector<std::string> risultato;
    for (int i = 0; i < righe.Count(); ++i) risultato.push_back(righe.Strings(i));
    return risultato;
}

} // namespace services
