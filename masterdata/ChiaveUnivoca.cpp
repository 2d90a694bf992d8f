// The unique key of a registry.
#include "masterdata/ChiaveUnivoca.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace masterdata {

std::string ControllaChiaveUnivoca(db::TDataSet& tabella, const std::string& campo, const std::string& didascalia,
                                   const std::string& valore, bool modifica)
{
    // A modify that keeps the current row's key returns before Locate, so the cursor stays on that
    // row. An empty table skips this test.
    if (modifica && !tabella.IsEmpty() && tabella.FieldByName(campo)->AsString() == valore)
        return {};
    // With no options Locate looks for an exact match, and a row it finds is left current for the
    // caller.
    if (!tabella.Locate(campo, db::Variant(valore), {}))
        return {};
    return "Esiste già un record con campo '" + didascalia + "' valorizzato a '" + valore + "'";
}

} // namespace masterdata
