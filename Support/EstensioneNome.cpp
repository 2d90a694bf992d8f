// The extension of a chosen file name.
#include "Support/EstensioneNome.h"

#include "platform/rtl/Paths.h"
#include "platform/rtl/TextCompare.h"

#include <algorithm>
#include <cctype>

namespace support {

std::string EstensioneNome(const std::string& nome)
{
    const std::string esistente = rtl::ExtractFileExt(rtl::ExtractFileName(nome));
    // One letter after a full stop ends a company's form ("Rossi S.p.A"), not a file's name.
    const bool estensione = esistente.size() >= 3 && esistente.size() <= 6 &&
                            std::all_of(esistente.begin() + 1, esistente.end(),
                                        [](unsigned char c) { return std::isalnum(c) != 0; });
    return estensione ? esistente : std::string();
}

std::string NomeSenzaEstensione(const std::string& nome)
{
    return nome.substr(0, nome.size() - EstensioneNome(nome).size());
}

std::string NomeConEstensione(const std::string& nome, const std::string& estensione)
{
    if (!EstensioneNome(nome).empty())
        return nome;
    std::string aggiunta = rtl::LowerCase(estensione);
    if (!aggiunta.empty() && aggiunta[0] == '*')
        aggiunta.erase(0, 1);
    return nome + aggiunta;
}

} // namespace support
