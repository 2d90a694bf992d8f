// The grid of a data set for code that has no grid widget.
#include "printing/PrintGridData.h"

#include "platform/db/DataSet.h"

#include <QFontMetrics>

#include <algorithm>

namespace printing {

// Invisible fields are skipped; the result keeps the data set's address, not a copy.
TGrigliaStampa GrigliaDelDataSet(db::TDataSet& dataSet, const QFont& font)
{
    TGrigliaStampa griglia;
    griglia.DataSet = &dataSet;
    griglia.Font = font;
    const QFontMetrics metrica(font);
    const int carattere = metrica.horizontalAdvance(QStringLiteral("0"));
    for (int i = 0; i < dataSet.FieldCount(); ++i) {
        const db::TField* campo = dataSet.Fields()[i];
        if (!campo->Visible()) continue;
        // Longer of display width and title length, in zero widths, plus 4: display width 10, a
        // 6-character title and a 7-pixel zero give 10 * 7 + 4 = 74 pixels.
        const int larghezza = std::max(campo->DisplayWidth(), static_cast<int>(campo->DisplayName().size())) * carattere + 4;
        griglia.Colonne.push_back({campo->FieldName(), campo->DisplayName(), campo->Alignment(), larghezza});
    }
    return griglia;
}

} // namespace printing
