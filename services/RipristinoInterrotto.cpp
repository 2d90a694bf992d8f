// The old tree of a restore killed half way back in place at a start.
#include "services/RipristinoInterrotto.h"

#include "services/RimasugliBackup.h"
#include "services/SostituzioneCartella.h"
#include "services/ZipBuilder.h"

#include <filesystem>
#include <string>

namespace services {

void RimettiDatiDiUnRipristinoInterrotto()
{
    std::error_code ec;
    for (const std::string& cartella : TemporaneiRegistrati())
        if (std::filesystem::exists(AlberoPrecedente(cartella), ec)) RimuoviCartellaTemporanea(cartella);
}

} // namespace services
