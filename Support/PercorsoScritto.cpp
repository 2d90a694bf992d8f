// The path a name typed in a file dialog names.
#include "Support/PercorsoScritto.h"

#include "platform/rtl/SpecialFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <vector>

namespace support {

namespace {

// The home folder of a user by name, without its final "/".
std::optional<std::string> CartellaUtente(const std::string& utente)
{
    long dimensione = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> spazio(dimensione > 0 ? std::size_t(dimensione) : 16384);
    passwd voce{};
    passwd* trovata = nullptr;
    if (getpwnam_r(utente.c_str(), &voce, spazio.data(), spazio.size(), &trovata) != 0 || !trovata ||
        !trovata->pw_dir)
        return std::nullopt;
    return std::string(trovata->pw_dir);
}

// The name with its leading "~" or "~utente" read, or none when it has none
// or names no user.
std::optional<std::string> SenzaTilde(const std::string& scritto)
{
    if (scritto.empty() || scritto.front() != '~') return std::nullopt;
    const std::size_t barra = scritto.find('/');
    const std::string utente = scritto.substr(1, barra == std::string::npos ? std::string::npos : barra - 1);
    const std::string resto = barra == std::string::npos ? std::string() : scritto.substr(barra);
    if (utente.empty()) {
        std::string casa = rtl::HomeFolder();
        if (casa.size() > 1 && casa.back() == '/') casa.pop_back();
        return casa + resto;
    }
    const std::optional<std::string> casa = CartellaUtente(utente);
    if (!casa) return std::nullopt;
    return *casa + resto;
}

} // namespace

std::string PercorsoScritto(const std::string& cartella, const std::string& scritto)
{
    if (scritto.empty()) return {};
    const std::filesystem::path base(cartella.empty() ? std::string("/") : cartella);
    std::filesystem::path percorso;
    std::error_code errore;
    if (const std::optional<std::string> letto = SenzaTilde(scritto);
        letto && !std::filesystem::exists(base / scritto, errore))
        percorso = *letto;
    else
        percorso = scritto;
    if (percorso.is_relative()) percorso = base / percorso;
    return percorso.lexically_normal().string();
}

} // namespace support
