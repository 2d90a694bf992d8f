// The 2-D plot's off-screen pages, and the colour, text and pixel helpers
// the plot components share.
#include "components/grafici/TPaintPage.h"

#include "platform/report/render/TrpRenderer.h"
#include "Support/Colori.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace components {

QColor ColoreGrafico(rtl::TColor colour)
{
    return report::ToQColor(support::ColoreInRGB(colour));
}

QFontMetrics MetricheTesto(const QFont& font)
{
    // A 1-by-1 image built once serves as the paint device, so the measures follow that image's
    // resolution and not the screen's.
    static const QImage riferimento(1, 1, QImage::Format_RGB32);
    return QFontMetrics(font, &riferimento);
}

void ScriviTesto(QPainter& p, int x, int y, const std::string& text)
{
    // QPainter::drawText places text on its baseline, so the font's ascent, measured on the
    // painter's own device, moves the text down until its top sits at y.
    p.drawText(x, y + QFontMetrics(p.font(), p.device()).ascent(), QString::fromStdString(text));
}

int PixelTroncato(double value)
{
    constexpr double limite = 1e9;
    // NaN has no order, so clamp cannot handle it. It is sent to the negative limit by hand.
    if (std::isnan(value))
        return -static_cast<int>(limite);
    return static_cast<int>(std::clamp(value, -limite, limite));
}

void TPaintPage::SetPage(int left, int top, int right, int bottom)
{
    const int w = std::max(0, right - left);
    const int h = std::max(0, bottom - top);
    PageRect = QRect(left, top, w, h);
    BitmapRect = QRect(0, 0, w, h);
    if (Bitmap.width() != w || Bitmap.height() != h)
        Bitmap = QImage(w, h, QImage::Format_RGB32);
}

void TPaintPage::ClearPaintPage(rtl::TColor colour)
{
    if (!Bitmap.isNull())
        Bitmap.fill(ColoreGrafico(colour));
}

} // namespace components
