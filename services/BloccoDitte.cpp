// The company folders inside a folder, locked and recovered one by one.
#include "services/BloccoDitte.h"

#include "services/ZipBuilder.h"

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

std::string SenzaBarra(std::string cartella)
{
    while (cartella.size() > 1 && cartella.back() == '/')
        cartella.pop_back();
    return cartella;
}

bool Stessa(const std::string& a, const std::string& b)
{
    std::error_code ec;
    return !a.empty() && !b.empty() && fs::weakly_canonical(SenzaBarra(a), ec) == fs::weakly_canonical(SenzaBarra(b), ec);
}

// The user data folder, whose backups hold the shared data at "Shared/"
// wherever it lies.
bool CartellaDelBackup(const std::string& radice)
{
    return Stessa(radice, support::CartellaUtente());
}

// The shared "Data" folder and where it lies in radice, or in its backups
// ("" when outside).
std::pair<fs::path, fs::path> DatiERelativa(const std::string& radice)
{
    const std::string condivisa = support::CartellaCondivisaCorrente();
    if (condivisa.empty()) return {};
    std::error_code ec;
    const fs::path dati = fs::weakly_canonical(rtl::ResolvePathCase(condivisa + "Data"), ec);
    if (CartellaDelBackup(radice)) return {dati, fs::path(CondivisaNelBackup) / "Data"};
    const fs::path dentro = dati.lexically_relative(fs::weakly_canonical(SenzaBarra(radice), ec));
    if (dentro.empty() || *dentro.begin() == "..") return {};
    return {dati, dentro};
}

} // namespace

std::string CondivisaFuori(const std::string& radice)
{
    const std::string condivisa = support::CartellaCondivisaCorrente();
    if (condivisa.empty() || !CartellaDelBackup(radice) ||
        Stessa(condivisa, SenzaBarra(radice) + "/" + CondivisaNelBackup))
        return {};
    std::error_code ec;
    return fs::weakly_canonical(SenzaBarra(condivisa), ec).string();
}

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
