// The 2-D plot's off-screen pages and the colour conversion the plots share.
#include "components/grafici/TPaintPage.h"

#include "platform/report/render/TrpRenderer.h"
#include "Support/Colori.h"


#include <algorithm>

namespace components {

QColor ColoreGrafico(rtl::TColor colour)
{
    return report::ToQColor(support::ColoreInRGB(colour));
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
