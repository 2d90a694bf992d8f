// The units of measure window; a unit is at most as long as a document line holds.
#include "masterdata/ui/FormUnitaMisura.h"

#include "data/DataModule.h"
#include "masterdata/ui/PannelloCampi.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <algorithm>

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

void TFormUnitaMisura::DopoCreazione()
{
    // A unit goes onto document lines: it takes no more than a line holds, and says so.
    const int riga = data::DC->TabellaArticoliInFattura.FieldByName("Misura")->Size();
    EditS_Unita->setMaxLength(std::min(EditS_Unita->maxLength(), riga));
    const QString limite =
        QStringLiteral("Al massimo %1 caratteri, quanti ne tiene una riga del documento.").arg(EditS_Unita->maxLength());
    Etichetta(GrpCampi, limite, 12, 68)->setObjectName("LabelLimiteUnita");
    EditS_Unita->setToolTip(limite);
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
