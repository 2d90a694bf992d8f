// The class library's colour integers as Qt colours and back: system colours
// (0x80000000 | n) take their classic value first. Used by every widget that
// paints in a stored colour.
#pragma once

#include "Support/Colori.h"

#include <QColor>

namespace support {

QColor ColoreQt(TColor colore); // system colours by their classic value
TColor ColoreDaQt(const QColor& colore);

} // namespace support
