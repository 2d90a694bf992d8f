// A data grid's rows through the list engine, and the print dialog for lists.
#include "printing/ui/StampaElenchi.h"

#include "components/TEventDBGrid.h"
#include "platform/db/Field.h"
#include "platform/db/qt/TDataSetModel.h"

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>

namespace printing {

namespace {

// A function-local static, so every list print shares one choice. It stays empty until
// ImpostaSceltaStampanteElenchi sets it.
SceltaStampante& SceltaImpostata()
{
    static SceltaStampante scelta;
    return scelta;
}

std::unique_ptr<QPagedPaintDevice> StampanteDaDialogo(const std::string& titolo)
{
    auto stampante = std::make_unique<QPrinter>(QPrinter::HighResolution);
    stampante->setDocName(QString::fromStdString(titolo));
    QPrintDialog dialogo(stampante.get(), QApplication::activeWindow());
    // A cancelled dialog yields null instead of a printer.
    if (dialogo.exec() != QDialog::Accepted) return nullptr;
    return stampante;
}

} // namespace

TGrigliaStampa GrigliaDi(const components::TEventDBGrid& griglia)
{
    TGrigliaStampa g;
    g.DataSet = griglia.DataSet();
    g.Font = griglia.font();
    const db::TDataSetModel* modello = griglia.Modello();
    for (int c = 0; c < modello->columnCount(); ++c) {
        const db::TField* campo = modello->FieldOfColumn(c);
        // Columns with no field behind them are left out entirely.
        if (!campo) continue;
        // A hidden column stays in its place with width 0 instead of being dropped.
        g.Colonne.push_back({campo->FieldName(), modello->headerData(c, Qt::Horizontal).toString().toStdString(),
                             campo->Alignment(), griglia.isColumnHidden(c) ? 0 : griglia.columnWidth(c)});
    }
    return g;
}

std::string EsportaDataset(const components::TEventDBGrid& griglia, const std::string& titolo, const std::string& tipo)
{
    const SceltaStampante& scelta = SceltaImpostata();
    // The choice is tested by its boolean conversion; an empty one falls back to the print dialog.
    return EsportaDataset(GrigliaDi(griglia), titolo, tipo, scelta ? scelta : SceltaStampante(StampanteDaDialogo));
}

void ImpostaSceltaStampanteElenchi(SceltaStampante scelta) { SceltaImpostata() = std::move(scelta); }

} // namespace printing
