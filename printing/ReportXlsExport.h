// The report engine's spreadsheet export filter ("TrpXLSExportFilter"), built
// on the native spreadsheet writer: the texts of the prepared pages laid on
// the engine's row and column grid, pages one under the other, numbers as
// number cells (whole numbers 0-65535 as integer cells), everything else as
// text cells. Options: "apply formats" gives each cell its object's font and
// alignment (up to four fonts), "same font" writes every cell in the chosen
// font. The sheet is written to a private temporary file and then copied over
// the target in one step.
#pragma once

namespace printing {

// Adds the filter to the engine's list; the program calls it once at start-up.
void RegisterReportXlsExport();

} // namespace printing
