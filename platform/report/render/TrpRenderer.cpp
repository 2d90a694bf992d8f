// Draws display lists with QPainter.
#include "platform/report/render/TrpRenderer.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace report {

namespace {

// Codes 1 to 4 give dash, dot, dash-dot and dash-dot-dot. Any other value, 0 or an unknown code
// included, draws a solid line.
Qt::PenStyle PenStyle(int style)
{
    switch (style) {
    case 1: return Qt::DashLine;
    case 2: return Qt::DotLine;
    case 3: return Qt::DashDotLine;
    case 4: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// A pen colour of clNone gives no pen, so the line or outline is not drawn at all. Flat caps end a
// line exactly at its two points instead of carrying it half the pen width beyond them.
QPen MakePen(const TrpPreparedObject& o)
{
    if (o.PenColor == clNone) return Qt::NoPen;
    QPen pen(ToQColor(o.PenColor));
    pen.setWidthF(o.PenWidth);
    pen.setStyle(PenStyle(o.PenStyle));
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

} // namespace

// The code is split by HorizontalAlign and VerticalAlign, and one flag of each is or-ed into the
// option. For example, centre and bottom give AlignHCenter | AlignBottom.
QTextOption MemoTextOption(int alignment, bool wordWrap)
{
    Qt::Alignment flags;
    switch (HorizontalAlign(alignment)) {
    case TrpHAlign::Left: flags |= Qt::AlignLeft; break;
    case TrpHAlign::Right: flags |= Qt::AlignRight; break;
    case TrpHAlign::Center: flags |= Qt::AlignHCenter; break;
    case TrpHAlign::Justify: flags |= Qt::AlignJustify; break;
    }
    switch (VerticalAlign(alignment)) {
    case TrpVAlign::Top: flags |= Qt::AlignTop; break;
    case TrpVAlign::Middle: flags |= Qt::AlignVCenter; break;
    case TrpVAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    QTextOption option(flags);
    // WrapAtWordBoundaryOrAnywhere breaks inside a word only when that word alone is wider than
    // the line. With NoWrap, lines are not wrapped to the box width.
    option.setWrapMode(wordWrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return option;
}

QRectF MemoTextBounds(const QString& text, const TrpFont& font, double width, bool wordWrap)
{
    // One 1x1 image is built on first use and serves as the measuring device for every call.
    static QImage device(1, 1, QImage::Format_RGB32); // 96 dpi by default
    const QFont qfont = ToQFont(font, &device);
    // The box is given an effectively unlimited height, so the measured height is never cut short
    // by it.
    const QRectF box(0, 0, width, 1e6);
    // While every word fits a line, breaking between words alone gives the same
    // lines: the font's metrics measure them, much faster than a painter.
    const QRectF traParole =
        QFontMetricsF(qfont, &device).boundingRect(box, wordWrap ? Qt::TextWordWrap : 0, text);
    // A result no wider than the box means no word had to be split, so the metrics give the same
    // lines as the renderer. A wider result means some word is longer than the box; only a painter
    // with the renderer's text option breaks inside that word.
    if (!wordWrap || traParole.width() <= width)
        return traParole;
    QPainter painter(&device);
    painter.setFont(qfont);
    return painter.boundingRect(box, text, MemoTextOption(0, true));
}

QFont ToQFont(const TrpFont& f, const QPaintDevice* device)
{
    QFont font(QString::fromStdString(f.Name));
    // The painter works in 96-dpi page pixels; the device resolves points at its
    // own resolution, so the size is given in points of a 96-dpi device.
    const int dpi = device ? device->logicalDpiY() : 96;
    // The painter's transform already scales 96-dpi page pixels up to the device. For example, 10
    // points on a 600-dpi printer are set as 10*96/600 = 1.6 points, which after the 6.25 scale-up
    // take the same device pixels as 10 points on the page. A non-positive dpi falls back to 96.
    font.setPointSizeF(f.Size * 96.0 / (dpi > 0 ? dpi : 96));
    font.setBold(f.Bold);
    font.setItalic(f.Italic);
    font.setUnderline(f.Underline);
    font.setStrikeOut(f.StrikeOut);
    return font;
}

QColor ToQColor(TColor color)
{
    if (color == clNone) return Qt::transparent;
    if (color < 0) return Qt::black; // system colours: the printed default
    // The low byte is red. For example, 0x0000FF gives red 255, green 0 and blue 0.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void DrawPage(const TrpPreparedPage& page, QPainter& painter, const QRectF& target, const TrpDrawOptions& options)
{
    // The save here and the restore at the end enclose every change to transform, clip, pen, brush
    // and font, so the caller's painter comes back as it was.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(target.topLeft());
    // The axes scale independently. A page 800 pixels wide drawn into a 400-pixel target is scaled
    // by 0.5, and a target of other proportions stretches the page.
    painter.scale(target.width() / page.Width, target.height() / page.Height);
    painter.fillRect(QRectF(0, 0, page.Width, page.Height), Qt::white);
    // Objects that reach past the page edge are cut at it rather than drawn outside the target.
    painter.setClipRect(QRectF(0, 0, page.Width, page.Height));

    // Objects are drawn in list order, so later ones cover earlier ones. The index i is what the
    // Highlighted list holds.
    for (size_t i = 0; i < page.Objects.size(); ++i) {
        const TrpPreparedObject& o = page.Objects[i];
        // Objects of filtered-out bands are skipped, but the indexes of the rest keep their
        // places.
        if (options.BandFilter && !options.BandFilter(o.Band)) continue;
        const QRectF rect(o.Left, o.Top, o.Width, o.Height);
        switch (o.kind) {
        case TrpPreparedObject::Kind::Text: {
            // The yellow mark is filled before the text, so the text lies on top of it.
            if (options.Highlighted &&
                std::find(options.Highlighted->begin(), options.Highlighted->end(), static_cast<int>(i)) !=
                    options.Highlighted->end())
                painter.fillRect(rect, QColor(255, 255, 0));
            painter.setFont(ToQFont(o.Font, painter.device()));
            painter.setPen(ToQColor(o.Font.Color));
            // The text box is inset by TrpTextPadding on each side.
            const QRectF inner = rect.adjusted(TrpTextPadding, TrpTextPadding, -TrpTextPadding, -TrpTextPadding);
            painter.drawText(inner, QString::fromStdString(o.Text), MemoTextOption(o.Alignment, o.WordWrap));
            break;
        }
        case TrpPreparedObject::Kind::Line:
            painter.setPen(MakePen(o));
            // The line runs from (Left, Top) to (Left+Width, Top+Height), so a zero height gives a
            // horizontal line.
            painter.drawLine(QPointF(o.Left, o.Top), QPointF(o.Left + o.Width, o.Top + o.Height));
            break;
        case TrpPreparedObject::Kind::Rect:
        case TrpPreparedObject::Kind::RoundRect:
        case TrpPreparedObject::Kind::Ellipse:
            painter.setPen(MakePen(o));
            // A fill of clNone sets no brush, so the shape's inside shows whatever was painted
            // there before.
            painter.setBrush(o.FillColor == clNone ? QBrush(Qt::NoBrush) : QBrush(ToQColor(o.FillColor)));
            if (o.kind == TrpPreparedObject::Kind::Ellipse) painter.drawEllipse(rect);
            else if (o.kind == TrpPreparedObject::Kind::RoundRect) painter.drawRoundedRect(rect, 8, 8);
            else painter.drawRect(rect);
            // The brush is cleared after each shape, so no fill carries over to later objects.
            painter.setBrush(Qt::NoBrush);
            break;
        case TrpPreparedObject::Kind::Picture: {
            // Pictures are skipped when the option is off or the object has no bytes. The bytes
            // are decoded again at every draw, and bytes that decode to no image draw nothing.
            if (!options.Pictures || !o.Picture) break;
            const QImage image = DecodePicture(*o.Picture);
            if (image.isNull()) break;
            QRectF place = rect;
            // The image is scaled to the largest size that fits while keeping its proportions,
            // anchored at the top-left. For example, a 200x100 image in a 100x100 box is drawn
            // 100x50 at the top.
            if (o.KeepAspect && image.width() > 0 && image.height() > 0) {
                const QSizeF fitted = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
                place = QRectF(rect.topLeft(), fitted);
            }
            painter.drawImage(place, image);
            break;
        }
        }
    }
    painter.restore();
}

bool DrawPagesOnSheets(QPagedPaintDevice& device, const std::vector<const TrpPreparedPage*>& pages,
                       const TrpDrawOptions& options)
{
    // An empty list paints nothing and reports success without starting a painter.
    if (pages.empty()) return true;
    // The layout must be set before begin() so the first sheet takes its page's size. Each later
    // layout is set before newPage() for the same reason.
    device.setPageLayout(SheetLayout(*pages.front()));
    QPainter painter;
    if (!painter.begin(&device)) return false;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i) {
            device.setPageLayout(SheetLayout(*pages[i]));
            device.newPage();
        }
        // The target is the whole device in device pixels, so DrawPage stretches the page over the
        // full sheet.
        DrawPage(*pages[i], painter, QRectF(0, 0, device.width(), device.height()), options);
    }
    painter.end();
    return true;
}

QImage DecodePicture(const std::string& bytes)
{
    QImage image;
    // The format is detected from the bytes. On failure the image stays null.
    image.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()));
    return image;
}

QByteArray EncodePng(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

QPageLayout SheetLayout(const TrpPreparedPage& page)
{
    // 96 page pixels make 72 points. For example, a page of 1000x700 pixels becomes 750x525
    // points.
    const double w = page.Width * 72.0 / 96.0, h = page.Height * 72.0 / 96.0;
    // The size is given shorter side first, and the orientation is chosen separately. A square
    // page comes out as portrait.
    const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Point, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, w > h ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

QImage RenderPageImage(const TrpPreparedPage& page, double scale)
{
    // For example, a 100x50 page at scale 2 gives a 200x100 image.
    QImage image(qRound(page.Width * scale), qRound(page.Height * scale), QImage::Format_RGB32);
    // The recorded 96 dpi is what ToQFont reads from the image, so font sizes stay in page pixels
    // and scale with the page.
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawPage(page, painter, QRectF(0, 0, image.width(), image.height()));
    return image;
}

} // namespace report
