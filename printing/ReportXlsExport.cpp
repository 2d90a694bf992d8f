// The spreadsheet filter of the report engine.
#include "printing/ReportXlsExport.h"

#include "platform/report/export/TrpExportFilter.h"
#include "platform/report/export/TrpTextGrid.h"
#include "printing/NativeXls.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace printing {

namespace {

using report::TrpExportJob;
using report::TrpFont;
using report::TrpHAlign;
using report::TrpPreparedObject;

// A pixel span divided by this gives a column width in characters, so a 70-pixel span becomes 10
// characters.
constexpr double kCharWidth = 7; // page pixels per character of column width

// Sizes are rounded to whole numbers with std::lround, halves away from zero, so 10.5 becomes 11.
// Engine fonts that differ only below that rounding end up as one sheet font.
TXlsFont XlsFont(const TrpFont& f)
{
    TXlsFont x;
    x.Name = f.Name;
    x.Size = static_cast<int>(std::lround(f.Size));
    x.Bold = f.Bold;
    x.Italic = f.Italic;
    x.Underline = f.Underline;
    x.StrikeOut = f.StrikeOut;
    return x;
}

bool SameXlsFont(const TXlsFont& a, const TXlsFont& b)
{
    return a.Name == b.Name && a.Size == b.Size && a.Bold == b.Bold && a.Italic == b.Italic &&
           a.Underline == b.Underline && a.StrikeOut == b.StrikeOut;
}

// Only the horizontal part of the alignment counts, and any value other than right or center
// becomes left.
TXlsAlignment XlsAlignment(const TrpPreparedObject& o)
{
    switch (report::HorizontalAlign(o.Alignment)) {
    case TrpHAlign::Right: return TXlsAlignment::eaRight;
    case TrpHAlign::Center: return TXlsAlignment::eaCenter;
    default: return TXlsAlignment::eaLeft;
    }
}

// Fonts of the sheet: the chosen one, or with "apply formats" the first four
// fonts met (later ones fall back to the first).
class FontTable {
public:
    // If the job's options are not spreadsheet options, both flags stay false and the table holds
    // one default font. "Same font" wins over per-object fonts, but alignment still follows "apply
    // formats". With per-object fonts, every cell is scanned here in grid order, so the table is
    // complete before any cell is written.
    FontTable(const TrpExportJob& job, const report::TrpTextGrid& grid)
    {
        const auto* xls = dynamic_cast<const report::TrpXLSExportOptions*>(&job.Options);
        applyFormats_ = xls && xls->ApplyFormats;
        if (xls && xls->SameFont) {
            fonts_.push_back(XlsFont(xls->Font));
            return;
        }
        perObject_ = applyFormats_;
        if (perObject_)
            for (const auto& page : grid.Pages)
                for (const auto& row : page)
                    for (const auto& cell : row.Cells) IndexOf(cell.Object->Font, true);
        // Keeps index 0 valid, because FontOf and IndexOf both fall back to it.
        if (fonts_.empty()) fonts_.push_back(TXlsFont{});
    }

    const std::vector<TXlsFont>& Fonts() const { return fonts_; }
    bool ApplyFormats() const { return applyFormats_; }

    // Looks up without adding, so a font that is not among the first four met maps to index 0.
    int FontOf(const TrpPreparedObject& o)
    {
        return perObject_ ? IndexOf(o.Font, false) : 0;
    }

private:
    // Searches the converted fonts in order. Adding happens only during construction and only up
    // to four entries, so a fifth distinct font gets 0.
    int IndexOf(const TrpFont& font, bool add)
    {
        const TXlsFont f = XlsFont(font);
        for (size_t i = 0; i < fonts_.size(); ++i)
            if (SameXlsFont(fonts_[i], f)) return static_cast<int>(i);
        if (add && fonts_.size() < 4) {
            fonts_.push_back(f);
            return static_cast<int>(fonts_.size()) - 1;
        }
        return 0;
    }

    std::vector<TXlsFont> fonts_;
    bool applyFormats_ = false;
    bool perObject_ = false; // each cell in its object's font
};

class XlsFilter : public report::TrpExportFilter {
public:
    void Export(const TrpExportJob& job, const std::string& path) override
    {
        const report::TrpTextGrid grid = report::BuildTextGrid(job);
        FontTable fonts(job, grid);

        TNativeXls xls;
        xls.SetMoveAfterEnter(TXlsMoveAfterEnter::maNone);
        xls.BeginFile();
        // Fonts are registered before any cell, so the indices FontTable hands out match the
        // writer's font list. Widths are also set before the cells.
        for (const auto& f : fonts.Fonts()) xls.AddFont(f);
        WriteColumnWidths(xls, grid);

        // Sheet rows start at 1 and count every grid row of every page in turn, with no gap
        // between pages. Once the count passes UltimaRiga, each later row leaves its page at once,
        // so nothing more is written.
        int row = 0;
        for (const auto& page : grid.Pages)
            for (const auto& gridRow : page) {
                ++row;
                if (row > TNativeXls::UltimaRiga) break;
                int lastColumn = -1;
                for (const auto& cell : gridRow.Cells) {
                    // Texts sharing a column on one row go to the next free cell.
                    const int column = std::max(cell.Column, lastColumn + 1);
                    lastColumn = column;
                    // Grid columns start at 0 and sheet columns at 1. A cell whose sheet column
                    // would reach UltimaColonna ends the row, together with every cell after it.
                    if (column + 1 >= TNativeXls::UltimaColonna) break;
                    WriteCell(xls, fonts, row, column + 1, cell);
                }
            }
        xls.EndFile();
        // Under the chosen name: SaveFile would force ".XLS" on it.
        xls.SalvaCome(path);
    }

private:
    // Each cell's Column must lie below grid.ColumnCount, because it indexes the vectors
    // unchecked. Starting left at 1e9 lets std::min find each column's leftmost edge. A column's
    // width runs from its leftmost edge to the next column's, at least one character; the last
    // column ends at its rightmost edge. Example: left edges 0 and 70 give the first column 10
    // characters. Results are held to 2..255.
    static void WriteColumnWidths(TNativeXls& xls, const report::TrpTextGrid& grid)
    {
        std::vector<double> left(static_cast<size_t>(grid.ColumnCount), 1e9), right(left.size(), 0);
        for (const auto& page : grid.Pages)
            for (const auto& row : page)
                for (const auto& cell : row.Cells) {
                    const auto c = static_cast<size_t>(cell.Column);
                    left[c] = std::min(left[c], cell.Left);
                    right[c] = std::max(right[c], cell.Right);
                }
        for (size_t c = 0; c < left.size() && c + 1 < TNativeXls::UltimaColonna; ++c) {
            const double end = c + 1 < left.size() ? std::max(left[c + 1], left[c] + kCharWidth) : right[c];
            const int chars = std::clamp(static_cast<int>(std::lround((end - left[c]) / kCharWidth)), 2, 255);
            xls.SetColumnWidth(static_cast<int>(c) + 1, chars);
        }
    }

    static void WriteCell(TNativeXls& xls, FontTable& fonts, int row, int column, const report::TrpGridCell& cell)
    {
        const TrpPreparedObject& o = *cell.Object;
        // Font and alignment are writer state that the next write picks up, so they must be set
        // before writing.
        xls.SetActiveFont(fonts.FontOf(o));
        xls.SetAlignment(fonts.ApplyFormats() ? XlsAlignment(o) : TXlsAlignment::eaGeneral);
        // A number is written as such only when the text is the number alone.
        if (o.IsNumber && cell.Text == o.Text) {
            const long double x = o.Number;
            // Whole values from 0 to 65535 become integer cells. So 12 is written as an integer,
            // while 12.5, -3 and 70000 become number cells.
            if (x >= 0 && x <= 65535 && x == std::floor(x))
                xls.WriteIntegerAt(row, column, static_cast<long long>(x));
            else
                xls.WriteNumberAt(row, column, static_cast<double>(x));
            return;
        }
        xls.WriteStringAt(row, column, cell.Text);
    }
};

} // namespace

void RegisterReportXlsExport()
{
    // The factory builds a new filter on each call.
    report::RegisterExportFilter("TrpXLSExportFilter", [] { return std::make_unique<XlsFilter>(); });
}

} // namespace printing
