// Prepared pages on a QPrinter.
#include "platform/report/ui/TrpPrint.h"

#include "platform/report/TrpReport.h"
#include "platform/report/render/TrpRenderer.h"
#include "platform/rtl/Exceptions.h"

#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>

namespace report {

void PrintReport(const TrpReport& report, QPrinter& printer, int from, int to)
{
    const TrpPreparedPages& pages = report.PreparedPages();
    if (pages.empty()) return;
    const int last = static_cast<int>(pages.size());
    // For example, 0 and 0 print every page, and a from of 3 with a to of 2 prints nothing.
    if (from < 1) from = 1;
    if (to < 1 || to > last) to = last;
    if (from > to) return;

    printer.setDocName(QString::fromStdString(report.Title));
    // Full-page mode puts the origin at the paper's corner, matching the margin-free sheet from
    // SheetLayout.
    printer.setFullPage(true);
    // Copies the printer does not make itself are printed one after the other.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    std::vector<const TrpPreparedPage*> sheets;
    // Copies are collated: pages 1 to 3 in two copies print as 1, 2, 3, 1, 2, 3.
    for (int copy = 0; copy < copies; ++copy)
        for (int i = from; i <= to; ++i) sheets.push_back(&pages[static_cast<size_t>(i - 1)]);
    if (!DrawPagesOnSheets(printer, sheets))
        throw rtl::EWriteError("Impossibile avviare la stampa di \"" + report.Title + "\"");
}

bool PrintReportWithDialog(const TrpReport& report, QPrinter& printer, QWidget* parent)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName("DialogoStampa");
    // The upper bound is at least 1, so the dialog gets a valid range even with no pages.
    dialog.setMinMax(1, std::max(1, report.PageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted) return false;
    const bool range = printer.printRange() == QPrinter::PageRange;
    // Passing 0 and 0 means every page when no range was chosen.
    PrintReport(report, printer, range ? printer.fromPage() : 0, range ? printer.toPage() : 0);
    return true;
}

bool PrintReportWithDialog(const TrpReport& report, QWidget* parent)
{
    // HighResolution gives the printer's full resolution, and ToQFont sizes fonts for it.
    QPrinter printer(QPrinter::HighResolution);
    return PrintReportWithDialog(report, printer, parent);
}

} // namespace report
