// Whether a window is wide enough for icewm to show its title whole: icewm's
// default theme draws the title in "DejaVu Sans" at 12 points, beside its
// menu button at the left and four buttons at the right, each about 20 pixels
// wide, inside a frame of 4 pixels a side. Header-only.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QWidget>

namespace testsupport {

inline int LarghezzaTitoloIcewm(const QString& titolo)
{
    const QFontMetrics metrica(QFont(QStringLiteral("DejaVu Sans"), 12));
    return metrica.horizontalAdvance(titolo) + 5 * 20 + 2 * 4 + 8;
}

inline bool TitoloIntero(const QWidget& finestra)
{
    return finestra.frameGeometry().width() >= LarghezzaTitoloIcewm(finestra.windowTitle());
}

} // namespace testsupport
