// What the list printers need of a data grid, without the widget: the data set,
// the grid's columns in order (field, title, alignment, width on screen in
// pixels) and the grid's font. The window layer fills it from its grid; code
// without a grid takes every visible field of a data set.
#pragma once

#include "platform/db/Field.h"

#include <QFont>

#include <string>
#include <vector>

namespace db {
class TDataSet;
}

namespace printing {

struct TColonnaGriglia {
    std::string Campo; // the field shown; "" for a column without a field
    std::string Titolo;
    db::TAlignment Allineamento = db::taLeftJustify;
    int Larghezza = 64;
};

struct TGrigliaStampa {
    db::TDataSet* DataSet = nullptr;
    std::vector<TColonnaGriglia> Colonne;
    QFont Font{"Arial", 10};
};

// Every visible field of the data set in field order, titled by its display
// name, aligned as the field, as wide as its display width in the given font.
TGrigliaStampa GrigliaDelDataSet(db::TDataSet& dataSet, const QFont& font = QFont("Arial", 10));

} // namespace printing
