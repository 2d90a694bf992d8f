// The RTF filters. Plain: the text lines of the text filter in a fixed-width
// font, one paragraph per line, a page break between pages; the paper is the
// report's page and the font size is chosen so that the widest line fits
// between the margins, so no line wraps. Rich: each text object in a text box
// placed on its page (twips, 15 per page pixel) inside the memo's padding, as
// the renderer draws it, with its font, size, style, colour and alignment;
// pictures in picture boxes when asked. Each box also carries a positioned
// paragraph for readers that know no shapes. Text goes through the RTF
// escapes (\'hh for Windows-1252, \uN?).
#include "platform/report/export/TrpExportFilter.h"
#include "platform/report/export/TrpTextGrid.h"
#include "platform/report/export/TrpTextLines.h"
#include "platform/report/render/TrpRenderer.h"

#include "platform/rtl/AtomicSave.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace report {

namespace {

constexpr long kTwipsPerPixel = 15;
constexpr long kPlainMargin = 567;        // 1 cm
constexpr long kPlainMaxHalfPoints = 20;  // 10 pt
constexpr long kPlainMinHalfPoints = 8;   // 4 pt
constexpr double kCourierAdvance = 0.6;   // character width per point of size

long Twips(double pixels) { return std::lround(pixels * kTwipsPerPixel); }
std::string N(long v) { return std::to_string(v); }

size_t Utf8Length(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// A box on the page, in twips.
struct Box {
    long left, top, right, bottom;
};

std::string ShapeProperty(const char* name, const std::string& value)
{
    return std::string("{\\sp{\\sn ") + name + "}{\\sv " + value + "}}";
}

// The shape instruction of a box placed on the page, above the text flow.
std::string ShapeStart(const Box& b, int z)
{
    return "{\\shp{\\*\\shpinst\\shpleft" + N(b.left) + "\\shptop" + N(b.top) + "\\shpright" + N(b.right) +
           "\\shpbottom" + N(b.bottom) + "\\shpfhdr0\\shpbxpage\\shpbxignore\\shpbypage\\shpbyignore" +
           "\\shpwr3\\shpwrk0\\shpfblwtxt0\\shpz" + N(z);
}

// A positioned paragraph over the same box, for readers without shapes.
std::string FrameParagraph(const Box& b, const std::string& body)
{
    return "{\\pard\\pvpg\\phpg\\posx" + N(b.left) + "\\posy" + N(b.top) + "\\absw" + N(b.right - b.left) +
           "\\absh-" + N(b.bottom - b.top) + body + "\\par}";
}

class RtfFilter : public TrpExportFilter {
public:
    explicit RtfFilter(bool rich) : rich_(rich) {}

    void Export(const TrpExportJob& job, const std::string& path) override
    {
        rtl::AtomicSave(path, rich_ ? Rich(job) : Plain(job));
    }

private:
    static std::string Paper(const TrpExportJob& job, long margin)
    {
        const auto& opt = job.Options;
        const double width = job.Pages.empty() ? 794 : job.Pages[0].Width;
        const double height = job.Pages.empty() ? 1123 : job.Pages[0].Height;
        const std::string m = N(margin);
        return "\\paperw" + N(Twips(width * opt.ScaleX)) + "\\paperh" + N(Twips(height * opt.ScaleY)) + "\\margl" +
               m + "\\margr" + m + "\\margt" + m + "\\margb" + m + "\n";
    }

    static std::string Plain(const TrpExportJob& job)
    {
        const auto pages = TextLines(job);
        size_t widest = 1;
        for (const auto& page : pages)
            for (const auto& line : page) widest = std::max(widest, Utf8Length(line));
        // Courier's advance is 0.6 of its size: 12 twips per point, 6 per half point.
        const double pageWidth = job.Pages.empty() ? 794 : job.Pages[0].Width;
        const long usable = Twips(pageWidth * job.Options.ScaleX) - 2 * kPlainMargin;
        const long fit = static_cast<long>(std::floor(usable / (kCourierAdvance * 20 / 2 * widest)));
        const long halfPoints = std::clamp(fit, kPlainMinHalfPoints, kPlainMaxHalfPoints);
        const long lineTwips = std::lround(halfPoints * 10 * 1.15);

        std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fmodern Courier New;}}\n" +
                          Paper(job, kPlainMargin) + "\\f0\\fs" + N(halfPoints) + "\n";
        const std::string paragraph = "\\pard\\plain\\f0\\fs" + N(halfPoints) + "\\sl-" + N(lineTwips) + "\\slmult0 ";
        for (size_t p = 0; p < pages.size(); ++p) {
            if (p) out += "\\page\n";
            for (const auto& line : pages[p]) out += paragraph + EscapeRtf(line) + "\\par\n";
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
        out += "}\n" + Paper(job, 0);
        for (size_t p = 0; p < job.Pages.size(); ++p) {
            if (p) out += "\\page\n";
            // Every box of the page hangs on the one paragraph that closes it.
            int z = 0;
            for (const auto& o : job.Pages[p].Objects) {
                if (!opt.Includes(o.Band)) continue;
                const Box outer{Twips(o.Left * opt.ScaleX), Twips(o.Top * opt.ScaleY),
                                Twips((o.Left + o.Width) * opt.ScaleX), Twips((o.Top + o.Height) * opt.ScaleY)};
                if (o.kind == TrpPreparedObject::Kind::Text)
                    out += TextBox(o, outer, fonts.at(o.Font.Name), colors.at(o.Font.Color), opt.ScaleY, z++);
                else if (o.kind == TrpPreparedObject::Kind::Picture && opt.ExportPictures && o.Picture)
                    out += PictureBox(o, outer, z++);
            }
            out += "\\pard\\plain\\fs2\\par\n";
        }
        return out + "}\n";
    }

    // The text inside the memo's padding, where the renderer draws it.
    static std::string TextBox(const TrpPreparedObject& o, const Box& outer, int font, int color, double scaleY, int z)
    {
        const long pad = Twips(TrpTextPadding);
        Box b{outer.left + pad, outer.top + pad, std::max(outer.left + pad + 1, outer.right - pad),
              std::max(outer.top + pad + 1, outer.bottom - pad)};
        static const char* align[] = {"\\ql", "\\qr", "\\qc", "\\qj"};
        std::string format = align[o.Alignment & 3] + std::string("\\f") + N(font) + "\\fs" +
                             N(std::lround(o.Font.Size * 2 * scaleY)) + "\\cf" + N(color);
        if (o.Font.Bold) format += "\\b";
        if (o.Font.Italic) format += "\\i";
        if (o.Font.Underline) format += "\\ul";
        const std::string body = format + " " + EscapeRtf(o.Text);
        int anchor = 0;
        switch (VerticalAlign(o.Alignment)) {
        case TrpVAlign::Top: anchor = 0; break;
        case TrpVAlign::Middle: anchor = 1; break;
        case TrpVAlign::Bottom: anchor = 2; break;
        }
        return ShapeStart(b, z) + ShapeProperty("shapeType", "202") + ShapeProperty("fLine", "0") +
               ShapeProperty("fFilled", "0") + ShapeProperty("dxTextLeft", "0") + ShapeProperty("dxTextRight", "0") +
               ShapeProperty("dyTextTop", "0") + ShapeProperty("dyTextBottom", "0") +
               ShapeProperty("anchorText", N(anchor)) + ShapeProperty("WrapText", o.WordWrap ? "0" : "2") +
               "{\\shptxt\\pard\\plain" + body + "\\par}}{\\shprslt" + FrameParagraph(b, body) + "}}\n";
    }

    static std::string PictureBox(const TrpPreparedObject& o, const Box& b, int z)
    {
        const QImage image = DecodePicture(*o.Picture);
        if (image.isNull()) return {};
        const QByteArray png = EncodePng(image);
        const std::string pict = "{\\pict\\pngblip\\picw" + N(image.width()) + "\\pich" + N(image.height()) +
                                 "\\picwgoal" + N(b.right - b.left) + "\\pichgoal" + N(b.bottom - b.top) + "\n" +
                                 png.toHex().toStdString() + "}";
        return ShapeStart(b, z) + ShapeProperty("shapeType", "75") + ShapeProperty("fLine", "0") +
               ShapeProperty("pib", pict) + "}{\\shprslt" + FrameParagraph(b, pict) + "}}\n";
    }

    bool rich_;
};

} // namespace

std::unique_ptr<TrpExportFilter> CreateRtfExportFilter(bool rich) { return std::make_unique<RtfFilter>(rich); }

} // namespace report
