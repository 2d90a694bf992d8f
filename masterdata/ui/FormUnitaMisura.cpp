// The units of measure window.
#include "masterdata/ui/FormUnitaMisura.h"

#include "data/DataModule.h"
#include "masterdata/ui/PannelloCampi.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

namespace masterdata {

TFormUnitaMisura* FormUnitaMisura = nullptr;

TFormUnitaMisura::TFormUnitaMisura(QWidget* parent) : TFormTabellaBase(parent, "FormUnitaMisura")
{
    GrpCampi = GruppoCampi(PnlCampi, "Unità di misura");
    Etichetta(GrpCampi, "Unità", 12, 24);
    EditS_Unita = Campo<widgets::TEdit>(GrpCampi, "EditS_Unita", 12, 40, 80);
    Etichetta(GrpCampi, "Descrizione", 104, 24);
    EditS_Descrizione = Campo<widgets::TEdit>(GrpCampi, "EditS_Descrizione", 104, 40, 300);
}

TFormUnitaMisura* TFormUnitaMisura::Create(QWidget* parent)
{
    return CreaFinestra(FormUnitaMisura, parent, __FILE__);
}

memtable::TnuvMemTable& TFormUnitaMisura::Tabella()
{
    return data::DC->TabellaUnitaMisura;
}

std::string TFormUnitaMisura::TitoloElenco()
{
    return "Unità di misura";
}

} // namespace masterdata
