// The HTML filters. Plain: one table per page on the text grid, numbers
// aligned right. Rich: each page a box of its size with every object placed
// absolutely, fonts, colours, frames and (with the option) pictures inline;
// "fill page" sizes the pages to the window width. Text is always escaped.
#include "platform/report/export/TrpExportFilter.h"
#include "platform/report/export/TrpTextGrid.h"
#include "platform/report/render/TrpRenderer.h"

#include "platform/rtl/AtomicSave.h"

#include <cstdio>

namespace report {

namespace {

// "%.2f" always writes a point, so stripping stops at it at the latest: 12.50 gives "12.5" and
// 3.00 gives "3".
std::string Num(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
    return s;
}

// QColor::name gives "#rrggbb", a form CSS accepts as it is.
std::string Css(TColor c) { return ToQColor(c).name().toStdString(); }

std::string Head(const std::string& title, const std::string& style)
{
    // The title is escaped; the style block goes in unchanged.
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + EscapeHtml(title) +
           "</title>\n" + style + "</head>\n<body>\n";
}

// Escaping comes first so that the "<br>" inserted for each newline is not escaped itself.
std::string WithBreaks(const std::string& text)
{
    std::string out, escaped = EscapeHtml(text);
    for (char c : escaped) {
        if (c == '\n') out += "<br>";
        else out += c;
    }
    return out;
}

std::string PngDataUri(const std::string& bytes)
{
    const QImage image = DecodePicture(bytes);
    // An empty result means the picture could not be decoded, and the callers then leave the
    // picture out.
    if (image.isNull()) return {};
    return "data:image/png;base64," + EncodePng(image).toBase64().toStdString();
}

class HtmlFilter : public TrpExportFilter {
public:
    explicit HtmlFilter(bool rich) : rich_(rich) {}

    void Export(const TrpExportJob& job, const std::string& path) override
    {
        // The whole document is built in memory and handed to AtomicSave in one piece.
        rtl::AtomicSave(path, rich_ ? Rich(job) : Plain(job));
    }

private:
    static std::string Plain(const TrpExportJob& job)
    {
        const TrpTextGrid grid = BuildTextGrid(job);
        std::string out = Head(job.Title, "<style>td{padding:1px 6px;vertical-align:top}td.n{text-align:right}</style>\n");
        for (size_t p = 0; p < grid.Pages.size(); ++p) {
            // A rule separates pages; none comes before the first page.
            if (p) out += "<hr>\n";
            out += "<table>\n";
            for (const auto& row : grid.Pages[p]) {
                const std::vector<std::string> cells = ColumnTexts(row, grid.ColumnCount);
                // A column is marked numeric when a cell in it has an object flagged IsNumber; if
                // two cells share a column, the last one decides. cell.Column must be below the
                // size of cells.
                std::vector<bool> numbers(cells.size(), false);
                for (const auto& cell : row.Cells)
                    numbers[static_cast<size_t>(cell.Column)] = cell.Object && cell.Object->IsNumber;
                out += "<tr>";
                for (size_t i = 0; i < cells.size(); ++i)
                    out += std::string(numbers[i] ? "<td class=\"n\">" : "<td>") + EscapeHtml(cells[i]) + "</td>";
                out += "</tr>\n";
            }
            out += "</table>\n";
        }
        return out + "</body>\n</html>\n";
    }

    static std::string Rich(const TrpExportJob& job)
    {
        const auto& opt = job.Options;
        // FillPage exists only on TrpIHtmExportOptions; with any other options type the pages keep
        // fixed pixel sizes.
        const auto* html = dynamic_cast<const TrpIHtmExportOptions*>(&opt);
        const bool fill = html ? html->FillPage : false;
        std::string out = Head(job.Title,
                               "<style>.page{position:relative;overflow:hidden;background:#fff;margin:0 auto 12px;"
                               "box-shadow:0 0 4px #888}.o{position:absolute;box-sizing:border-box;overflow:hidden;"
                               "white-space:pre-wrap}</style>\n");
        for (const auto& page : job.Pages) {
            // In fill mode the scale cancels out: with a page Width of 800 and Left 200, x gives
            // "25%" at any ScaleX, while fixed mode with ScaleX 1 gives "200px".
            const double pw = page.Width * opt.ScaleX, ph = page.Height * opt.ScaleY;
            // Coordinates in pixels, or in percent of the page when it fills the window.
            auto x = [&](double v) { return fill ? Num(v * opt.ScaleX / pw * 100) + "%" : Num(v * opt.ScaleX) + "px"; };
            auto y = [&](double v) { return fill ? Num(v * opt.ScaleY / ph * 100) + "%" : Num(v * opt.ScaleY) + "px"; };
            // aspect-ratio keeps the page's proportions while its width follows the window.
            out += fill ? "<div class=\"page\" style=\"width:100%;aspect-ratio:" + Num(pw) + "/" + Num(ph) + "\">\n"
                        : "<div class=\"page\" style=\"width:" + Num(pw) + "px;height:" + Num(ph) + "px\">\n";
            for (const auto& o : page.Objects) {
                if (!opt.Includes(o.Band)) continue;
                std::string box = "left:" + x(o.Left) + ";top:" + y(o.Top);
                switch (o.kind) {
                case TrpPreparedObject::Kind::Text: {
                    // The padding is in unscaled pixels, while the box's size follows the scales.
                    box += ";width:" + x(o.Width) + ";height:" + y(o.Height) + ";padding:" + Num(TrpTextPadding) + "px";
                    // The font size follows the vertical scale only.
                    box += ";font-family:'" + EscapeHtml(o.Font.Name) + "';font-size:" + Num(o.Font.Size * opt.ScaleY) + "pt";
                    if (o.Font.Bold) box += ";font-weight:bold";
                    if (o.Font.Italic) box += ";font-style:italic";
                    if (o.Font.Underline) box += ";text-decoration:underline";
                    box += ";color:" + Css(o.Font.Color);
                    static const char* align[] = {"left", "right", "center", "justify"};
                    // Only the low two bits of Alignment choose the horizontal alignment, indexing
                    // left, right, center, justify.
                    box += std::string(";text-align:") + align[o.Alignment & 3];
                    // A non-wrapping object overrides the class's pre-wrap.
                    if (!o.WordWrap) box += ";white-space:pre";
                    out += "<div class=\"o\" style=\"" + box + "\">" + WithBreaks(o.Text) + "</div>\n";
                    break;
                }
                case TrpPreparedObject::Kind::Line: {
                    // Only a zero Width counts as vertical; any other line is drawn as a
                    // horizontal border of length |Width|.
                    const bool vertical = o.Width == 0;
                    // Taking the minimum allows negative sizes: Left 100 with Width -40 starts the
                    // line at 60, 40 long.
                    const double l = std::min(o.Left, o.Left + o.Width), t = std::min(o.Top, o.Top + o.Height);
                    box = "left:" + x(l) + ";top:" + y(t);
                    // PenStyle 0 is solid, 2 is dotted and any other value is dashed; the pen
                    // width stays unscaled.
                    const std::string border = Num(o.PenWidth) + "px " + (o.PenStyle == 2 ? "dotted" : o.PenStyle ? "dashed" : "solid") +
                                               " " + Css(o.PenColor);
                    if (vertical) box += ";width:0;height:" + y(std::abs(o.Height)) + ";border-left:" + border;
                    else box += ";width:" + x(std::abs(o.Width)) + ";height:0;border-top:" + border;
                    out += "<div class=\"o\" style=\"" + box + "\"></div>\n";
                    break;
                }
                case TrpPreparedObject::Kind::Rect:
                case TrpPreparedObject::Kind::RoundRect:
                case TrpPreparedObject::Kind::Ellipse: {
                    box += ";width:" + x(o.Width) + ";height:" + y(o.Height);
                    // A clNone pen or fill leaves that CSS property out.
                    if (o.PenColor != clNone) box += ";border:" + Num(o.PenWidth) + "px solid " + Css(o.PenColor);
                    if (o.FillColor != clNone) box += ";background:" + Css(o.FillColor);
                    // Ellipses are drawn as a box with border-radius 50%; round rectangles get a
                    // fixed 8px radius.
                    if (o.kind == TrpPreparedObject::Kind::Ellipse) box += ";border-radius:50%";
                    if (o.kind == TrpPreparedObject::Kind::RoundRect) box += ";border-radius:8px";
                    out += "<div class=\"o\" style=\"" + box + "\"></div>\n";
                    break;
                }
                case TrpPreparedObject::Kind::Picture: {
                    // Pictures are left out when the option is off, when there is none, or when
                    // they cannot be decoded.
                    if (!opt.ExportPictures || !o.Picture) break;
                    const std::string uri = PngDataUri(*o.Picture);
                    if (uri.empty()) break;
                    box += ";width:" + x(o.Width) + ";height:" + y(o.Height);
                    // With KeepAspect the image fits inside the box and stays in its top-left
                    // corner.
                    out += "<img class=\"o\" alt=\"\" style=\"" + box + (o.KeepAspect ? ";object-fit:contain;object-position:left top" : "") +
                           "\" src=\"" + uri + "\">\n";
                    break;
                }
                }
            }
            out += "</div>\n";
        }
        return out + "</body>\n</html>\n";
    }

    bool rich_;
};

} // namespace

std::unique_ptr<TrpExportFilter> CreateHtmlExportFilter(bool rich) { return std::make_unique<HtmlFilter>(rich); }

} // namespace report
