// The table of document kinds.
#include "documents/TipiDocumento.h"

#include "platform/rtl/TextCompare.h"

namespace documents {

const std::array<TipoDocumento, 5>& TipiDocumento()
{
    static const std::array<TipoDocumento, 5> tipi{{
        {"Fattura", "Fattura", "FT.FT", "FT", "FT"},
        {"Nota d'accredito", "Nota d'accredito", "FT.NA", "FT", "NA"},
        {"Fattura accompagnatoria", "Accompagnatoria", "FT.AC", "FT", "AC"},
        {"Documento di trasporto", "DDT", "DT.DT", "DT", "DT"},
        {"Preventivo", "Preventivo", "PV.PV", "PV", "PV"},
    }};
    return tipi;
}

bool RichiedeDatiTrasporto(std::string_view tipologia)
{
    return rtl::SameText(tipologia, "AC") || rtl::SameText(tipologia, "DT");
}

} // namespace documents
