// Printing prepared pages through QPrinter with the same renderer as the
// preview: each page on a sheet of its own size and orientation, drawn on the
// printer's whole page in 96-dpi page pixels.
#pragma once

class QPrinter;
class QWidget;

namespace report {

class TrpReport;

// Prints pages `from` to `to` (1-based, clipped to the prepared pages; 0 and 0
// for all) in the printer's number of copies. Throws rtl::EWriteError when the
// printer cannot be started.
void PrintReport(const TrpReport& report, QPrinter& printer, int from = 0, int to = 0);

// The print dialog ("DialogoStampa") on that printer, with the page range of
// the report, then the chosen pages; false when the user cancelled. The
// printer keeps what the user chose (and what a page setup on it chose
// before) for the next print.
bool PrintReportWithDialog(const TrpReport& report, QPrinter& printer, QWidget* parent);
// The same on a printer of its own.
bool PrintReportWithDialog(const TrpReport& report, QWidget* parent);

} // namespace report
