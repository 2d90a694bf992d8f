// The comments and payment modes window.
#include "masterdata/ui/FormCommenti.h"

#include "data/DataModule.h"
#include "data/StruttureTabelle.h"
#include "masterdata/ui/PannelloCampi.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

namespace masterdata {

// Create passes this global to CreaFinestra, together with the parent and the source file name.
TFormCommenti* FormCommenti = nullptr;

// Each control sits at a fixed pixel position (x, y, then the width) inside the "Campi commento"
// group.
TFormCommenti::TFormCommenti(QWidget* parent) : TFormTabellaBase(parent, "FormCommenti")
{
    GrpCampi = GruppoCampi(PnlCampi, "Campi commento");
    Etichetta(GrpCampi, "Codice commento", 12, 24);
    EditS_IdCommento = Campo<widgets::TEdit>(GrpCampi, "EditS_IdCommento", 12, 40, 200);
    Etichetta(GrpCampi, "Tipologia commento", 224, 24);
    EditKS_IdTipologia = Campo<widgets::TComboBox>(GrpCampi, "EditKS_IdTipologia", 224, 40, 240);
    // The list cannot be edited, so the kind can only be one of the entries built below from the
    // table's definition of IdTipologia.
    EditKS_IdTipologia->setEditable(false);
    // Each kind as its code and the words that name it to the user ("PM - Modalità di pagamento").
    for (const auto& [codice, testo] :
         data::CampoDefinito(*data::StrutturaTabella("TabellaCommenti"), "IdTipologia")->valori)
        EditKS_IdTipologia->addItem(QString::fromStdString(codice + " - " + testo));
    Etichetta(GrpCampi, "Commento", 12, 68);
    // The comment text is the one multi-line control: 590 pixels wide and 76 high.
    EditS_Commento = Campo<widgets::TMemo>(GrpCampi, "EditS_Commento", 12, 84, 590, 76);
}

TFormCommenti* TFormCommenti::Create(QWidget* parent)
{
    return CreaFinestra(FormCommenti, parent, __FILE__);
}

memtable::TnuvMemTable& TFormCommenti::Tabella()
{
    // The rows that this window lists and edits belong to the comments table of the shared data
    // module.
    return data::DC->TabellaCommenti;
}

std::string TFormCommenti::TitoloElenco()
{
    return "Commenti, note e modalità di pagamento";
}

} // namespace masterdata
