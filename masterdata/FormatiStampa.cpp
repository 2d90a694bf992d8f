// Kind choices and style lists of the print formats registry.
#include "masterdata/FormatiStampa.h"

#include "Support/FileHelpers.h"
#include "masterdata/TipologieDocumenti.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/TextCompare.h"

#include <memory>

namespace masterdata {

// One entry per document kind, in the order ElencoTipiDocumento returns, as code + " - " +
// description.
std::vector<std::string> VociTipologieFormati(memtable::TnuvMemTable& tipologie)
{
    std::vector<std::string> voci;
    const std::unique_ptr<rtl::TStringList> tipi = ElencoTipiDocumento(tipologie);
    for (int i = 0; i < tipi->Count(); ++i)
        voci.push_back(tipi->Strings(i) + " - " + DescrizioneTipoDocumento(tipologie, tipi->Strings(i), true));
    return voci;
}

void ElencoFormatiStampa(rtl::TStringList& lista, const std::string& cartellaLayout, const std::string& parte)
{
    // Cleared first so that a repeated call does not add the styles twice.
    lista.Clear();
    const std::unique_ptr<rtl::TStringList> files(support::ElencoFilesFiltrato(cartellaLayout + "*.frf", false, false));
    for (int i = 0; i < files->Count(); ++i) {
        const std::string& nome = files->Strings(i);
        const std::size_t primo = nome.find('.');
        // The part is compared with the text before the first dot, letter case ignored. A name
        // with no dot is skipped.
        if (rtl::UpperCase(nome.substr(0, primo)) != rtl::UpperCase(parte) || primo == std::string::npos) continue;
        const std::size_t secondo = nome.find('.', primo + 1);
        if (secondo == std::string::npos) continue; // "FT.frf" names no style
        // The text between the first two dots: with parte "ft", "FT.Moderno.frf" gives "Moderno".
        const std::string stile = nome.substr(primo + 1, secondo - primo - 1);
        // A "Predefinito" style, in any letter case, is not listed.
        if (!rtl::SameText(stile, "Predefinito")) lista.Add(stile);
    }
}

} // namespace masterdata
