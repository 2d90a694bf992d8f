// Class-library colours to and from QColor.
#include "Support/ColoriQt.h"

namespace support {

QColor ColoreQt(TColor colore)
{
    const TColor c = ColoreInRGB(colore);
    return QColor(RossoDi(c), VerdeDi(c), BluDi(c));
}

TColor ColoreDaQt(const QColor& colore)
{
    return RGBColore(colore.red(), colore.green(), colore.blue());
}

} // namespace support
