// The company folders inside a folder, locked and recovered one by one.
#include "services/BloccoDitte.h"

#include "archive/GiornaleSalvataggio.h"

#include "Support/Configurazioni.h"
#include "data/DittaInUso.h"
#include "platform/rtl/Paths.h"

#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

namespace services {

namespace fs = std::filesystem;

namespace {

// The shared "Data" folder and where it lies relative to radice ("" when
// outside it).
std::pair<fs::path, fs::path> DatiERelativa(const std::string& radice)
{
    const std::string condivisa = support::CartellaCondivisaCorrente();
    if (condivisa.empty()) return {};
    std::error_code ec;
    const fs::path dati = fs::weakly_canonical(rtl::ResolvePathCase(condivisa + "Data"), ec);
    std::string cartella = radice;
    while (cartella.size() > 1 && cartella.back() == '/')
        cartella.pop_back();
    const fs::path dentro = dati.lexically_relative(fs::weakly_canonical(cartella, ec));
    if (dentro.empty() || *dentro.begin() == "..") return {};
    return {dati, dentro};
}

} // namespace

std::string DatiDentro(const std::string& radice)
{
    const fs::path dentro = DatiERelativa(radice).second;
    return dentro.empty() ? std::string() : dentro.generic_string() + "/";
}

std::vector<fs::path> DitteDentro(const std::string& radice)
{
    std::vector<fs::path> ditte;
    const auto [dati, dentro] = DatiERelativa(radice);
    if (dentro.empty()) return ditte;
    std::error_code ec;
    for (const auto& voce : fs::directory_iterator(dati, ec))
        if (voce.is_directory(ec) && !voce.is_symlink(ec)) ditte.push_back(voce.path());
    std::sort(ditte.begin(), ditte.end());
    return ditte;
}

BloccoDitte::BloccoDitte(const std::string& radice, std::chrono::milliseconds attesa)
{
    // The tables every company shares lie in the shared folder itself, whose
    // lock their saves take.
    const auto [dati, dentro] = DatiERelativa(radice);
    if (!dentro.empty() && !blocchi_.emplace_back(dati.string(), attesa).Preso())
        throw archive::EDittaInUso(data::TestoDatiComuniInUso());
    for (const fs::path& ditta : DitteDentro(radice)) {
        if (!blocchi_.emplace_back(ditta.string(), attesa).Preso())
            throw archive::EDittaInUso(data::TestoDittaInUso(ditta.filename().string()));
        archive::RecuperaSalvataggio(ditta.string() + "/");
    }
}

} // namespace services
