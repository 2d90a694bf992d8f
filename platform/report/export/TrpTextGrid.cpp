// Builds the row and column grid of the text-family filters.
#include "platform/report/export/TrpTextGrid.h"

#include "platform/rtl/Cp1252.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace report {

namespace {

// Left edges closer than this many scaled pixels to a column's first edge join that column. For
// example, edges 10, 12, 14 and 20 give columns 10, 14 and 20, because each edge is compared with
// the column's first edge (10), not with the edge before it.
constexpr double kColumnTolerance = 3;

double LineHeight(const TrpFont& font) { return font.Size * 96.0 / 72.0 * 1.15; }

// Where the renderer puts the middle of line i of n of a memo: its text block
// sits inside the padding at the top, the middle or the bottom of the box.
double LineCentre(const TrpPreparedObject& o, size_t i, size_t n)
{
    const double lh = LineHeight(o.Font);
    switch (VerticalAlign(o.Alignment)) {
    case TrpVAlign::Middle: return o.Top + (o.Height - n * lh) / 2 + (i + 0.5) * lh;
    // Bottom counts up from the bottom edge minus the padding, so the last line (i = n − 1) sits
    // half a line above that edge.
    case TrpVAlign::Bottom: return o.Top + o.Height - TrpTextPadding - (n - i - 0.5) * lh;
    case TrpVAlign::Top: break;
    }
    // Top alignment, and the path that falls out of the switch.
    return o.Top + TrpTextPadding + (i + 0.5) * lh;
}

// Always returns at least one element: empty text gives one empty line, and a trailing '\n' gives
// a trailing empty line. A '\r' stays in the line.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (true) {
        size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

} // namespace

// Works in two passes. The first pass collects every page's cells and the left edges of the whole
// export. The second pass builds the shared columns, then groups each page's cells into rows. The
// cells point into job's objects, so the grid must not outlive the job.
TrpTextGrid BuildTextGrid(const TrpExportJob& job)
{
    const auto& opt = job.Options;
    TrpTextGrid grid;
    std::vector<std::vector<TrpGridCell>> cellsByPage;
    std::vector<std::vector<double>> topsByPage, centresByPage;
    std::vector<double> lefts;
    for (const auto& page : job.Pages) {
        std::vector<TrpGridCell> cells;
        std::vector<double> tops, centres;
        for (const auto& o : page.Objects) {
            // Only text objects whose band passes the options' band filter become cells.
            if (o.kind != TrpPreparedObject::Kind::Text || !opt.Includes(o.Band)) continue;
            const auto lines = SplitLines(o.Text);
            for (size_t i = 0; i < lines.size(); ++i) {
                TrpGridCell c;
                c.Left = o.Left * opt.ScaleX;
                c.Right = (o.Left + o.Width) * opt.ScaleX;
                c.Text = lines[i];
                // When a line is all blanks, find_last_not_of returns npos, and npos + 1 wraps to
                // 0, so the whole line is erased.
                c.Text.erase(c.Text.find_last_not_of(" \t") + 1); // blanks left by empty values
                c.Object = &o;
                cells.push_back(c);
                // Tops start at the object's top edge, without padding or alignment, while the
                // centres below follow the renderer. Rows are grouped by centre; the tops only set
                // each row's Top.
                tops.push_back((o.Top + i * LineHeight(o.Font)) * opt.ScaleY);
                centres.push_back(LineCentre(o, i, lines.size()) * opt.ScaleY);
                // Left edges are gathered over all pages, so every page shares one column set.
                lefts.push_back(c.Left);
            }
        }
        cellsByPage.push_back(std::move(cells));
        topsByPage.push_back(std::move(tops));
        centresByPage.push_back(std::move(centres));
    }
    // Columns: distinct left edges.
    std::sort(lefts.begin(), lefts.end());
    std::vector<double> columns;
    for (double l : lefts)
        if (columns.empty() || l - columns.back() > kColumnTolerance) columns.push_back(l);
    grid.ColumnCount = static_cast<int>(columns.size());
    auto columnOf = [&](double left) {
        auto it = std::upper_bound(columns.begin(), columns.end(), left + kColumnTolerance);
        return static_cast<int>(it - columns.begin()) - 1;
    };
    for (size_t p = 0; p < cellsByPage.size(); ++p) {
        auto& cells = cellsByPage[p];
        auto& tops = topsByPage[p];
        auto& centres = centresByPage[p];
        std::vector<size_t> order(cells.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        // Orders lines top to bottom by centre. The stable sort keeps object order for equal
        // centres.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return centres[a] < centres[b]; });
        // A row gathers the lines whose middles lie within half a line of the
        // row's first one, as a reader's eye (and pdftotext) would.
        std::vector<TrpGridRow> rows;
        // Each new line is compared with the centre of its row's first line, not the latest one,
        // so a row cannot creep downwards.
        double rowCentre = 0;
        for (size_t idx : order) {
            // The tolerance comes from the current line's own font. At scale 1 with 10-point text
            // it is 7.67: centres 100, 105 and 109 put 105 in the row of 100 (5 apart) and start a
            // new row at 109 (9 apart).
            const double tolerance = LineHeight(cells[idx].Object->Font) * opt.ScaleY / 2;
            if (rows.empty() || centres[idx] - rowCentre > tolerance) {
                rows.push_back({tops[idx], {}});
                rowCentre = centres[idx];
            }
            // A row's Top is the smallest top of its lines.
            rows.back().Top = std::min(rows.back().Top, tops[idx]);
            TrpGridCell c = cells[idx];
            c.Column = std::max(0, columnOf(c.Left));
            rows.back().Cells.push_back(std::move(c));
        }
        // Within a row, cells go left to right. Equal Left values keep their vertical order.
        for (auto& row : rows)
            std::stable_sort(row.Cells.begin(), row.Cells.end(),
                             [](const TrpGridCell& a, const TrpGridCell& b) { return a.Left < b.Left; });
        // A row is dropped when every cell is empty or blank-only. Every row holds at least one
        // cell.
        if (opt.RemoveEmptyRows)
            rows.erase(std::remove_if(rows.begin(), rows.end(),
                                      [](const TrpGridRow& r) {
                                          return std::all_of(r.Cells.begin(), r.Cells.end(), [](const TrpGridCell& c) {
                                              return c.Text.find_first_not_of(" \t") == std::string::npos;
                                          });
                                      }),
                       rows.end());
        // Pushed even when empty, so Pages has one entry per job page.
        grid.Pages.push_back(std::move(rows));
    }
    return grid;
}

// Each cell's Column must be below columnCount, because it indexes texts unchecked. Cells arrive
// in left order, so texts that share a column read left to right.
std::vector<std::string> ColumnTexts(const TrpGridRow& row, int columnCount)
{
    std::vector<std::string> texts(static_cast<size_t>(columnCount));
    for (const auto& cell : row.Cells) {
        auto& t = texts[static_cast<size_t>(cell.Column)];
        t += t.empty() ? cell.Text : " " + cell.Text;
    }
    return texts;
}

// Works byte by byte, matching only ASCII, so multi-byte UTF-8 sequences pass through unchanged.
std::string EscapeHtml(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string EscapeRtf(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // One UTF-8 character; a byte that is not UTF-8 passes as Windows-1252.
        const size_t start = i;
        char32_t code;
        // A byte that does not start valid UTF-8 is read as one Windows-1252 character.
        if (!rtl::NextUtf8(text, i, code)) code = rtl::Cp1252ToUnicode(static_cast<unsigned char>(text[start]));
        if (code == '\\' || code == '{' || code == '}') { out += '\\'; out += static_cast<char>(code); }
        else if (code == '\n') out += "\\line ";
        else if (code == '\t') out += "\\tab ";
        else if (code < 0x20) continue;
        else if (code < 0x80) out += static_cast<char>(code);
        else {
            // A character that Windows-1252 has becomes \'hh with lowercase hex; for example é
            // (U+00E9) gives \'e9.
            const int b = rtl::UnicodeToCp1252(code);
            char buf[24];
            if (b >= 0) std::snprintf(buf, sizeof buf, "\\'%02x", b);
            else if (code <= 0xFFFF) std::snprintf(buf, sizeof buf, "\\u%d?", static_cast<int>(static_cast<int16_t>(code)));
            else {
                // Beyond the basic plane: a UTF-16 surrogate pair.
                const char32_t v = code - 0x10000;
                std::snprintf(buf, sizeof buf, "\\u%d?\\u%d?", static_cast<int>(static_cast<int16_t>(0xD800 + (v >> 10))),
                              static_cast<int>(static_cast<int16_t>(0xDC00 + (v & 0x3FF))));
            }
            out += buf;
        }
    }
    return out;
}

// The text is returned as is unless it contains the separator, a double quote, CR or LF. Otherwise
// it is wrapped in quotes with each quote doubled: a"b becomes "a""b".
std::string CsvField(const std::string& text, char separator)
{
    if (text.find_first_of(std::string(1, separator) + "\"\r\n") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

} // namespace report
