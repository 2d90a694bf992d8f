// Entry of the invoicing program: wires the application object and the main
// window. Start-up steps grow here as the data module and windows arrive.
#include "Support/Arrotondamento.h"
#include "Support/ui/QtUserDialogs.h"
#include "platform/report/prepare/TrpRounding.h"
#include "printing/ReportXlsExport.h"

#include <QApplication>
#include <QMainWindow>

namespace {

// The report engine prints amounts with the program's own money rounding and
// offers the spreadsheet among its export filters.
void PreparaMotoreReport()
{
    report::SetRoundingFunctions({support::RoundNormalD, support::RoundUp, support::RoundDown});
    printing::RegisterReportXlsExport();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    app.setApplicationName("Pennaverde3");
    app.setApplicationDisplayName("Pennaverde");
    support::QtUserDialogs dialoghi;
    support::UserDialogs::SetCurrent(&dialoghi);
    PreparaMotoreReport();
    QMainWindow window;
    window.setObjectName("FormAnteprimaFattura");
    window.setWindowTitle("Pennaverde");
    window.resize(1024, 700);
    window.show();
    const int esito = app.exec();
    support::UserDialogs::SetCurrent(nullptr);
    return esito;
}
