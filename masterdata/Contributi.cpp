// Numbering and uniqueness of the contributions registry.
#include "masterdata/Contributi.h"

#include "platform/db/DataSet.h"
#include "platform/db/Field.h"

namespace masterdata {

int UltimoIdContributo(db::TDataSet& contributi)
{
    const int righe = contributi.RecordCount();
    // An empty table gives -1, so the first contribution takes 0.
    if (righe <= 0)
        return -1;
    // The id is read by position rather than by moving to the last row, which keeps the current
    // row. A null id also gives -1.
    const db::Variant valore = contributi.FieldValueAt(righe, contributi.FieldByName("IdContributo").Get());
    return valore.IsNull() ? -1 : valore.AsInteger();
}

int ProssimoIdContributo(db::TDataSet& contributi)
{
    // When the last row holds 7, the new row takes 8.
    return UltimoIdContributo(contributi) + 1;
}

std::string ControllaDescrizioneContributo(db::TDataSet& contributi, const std::string& descrizione, bool modifica)
{
    // Same order as the key check: the current row's own description is accepted before Locate,
    // which can move the cursor.
    if (modifica && !contributi.IsEmpty() && contributi.FieldByName("DescContributo")->AsString() == descrizione)
        return {};
    if (!contributi.Locate("DescContributo", db::Variant(descrizione), {}))
        return {};
    return "Il campo 'Descrizione' deve essere univoco. Esiste già un campo valorizzato a '" + descrizione + "'";
}

} // namespace masterdata
