// The text and CSV filters. Text: each grid row becomes a line, each cell goes
// to the character column of its left edge (numbers end at their right edge),
// vertical gaps become empty lines (dropped with "remove empty rows"), pages
// are separated by a form feed. CSV: one record per row, one field per grid
// column, ";" between fields (the decimal separator is ","), quoted as needed.
#include "platform/report/export/TrpExportFilter.h"
#include "platform/report/export/TrpTextGrid.h"
#include "platform/report/export/TrpTextLines.h"

#include "platform/rtl/AtomicSave.h"

#include <algorithm>
#include <cmath>

namespace report {

namespace {

constexpr double kCharWidth = 7;   // page pixels per character column
constexpr double kLineHeight = 16; // page pixels per text line

size_t Utf8Length(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

class TextFilter : public TrpExportFilter {
public:
    void Export(const TrpExportJob& job, const std::string& path) override
    {
        std::string out;
        const auto lines = TextLines(job);
        for (size_t p = 0; p < lines.size(); ++p) {
            if (p) out += "\f";
            for (const auto& line : lines[p]) out += line + "\n";
        }
        rtl::AtomicSave(path, out);
    }
};

class CsvFilter : public TrpExportFilter {
public:
    void Export(const TrpExportJob& job, const std::string& path) override
    {
        const TrpTextGrid grid = BuildTextGrid(job);
        std::string out;
        for (const auto& page : grid.Pages)
            for (const auto& row : page) {
                const std::vector<std::string> fields = ColumnTexts(row, grid.ColumnCount);
                for (size_t i = 0; i < fields.size(); ++i) {
                    if (i) out += ';';
                    out += CsvField(fields[i], ';');
                }
                out += '\n';
            }
        rtl::AtomicSave(path, out);
    }
};

} // namespace

std::vector<std::vector<std::string>> TextLines(const TrpExportJob& job)
{
    const TrpTextGrid grid = BuildTextGrid(job);
    std::vector<std::vector<std::string>> pages;
    for (const auto& rows : grid.Pages) {
        std::vector<std::string> lines;
        double lastTop = -1;
        for (const auto& row : rows) {
            if (lastTop >= 0 && !job.Options.RemoveEmptyRows) {
                const int gap = static_cast<int>(std::floor((row.Top - lastTop) / kLineHeight)) - 1;
                for (int i = 0; i < std::min(gap, 20); ++i) lines.emplace_back();
            }
            lastTop = row.Top;
            std::string line;
            size_t width = 0; // characters in line
            for (const auto& cell : row.Cells) {
                const size_t len = Utf8Length(cell.Text);
                long start = std::lround(cell.Left / kCharWidth);
                if (cell.Object && cell.Object->IsNumber)
                    start = std::max(start, std::lround(cell.Right / kCharWidth) - static_cast<long>(len));
                if (width > 0) start = std::max(start, static_cast<long>(width) + 1);
                start = std::max(start, static_cast<long>(width));
                line.append(static_cast<size_t>(start) - width, ' ');
                line += cell.Text;
                width = static_cast<size_t>(start) + len;
            }
            while (!line.empty() && line.back() == ' ') line.pop_back();
            lines.push_back(line);
        }
        pages.push_back(std::move(lines));
    }
    return pages;
}

std::unique_ptr<TrpExportFilter> CreateTextExportFilter() { return std::make_unique<TextFilter>(); }
std::unique_ptr<TrpExportFilter> CreateCsvExportFilter() { return std::make_unique<CsvFilter>(); }

} // namespace report
