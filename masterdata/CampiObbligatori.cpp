// Required fields and the file name of a registry's table.
#include "masterdata/CampiObbligatori.h"

namespace masterdata {

std::string ControllaCampiObbligatori(const std::vector<CampoObbligatorio>& campi)
{
    for (const CampoObbligatorio& c : campi)
        if (c.testo && c.testo->empty())
            return "Il campo '" + c.didascalia + "' è obbligatorio";
    return {};
}

std::string NomeFileTabella(const std::string& nomeTabella)
{
    const std::string prefisso = "Tabella";
    return nomeTabella.rfind(prefisso, 0) == 0 ? nomeTabella.substr(prefisso.size()) : nomeTabella;
}

} // namespace masterdata
