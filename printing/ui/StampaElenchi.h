// The list exports of a window's data grid: the grid's columns, widths and font
// as the list engine reads them, and the printer the user picks in the print
// dialog. The work itself is printing/EsportaTabella's.
#pragma once

#include "printing/EsportaTabella.h"

#include <string>

namespace components {
class TEventDBGrid;
}

namespace printing {

// The grid's shown columns in order, with their titles and widths on screen.
TGrigliaStampa GrigliaDi(const components::TEventDBGrid& griglia);

// EsportaDataset on the grid, the printer chosen through the print dialog.
std::string EsportaDataset(const components::TEventDBGrid& griglia, const std::string& titolo, const std::string& tipo);

// How the printer of a list print is chosen: the print dialog unless set (tests
// print into a PDF file); an empty function returns to the dialog.
void ImpostaSceltaStampanteElenchi(SceltaStampante scelta);

} // namespace printing
