// The transport presets window. Its combo boxes only offer texts: any typed text is stored.
#include "masterdata/ui/FormTrasporto.h"

#include "data/DataModule.h"
#include "masterdata/ui/PannelloCampi.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

namespace masterdata {

// Set through Create, which hands it to CreaFinestra together with this file's name.
TFormTrasporto* FormTrasporto = nullptr;

TFormTrasporto::TFormTrasporto(QWidget* parent) : TFormTabellaBase(parent, "FormTrasporto")
{
    // Initial size in pixels, 700 wide and 560 high; every field below sits at a fixed position
    // inside GrpCampi.
    resize(700, 560);
    GrpCampi = GruppoCampi(PnlCampi, "Dati trasporto");
    Etichetta(GrpCampi, "Identificativo", 12, 20);
    EditS_Identificativo = Campo<widgets::TEdit>(GrpCampi, "EditS_Identificativo", 12, 36, 180);
    Etichetta(GrpCampi, "Numero colli", 204, 20);
    // The only numeric field; the weight (EditS_Peso) is a plain edit, so its text is not checked
    // here.
    EditS_NumeroColli = Campo<widgets::TRxSpinEdit>(GrpCampi, "EditS_NumeroColli", 204, 36, 80);
    Etichetta(GrpCampi, "Peso", 296, 20);
    EditS_Peso = Campo<widgets::TEdit>(GrpCampi, "EditS_Peso", 296, 36, 80);
    // No label of its own: it sits at x 384, just right of the weight field, as that weight's
    // unit.
    EditS_UnitaPeso = Campo<widgets::TComboBox>(GrpCampi, "EditS_UnitaPeso", 384, 36, 70);
    EditS_UnitaPeso->setEditable(true);
    // Suggestions only: the box is editable, so a unit outside these four is accepted as typed.
    EditS_UnitaPeso->addItems({"Kg.", "ht.", "g.", "q."});
    Etichetta(GrpCampi, "Vettore", 12, 62);
    EditS_Vettore = Campo<widgets::TEdit>(GrpCampi, "EditS_Vettore", 12, 78, 300);
    Etichetta(GrpCampi, "Causale traporto", 324, 62);
    EditS_CausaleTrasporto = Campo<widgets::TEdit>(GrpCampi, "EditS_CausaleTrasporto", 324, 78, 340);
    Etichetta(GrpCampi, "Trasporto a cura del", 12, 104);
    EditS_CuratoreTrasporto = Campo<widgets::TComboBox>(GrpCampi, "EditS_CuratoreTrasporto", 12, 120, 200);
    EditS_CuratoreTrasporto->setEditable(true);
    // Six ready answers; being editable, the box also keeps any other text.
    EditS_CuratoreTrasporto->addItems({"Mittente", "Destinatario", "Vettore", "Porto franco", "Porto assegnato",
                                       "Franco addebito fattura"});
    Etichetta(GrpCampi, "Aspetto esteriore dei beni", 224, 104);
    // A multi-line memo, 440 by 42, for a free description of the goods.
    EditS_AspettoEsteriore = Campo<widgets::TMemo>(GrpCampi, "EditS_AspettoEsteriore", 224, 120, 440, 42);
    // Eight grid columns in the order of the fields; the second text is left empty for
    // Identificativo, Peso and Vettore and set, such as "Colli", for the other five.
    ImpostaColonne({{"Identificativo", ""},
                    {"NumeroColli", "Colli"},
                    {"Peso", ""},
                    {"UnitaPeso", "Unità"},
                    {"Vettore", ""},
                    {"CausaleTrasporto", "Causale"},
                    {"CuratoreTrasporto", "Curatore"},
                    {"AspettoEsteriore", "Aspetto esteriore"}});
}

TFormTrasporto* TFormTrasporto::Create(QWidget* parent)
{
    return CreaFinestra(FormTrasporto, parent, __FILE__);
}

memtable::TnuvMemTable& TFormTrasporto::Tabella()
{
    return data::DC->TabellaTrasporto;
}

std::string TFormTrasporto::TitoloElenco()
{
    return "Dati trasporto predefiniti";
}

} // namespace masterdata
