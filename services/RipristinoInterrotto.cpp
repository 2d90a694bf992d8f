// The old tree of a restore killed half way back in place at a start.
#include "services/RipristinoInterrotto.h"

#include "services/SostituzioneCartella.h"
#include "services/ZipBuilder.h"

#include "platform/os/CartellaRipristino.h"

#include <filesystem>

namespace services {

void RimettiDatiDiUnRipristinoInterrotto(const std::string& cartella)
{
    namespace fs = std::filesystem;
    fs::path dati(cartella);
    if (dati.filename().empty()) dati = dati.parent_path();
    std::error_code ec;
    // A restore's folder is named after the data folder and lies beside it;
    // only one that holds the old tree is a swap left half way.
    for (const auto& voce : fs::directory_iterator(dati.parent_path(), ec)) {
        const auto nome = os::LeggiNomeCartellaRipristino(voce.path().filename().string());
        std::error_code ecVoce;
        if (nome && nome->cartella == dati.filename().string() && !voce.is_symlink(ecVoce) &&
            fs::exists(AlberoPrecedente(voce.path()), ecVoce))
            RimuoviCartellaTemporanea(voce.path().string());
    }
}

} // namespace services
