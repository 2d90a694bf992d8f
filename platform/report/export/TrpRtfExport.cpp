// The RTF filters. Plain: the text lines of the text filter in a fixed-width
// font, one paragraph per line, a page break between pages. Rich: each text
// object in a frame placed on the page at its position (twips, 15 per page
// pixel) with its font, size, style, colour and alignment; pictures as PNG
// when asked. Text goes through the RTF escapes (\'hh for Windows-1252, \uN?).
#include "platform/report/export/TrpExportFilter.h"
#include "platform/report/export/TrpTextGrid.h"
#include "platform/report/export/TrpTextLines.h"
#include "platform/report/render/TrpRenderer.h"

#include "platform/rtl/AtomicSave.h"


#include <cmath>
#include <map>

namespace report {

namespace {

long Twips(double pixels) { return std::lround(pixels * 15); }
std::string N(long v) { return std::to_string(v); }

class RtfFilter : public TrpExportFilter {
public:
    explicit RtfFilter(bool rich) : rich_(rich) {}

    void Export(const TrpExportJob& job, const std::string& path) override
    {
        rtl::AtomicSave(path, rich_ ? Rich(job) : Plain(job));
    }

private:
    static std::string Plain(const TrpExportJob& job)
    {
        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\n\\f0\\fs18\n";
        const auto pages = TextLines(job);
        for (size_t p = 0; p < pages.size(); ++p) {
            if (p) out += "\\page\n";
            for (const auto& line : pages[p]) out += EscapeRtf(line) + "\\par\n";
        }
        return out + "}\n";
    }

    static std::string Rich(const TrpExportJob& job)
    {
        const auto& opt = job.Options;
        std::map<std::string, int> fonts;
        std::map<TColor, int> colors;
        for (const auto& page : job.Pages)
            for (const auto& o : page.Objects)
                if (o.kind == TrpPreparedObject::Kind::Text && opt.Includes(o.Band)) {
                    fonts.try_emplace(o.Font.Name, static_cast<int>(fonts.size()));
                    colors.try_emplace(o.Font.Color, static_cast<int>(colors.size()) + 1);
                }
        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (const auto& [name, index] : fonts) out += "{\\f" + N(index) + " " + EscapeRtf(name) + ";}";
        out += "}\n{\\colortbl;";
        std::map<int, TColor> byIndex;
        for (const auto& [color, index] : colors) byIndex[index] = color;
        for (const auto& [index, color] : byIndex) {
            const QColor c = ToQColor(color);
            out += "\\red" + N(c.red()) + "\\green" + N(c.green()) + "\\blue" + N(c.blue()) + ";";
        }
        out += "}\n";
        if (!job.Pages.empty())
            out += "\\paperw" + N(Twips(job.Pages[0].Width * opt.ScaleX)) + "\\paperh" +
                   N(Twips(job.Pages[0].Height * opt.ScaleY)) + "\\margl0\\margr0\\margt0\\margb0\n";
        for (size_t p = 0; p < job.Pages.size(); ++p) {
            if (p) out += "\\page\n";
            for (const auto& o : job.Pages[p].Objects) {
                if (!opt.Includes(o.Band)) continue;
                const std::string frame = "\\pard\\pvpg\\phpg\\posx" + N(Twips(o.Left * opt.ScaleX)) + "\\posy" +
                                          N(Twips(o.Top * opt.ScaleY)) + "\\absw" + N(Twips(o.Width * opt.ScaleX)) +
                                          "\\absh-" + N(Twips(o.Height * opt.ScaleY));
                if (o.kind == TrpPreparedObject::Kind::Text) {
                    static const char* align[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
                    out += "{" + frame + align[o.Alignment & 3] + "\\f" + N(fonts.at(o.Font.Name)) + "\\fs" +
                           N(std::lround(o.Font.Size * 2 * opt.ScaleY)) + "\\cf" + N(colors.at(o.Font.Color));
                    if (o.Font.Bold) out += "\\b";
                    if (o.Font.Italic) out += "\\i";
                    if (o.Font.Underline) out += "\\ul";
                    out += " " + EscapeRtf(o.Text) + "\\par}\n";
                } else if (o.kind == TrpPreparedObject::Kind::Picture && opt.ExportPictures && o.Picture) {
                    const QImage image = DecodePicture(*o.Picture);
                    if (image.isNull()) continue;
                    const QByteArray png = EncodePng(image);
                    out += "{" + frame + "{\\pict\\pngblip\\picw" + N(image.width()) + "\\pich" + N(image.height()) +
                           "\\picwgoal" + N(Twips(o.Width * opt.ScaleX)) + "\\pichgoal" + N(Twips(o.Height * opt.ScaleY)) +
                           "\n" + png.toHex().toStdString() + "}\\par}\n";
                }
            }
        }
        return out + "}\n";
    }

    bool rich_;
};

} // namespace

std::unique_ptr<TrpExportFilter> CreateRtfExportFilter(bool rich) { return std::make_unique<RtfFilter>(rich); }

} // namespace report
