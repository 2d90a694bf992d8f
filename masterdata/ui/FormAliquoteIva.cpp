// The VAT rates window.
#include "masterdata/ui/FormAliquoteIva.h"

#include "data/DataModule.h"
#include "masterdata/ui/PannelloCampi.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

namespace masterdata {

TFormAliquoteIva* FormAliquoteIva = nullptr;

// Controls are placed in a group on the base class's PnlCampi. ImpostaColonne gives each table
// field its grid heading, so CodiceIva is shown as "Codice Iva".
TFormAliquoteIva::TFormAliquoteIva(QWidget* parent) : TFormTabellaBase(parent, "FormAliquoteIva")
{
    GrpCampi = GruppoCampi(PnlCampi, "Campi aliquota");
    Etichetta(GrpCampi, "Cod. Aliquota", 12, 24);
    EditS_CodiceIva = Campo<widgets::TEdit>(GrpCampi, "EditS_CodiceIva", 12, 40, 120);
    Etichetta(GrpCampi, "Aliquota", 144, 24);
    EditS_IVA = Campo<widgets::TRxCalcEdit>(GrpCampi, "EditS_IVA", 144, 40, 90);
    Etichetta(GrpCampi, "Dicitura", 12, 70);
    EditS_DicituraIva = Campo<widgets::TEdit>(GrpCampi, "EditS_DicituraIva", 12, 86, 520);
    ImpostaColonne({{"CodiceIva", "Codice Iva"}, {"IVA", "Aliquota Iva"}, {"DicituraIva", "Dicitura Iva"}});
}

TFormAliquoteIva* TFormAliquoteIva::Create(QWidget* parent)
{
    // CreaFinestra receives the global so that it can fill it with the new window.
    return CreaFinestra(FormAliquoteIva, parent, __FILE__);
}

memtable::TnuvMemTable& TFormAliquoteIva::Tabella()
{
    // The data module's VAT table, which the base window browses and edits.
    return data::DC->TabellaAliquoteIva;
}

std::string TFormAliquoteIva::TitoloElenco()
{
    return "Elenco Aliquote Iva";
}

} // namespace masterdata
