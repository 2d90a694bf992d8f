// Kind names and codes of the archive.
#include "archive/NomiTipologia.h"

#include "platform/rtl/TextCompare.h"

namespace archive {

std::string CodiceTipologiaDaNome(const std::string& nome)
{
    const std::string n = rtl::UpperCase(nome);
    // Whole-string equality after upper-casing: "fattura" matches, but " Fattura" with a leading
    // space does not and falls through to the invoice default.
    if (n == "FATTURE" || n == "FATTURA")
        return "FT.FT";
    if (n == "ACCOMPAGNATORIE" || n == "ACCOMPAGNATORIA" || n == "FATTURA ACCOMPAGNATORIA")
        return "FT.AC";
    if (n == "NOTA D'ACCREDITO" || n == "NOTE D'ACCREDITO")
        return "FT.NA";
    if (n == "PREVENTIVI" || n == "PREVENTIVO")
        return "PV.PV";
    if (n == "DDT" || n == "DOCUMENTO DI TRASPORTO")
        return "DT.DT";
    return "FT.FT";
}

std::string NomeTipologia(const std::string& parte)
{
    const std::string p = rtl::UpperCase(parte);
    if (p == "FT")
        return "Fattura";
    if (p == "AC")
        return "Fattura Accompagnatoria";
    if (p == "NA")
        return "Nota d'accredito";
    if (p == "PV")
        return "Preventivo";
    if (p == "DT")
        return "DDT";
    // Unknown parts give "", unlike ArchivioDaParte, which falls back to "FT".
    return {};
}

std::string ArchivioDaParte(const std::string& parte)
{
    const std::string p = rtl::UpperCase(parte);
    // Only PV and DT name their own archive; AC and NA, kept with invoices, and any other part
    // give "FT", e.g. "na" -> "FT".
    return p == "PV" || p == "DT" ? p : "FT";
}

} // namespace archive
