// The two-pass wrappers over TSimpleCrypt; each call uses its own cipher object.
#include "Support/CifraTesto.h"

#include "Support/SimpleCrypt.h"

namespace support {

namespace {
// Takes up to 15 characters starting at the second one, so a key of one character or none gives an
// empty first key. The 32-hex-digit installation key keeps its characters 2 to 16.
std::string PrimaChiave(const std::string& chiave)
{
    return chiave.size() > 1 ? chiave.substr(1, 15) : std::string();
}
}

std::string CifraTesto(const std::string& testo, const std::string& chiave,
                       const std::string& secondaChiave)
{
    // A local cipher object, so nothing from one call carries into the next.
    TSimpleCrypt cifrario;
    const std::string primoPasso = cifrario.EncryptString(secondaChiave, testo);
    return cifrario.EncryptString(PrimaChiave(chiave), primoPasso);
}

std::string DecifraTesto(const std::string& testo, const std::string& chiave,
                         const std::string& secondaChiave)
{
    TSimpleCrypt cifrario;
    // The passes run in reverse order: the first key made the outer pass, so it is undone first,
    // and only then the second key.
    const std::string primoPasso = cifrario.DecryptString(PrimaChiave(chiave), testo);
    return cifrario.DecryptString(secondaChiave, primoPasso);
}

} // namespace support
