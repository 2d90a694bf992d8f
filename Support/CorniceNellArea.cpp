// A window's frame brought whole within the screen's available area.
#include "Support/CorniceNellArea.h"

#include <algorithm>

namespace support {

QRect CorniceNellArea(const QRect& cornice, const QRect& area)
{
    if (area.isEmpty()) return cornice;
    QRect dentro(cornice.topLeft(), cornice.size().boundedTo(area.size()));
    dentro.moveLeft(std::clamp(dentro.left(), area.left(), area.right() + 1 - dentro.width()));
    dentro.moveTop(std::clamp(dentro.top(), area.top(), area.bottom() + 1 - dentro.height()));
    return dentro;
}

} // namespace support
