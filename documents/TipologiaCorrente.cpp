// The shown document's kind, from the header record.
#include "documents/TipologiaCorrente.h"

#include "data/DataModule.h"
#include "platform/db/DataSet.h"
#include "platform/rtl/TextCompare.h"

namespace documents {

std::string TipologiaCorrente()
{
    if (!data::DC)
        return "FT";
    const db::TDataSet& testata = data::DC->TabellaClienteInFattura;
    const std::string tipologia =
        testata.Active() && !testata.IsEmpty() ? std::string(rtl::Trim(testata.FieldByName("Tipologia")->AsString())) : "";
    return tipologia.empty() ? "FT" : tipologia;
}

} // namespace documents
