// The print wordings window.
#include "masterdata/ui/FormDiciture.h"

#include "data/DataModule.h"
#include "masterdata/Diciture.h"
#include "masterdata/ui/PannelloCampi.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

namespace masterdata {

TFormDiciture* FormDiciture = nullptr;

TFormDiciture::TFormDiciture(QWidget* parent) : TFormTabellaBase(parent, "FormDiciture")
{
    GrpCampi = GruppoCampi(PnlCampi, "Campi dicitura");
    Etichetta(GrpCampi, "Codice dicitura", 12, 24);
    EditS_IdDicitura = Campo<widgets::TEdit>(GrpCampi, "EditS_IdDicitura", 12, 40, 240);
    EditS_IdDicitura->setEnabled(false);
    Etichetta(GrpCampi, "Dicitura", 12, 70);
    EditS_Dicitura = Campo<widgets::TEdit>(GrpCampi, "EditS_Dicitura", 12, 86, 590);
    // Rows cannot be added here: every built-in wording is listed ready to be changed.
    // Nobody typed them: a save counts them as rows of every version of the
    // file, never as this program's additions.
    AggiungiDicitureStandard(Tabella());
    data::DC->NotaRighePredefinite(Tabella());
}

TFormDiciture* TFormDiciture::Create(QWidget* parent)
{
    return CreaFinestra(FormDiciture, parent, __FILE__);
}

memtable::TnuvMemTable& TFormDiciture::Tabella()
{
    return data::DC->TabellaDiciture;
}

std::string TFormDiciture::TitoloElenco()
{
    return "Diciture stampa";
}

void TFormDiciture::AllaVisualizzazione()
{
    BtnAggiungi->setEnabled(false);
    BtnElimina->setEnabled(false);
}

} // namespace masterdata
