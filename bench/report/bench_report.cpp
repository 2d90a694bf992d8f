// The shipped invoice layout over 1,000 lines: prepare alone, prepare and
// export to PDF, and, for comparison, the same header, lines and totals laid
// out as a QTextDocument table and printed to PDF through QPdfWriter.
#include "platform/report/TrpReport.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/NumberText.h"
#include "tests/platform/report/ReportTestSupport.h"

#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>

namespace {

constexpr int kLines = 1000;

// Fixture that each benchmark builds once, before its timed loop. Members are built in order: the
// data for kLines lines, then the report, then the temporary folder, which is removed along with
// its PDFs when the fixture goes.
struct Invoice {
    reporttest::InvoiceData data{kLines};
    report::TrpReport report;
    QTemporaryDir dir;

    Invoice()
    {
        // The application and the rounding are set up before the layout is loaded and the data is
        // bound to it, so every benchmark prepares the same report under the same setup.
        reporttest::EnsureGuiApp();
        reporttest::InstallTestRounding();
        report.LoadFromFile(reporttest::InvoiceTestLayout());
        data.Bind(report);
    }
    // Each call gives the same path inside the temporary folder, so every iteration overwrites the
    // previous file.
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
};

void BM_PrepareInvoice(benchmark::State& state)
{
    Invoice invoice;
    for (auto _ : state) {
        // Each iteration lays out the whole report again, and DoNotOptimize keeps the page count
        // in use.
        invoice.report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
        benchmark::DoNotOptimize(invoice.report.PageCount());
    }
    // The page count comes from the last preparation.
    state.counters["pages"] = invoice.report.PageCount();
}

void BM_PrepareAndExportPdf(benchmark::State& state)
{
    Invoice invoice;
    for (auto _ : state) {
        invoice.report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
        // The export overwrites fattura.pdf every time, so each iteration times both the
        // preparation and the writing.
        invoice.report.ExportTo("TrpTNPDFExportFilter", invoice.Path("fattura.pdf"));
    }
    state.counters["pages"] = invoice.report.PageCount();
}

void BM_QTextDocumentPdf(benchmark::State& state)
{
    Invoice invoice;
    const auto& fs = rtl::FormatSettings::Italian();
    auto money = [&](long double x) { return QString::fromStdString(rtl::FormatFloat(",0.00", x, fs)); };
    auto text = [](const report::TrpValue& v) { return QString::fromStdString(v.text); };
    for (auto _ : state) {
        // The document is built from empty in every iteration, so the timing covers filling it,
        // laying it out and printing it.
        QTextDocument doc;
        doc.setPageSize(QPageSize(QPageSize::A4).size(QPageSize::Point));
        QTextCursor cursor(&doc);
        const auto& company = invoice.data.company.rows[0];
        const auto& customer = invoice.data.header.rows[0];
        cursor.insertText(text(company.at("Denominazione")) + "\n" + text(company.at("Indirizzo")) + "\n");
        cursor.insertText("Fattura n. 12 del 01/01/2011\nSpett.le " + text(customer.at("Denominazione")) + "\n");
        // There is one title row plus one row per line, so 1,001 rows by 7 columns.
        QTextTable* table = cursor.insertTable(kLines + 1, 7);
        const char* titles[] = {"Codice", "Descrizione", "Q.tà", "U.M.", "Prezzo", "Importo", "IVA"};
        for (int c = 0; c < 7; ++c) table->cellAt(0, c).firstCursorPosition().insertText(titles[c]);
        for (int r = 0; r < kLines; ++r) {
            // Data line r goes into table row r + 1, below the titles.
            const auto& line = invoice.data.lines.rows[static_cast<size_t>(r)];
            const QString cells[] = {text(line.at("Nome")), text(line.at("Descrizione")),
                                     QString::number(static_cast<double>(line.at("Quantita").number)),
                                     text(line.at("Misura")), money(line.at("Prezzo").number),
                                     money(line.at("ImportoTotale").number), text(line.at("CodiceIva"))};
            for (int c = 0; c < 7; ++c) table->cellAt(r + 1, c).firstCursorPosition().insertText(cells[c]);
        }
        // Moving to the end leaves the table, so the total is placed after it and not inside a
        // cell.
        cursor.movePosition(QTextCursor::End);
        cursor.insertText("\nTotale a Pagare " + text(invoice.data.values.at("Importo8")));
        QPdfWriter writer(QString::fromStdString(invoice.Path("documento.pdf")));
        writer.setPageSize(QPageSize(QPageSize::A4));
        doc.print(&writer);
        state.counters["pages"] = doc.pageCount();
    }
}

} // namespace

BENCHMARK(BM_PrepareInvoice)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrepareAndExportPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QTextDocumentPdf)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
