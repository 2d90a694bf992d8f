// Finds the texts of a prepared page that do not print whole. A text is
// measured as the renderer lays it out (its font at 96 dpi, its object's width
// less the padding, word wrap that breaks a word too long for a line): one
// taller or wider than its object is cut by the object's clip, and an object
// reaching out of its band's room overprints the band next to it. Header-only;
// needs a QGuiApplication.
#pragma once

#include "platform/report/prepare/TrpPreparedPages.h"
#include "platform/report/render/TrpRenderer.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> TestiTagliati(const report::TrpPreparedPage& pagina)
{
    constexpr double tolleranza = 0.5;
    std::vector<std::string> tagliati;
    for (const report::TrpPreparedBand& banda : pagina.Bands)
        for (std::size_t i = banda.FirstObject; i < banda.FirstObject + banda.ObjectCount; ++i) {
            const report::TrpPreparedObject& o = pagina.Objects[i];
            if (o.kind != report::TrpPreparedObject::Kind::Text || o.Text.empty())
                continue;
            const double larghezza = std::max(1.0, o.Width - 2 * report::TrpTextPadding);
            const QRectF spazio = report::MemoTextBounds(QString::fromStdString(o.Text), o.Font, larghezza, o.WordWrap);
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
