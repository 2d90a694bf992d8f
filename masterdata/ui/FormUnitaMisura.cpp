// The units of measure window; a unit is at most as long as the article
// registry and a document line hold it, so it is stored whole wherever it is
// chosen.
#include "masterdata/ui/FormUnitaMisura.h"

#include "components/TEventDBGrid.h"
#include "data/DataModule.h"
#include "masterdata/ui/PannelloCampi.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/Edits.h"

#include <QFontMetrics>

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
    // A unit goes onto articles and document lines: it takes no more than
    // both hold (an article file of an older version may hold less), and says so.
    const int riga = data::DC->TabellaArticoliInFattura.FieldByName("Misura")->Size();
    const int articolo = data::DC->TabellaArticoli.FieldByName("Misura")->Size();
    EditS_Unita->setMaxLength(std::min({EditS_Unita->maxLength(), riga, articolo}));
    const QString limite = QStringLiteral("Al massimo %1 caratteri, quanti ne tengono gli articoli e le righe dei "
                                          "documenti.")
                               .arg(EditS_Unita->maxLength());
    Etichetta(GrpCampi, limite, 12, 68)->setObjectName("LabelLimiteUnita");
    EditS_Unita->setToolTip(limite);
}

void TFormUnitaMisura::AllaVisualizzazione()
{
    // The unit's column shows the longest unit the field takes, wide letters
    // included, whatever units are added after the window opened.
    const QFontMetrics metrica = Grid->fontMetrics();
    const int larghezza = metrica.horizontalAdvance(QString(EditS_Unita->maxLength(), QLatin1Char('W'))) +
                          2 * metrica.averageCharWidth();
    Grid->setColumnWidth(0, std::max(Grid->columnWidth(0), larghezza));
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
