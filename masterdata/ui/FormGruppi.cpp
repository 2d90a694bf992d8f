// The groups window.
#include "masterdata/ui/FormGruppi.h"

#include "data/DataModule.h"
#include "masterdata/ui/PannelloCampi.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

namespace masterdata {

// The group name is the window's only field; the grid, the commands and the table saving all come
// from TFormTabellaBase.
TFormGruppi* FormGruppi = nullptr;

TFormGruppi::TFormGruppi(QWidget* parent) : TFormTabellaBase(parent, "FormGruppi")
{
    GrpCampi = GruppoCampi(PnlCampi, "Dati gruppo");
    Etichetta(GrpCampi, "Gruppo", 12, 24);
    EditS_Gruppo = Campo<widgets::TEdit>(GrpCampi, "EditS_Gruppo", 12, 40, 400);
}

TFormGruppi* TFormGruppi::Create(QWidget* parent)
{
    return CreaFinestra(FormGruppi, parent, __FILE__);
}

memtable::TnuvMemTable& TFormGruppi::Tabella()
{
    // Rows are read from and saved to the data module's TabellaGruppi, the same table the
    // customer-group window lists in its group combo box.
    return data::DC->TabellaGruppi;
}

std::string TFormGruppi::TitoloElenco()
{
    return "Gruppi";
}

} // namespace masterdata
