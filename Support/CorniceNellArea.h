// Where a window's frame goes so that it lies whole within the screen's
// available area (the screen less its task and tool bars): moved up or left,
// down or right, only as far as it runs out; a frame larger than the area is
// made as large as the area, its top left corner in the area's.
#pragma once

#include <QRect>

namespace support {

QRect CorniceNellArea(const QRect& cornice, const QRect& area);

} // namespace support
