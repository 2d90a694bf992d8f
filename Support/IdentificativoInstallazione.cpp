// The serial text is scrambled with a fixed 12-character key text, of which
// only the first 8 characters meet the 8 digits of the serial. Changing the key
// text changes every identifier, so it stays as it is.
#include "Support/IdentificativoInstallazione.h"

#include "Support/DiskInfo.h"
#include "Support/FileHelpers.h"
#include "platform/rtl/Exceptions.h"

#include <cstdio>
#include <mutex>

namespace support {

namespace {
constexpr const char* kTestoChiave = "PENNA_VERDE_";
}

std::string IdentificativoDaSeriale(const std::string& seriale)
{
    if (seriale.empty())
        return "NO_ID";
    const std::string chiave = kTestoChiave;
    std::string risultato = "PN_";
    for (std::size_t i = 0; i < seriale.size(); ++i) {
        const unsigned codice = static_cast<unsigned char>(seriale[i]) ^
                                static_cast<unsigned char>(chiave[i % chiave.size()]);
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02X", codice & 0xFFu);
        risultato += buf;
    }
    return risultato;
}

std::string IdentificativoInstallazione()
{
    try {
        TDiskInfo disco;
        disco.SetDrive(PercorsoEseguibile());
        return IdentificativoDaSeriale(disco.SerialNumber());
    } catch (const rtl::Exception&) {
        return "NO_ID";
    }
}

std::string LeggiIdentificativoInstallazione()
{
    static std::once_flag calcolato;
    static std::string identificativo;
    std::call_once(calcolato, [] { identificativo = IdentificativoInstallazione(); });
    return identificativo;
}

} // namespace support
