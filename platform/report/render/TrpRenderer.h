// The one QPainter renderer of prepared pages, used by the preview, the
// printer, the PDF filter and page images, so that all of them look alike.
// Fonts are sized for the device the painter draws on, so a page keeps its
// proportions at any resolution.
#pragma once

#include "platform/report/prepare/TrpPreparedPages.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QTextOption>

#include <functional>

class QPagedPaintDevice;
class QPaintDevice;
class QPainter;

namespace report {

struct TrpDrawOptions {
    bool Pictures = true;
    std::function<bool(TrpBandType)> BandFilter;  // null: every band
    const std::vector<int>* Highlighted = nullptr; // objects drawn on a yellow mark
};

// Draws the page scaled into `target` (device coordinates of the painter).
void DrawPage(const TrpPreparedPage& page, QPainter& painter, const QRectF& target,
              const TrpDrawOptions& options = {});

// Draws the pages one to a sheet of a printer or PDF writer that is not painted
// on yet, each sheet laid out for its page. False when painting cannot start.
bool DrawPagesOnSheets(QPagedPaintDevice& device, const std::vector<const TrpPreparedPage*>& pages,
                       const TrpDrawOptions& options = {});

// The page as an RGB image: `scale` 1 gives one pixel per page pixel (96 dpi).
QImage RenderPageImage(const TrpPreparedPage& page, double scale = 1.0);

// A picture object's image (null when its bytes are no image), and an image
// as PNG file bytes, for the filters that embed pictures.
QImage DecodePicture(const std::string& bytes);
QByteArray EncodePng(const QImage& image);

// The sheet of a prepared page for QPdfWriter and QPrinter: its size in points
// (96 page pixels = 72 points; a standard size within a point is taken as
// such), its orientation, no margins.
QPageLayout SheetLayout(const TrpPreparedPage& page);

// The class library's colour integer (0x00BBGGRR) as a QColor; clNone is transparent.
QColor ToQColor(TColor color);

// How a memo's text lies in its box: its alignment code and, with word-wrap
// on, lines broken between words, and inside a word only where the word alone
// is wider than the box. Text never leaves the box.
QTextOption MemoTextOption(int alignment, bool wordWrap);

// The room a memo's text takes in a box of the given width on a 96-dpi page,
// laid out line by line as the renderer lays it.
QRectF MemoTextBounds(const QString& text, const TrpFont& font, double width, bool wordWrap);

// A layout font for a device (null: a 96-dpi one), sized in 96-dpi page pixels,
// so that the prepare step measures texts in the font they are drawn with.
QFont ToQFont(const TrpFont& font, const QPaintDevice* device);

} // namespace report
