// The program's settings editor: print-format choices and the help key.
#include "documents/ui/FormImpostazioniCustom.h"

#include "documents/FormatiStampa.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"


namespace documents {

// Sets the object name and the title. Everything else comes from TFormImpostazioni.
TFormImpostazioniCustom::TFormImpostazioniCustom(QWidget* parent)
    : TFormImpostazioni(parent)
{
    setObjectName("FormImpostazioniCustom");
    setWindowTitle("Impostazioni Pennaverde");
}

// Gives choices only to keys that start with "FormatoStampa", matched with rtl::SameText. The rest
// of the key is passed to ElencoFormatiStampa. For a key "FormatoStampaX" the list is
// "Predefinito" followed by the styles for "X". A shorter or different key gets an empty list.
std::vector<std::string> TFormImpostazioniCustom::ListaScelte(const std::string& chiave)
{
    static const std::string prefisso = "FormatoStampa";
    if (chiave.size() < prefisso.size() || !rtl::SameText(chiave.substr(0, prefisso.size()), prefisso))
        return {};
    std::vector<std::string> scelte = {"Predefinito"};
    rtl::TStringList stili;
    ElencoFormatiStampa(stili, chiave.substr(prefisso.size()));
    for (int i = 0; i < stili.Count(); ++i)
        scelte.push_back(stili[i]);
    return scelte;
}


} // namespace documents
