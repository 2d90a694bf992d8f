// Finds the texts of a prepared page that do not print whole. A text is
// measured as the renderer lays it out (its font at 96 dpi, its object's width
// less the padding, word wrap): one taller or wider than its object is cut by
// the object's clip, and an object reaching out of its band's room overprints
// the band next to it. Header-only; needs a QGuiApplication.
#pragma once

#include "platform/report/prepare/TrpPreparedPages.h"
#include "platform/report/render/TrpRenderer.h"

#include <QFontMetricsF>
#include <QImage>

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> TestiTagliati(const report::TrpPreparedPage& pagina)
{
    constexpr double tolleranza = 0.5;
    static const QImage dispositivo(1, 1, QImage::Format_RGB32);
    std::vector<std::string> tagliati;
    for (const report::TrpPreparedBand& banda : pagina.Bands)
        for (std::size_t i = banda.FirstObject; i < banda.FirstObject + banda.ObjectCount; ++i) {
            const report::TrpPreparedObject& o = pagina.Objects[i];
            if (o.kind != report::TrpPreparedObject::Kind::Text || o.Text.empty())
                continue;
            const QFontMetricsF metriche(report::ToQFont(o.Font, &dispositivo), &dispositivo);
            const double larghezza = std::max(1.0, o.Width - 2 * report::TrpTextPadding);
            const QRectF spazio = metriche.boundingRect(QRectF(0, 0, larghezza, 1e6),
                                                        o.WordWrap ? Qt::TextWordWrap : 0,
                                                        QString::fromStdString(o.Text));
            if (spazio.height() > o.Height - 2 * report::TrpTextPadding + tolleranza ||
                spazio.width() > larghezza + tolleranza)
                tagliati.push_back("\"" + o.Text + "\" needs " + std::to_string(spazio.width()) + " x " +
                                   std::to_string(spazio.height()) + ", has " + std::to_string(larghezza) + " x " +
                                   std::to_string(o.Height - 2 * report::TrpTextPadding));
            if (o.Top < banda.Top - tolleranza || o.Top + o.Height > banda.Top + banda.Height + tolleranza)
                tagliati.push_back("\"" + o.Text + "\" leaves its band");
        }
    return tagliati;
}

} // namespace testsupport
