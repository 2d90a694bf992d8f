// Folder identities, noted per real path once per program and compared after.
#include "platform/os/IdentitaCartella.h"

#include "platform/os/BloccoCartella.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>

namespace os {

std::string IdentitaCartella(const std::string& cartella)
{
    std::ifstream file(std::filesystem::path(cartella) / BloccoCartella::NomeFile, std::ios::binary);
    char testo[64];
    file.read(testo, sizeof testo);
    return std::string(testo, std::size_t(file.gcount()));
}

bool StessaCartella(const std::string& cartella)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> viste;
    std::error_code ec;
    const std::string reale = std::filesystem::weakly_canonical(cartella, ec).string();
    const std::string identita = IdentitaCartella(cartella);
    const std::lock_guard<std::mutex> guardia(mutex);
    return viste.try_emplace(ec ? cartella : reale, identita).first->second == identita;
}

} // namespace os
