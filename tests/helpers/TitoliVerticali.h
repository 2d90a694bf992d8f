// The vertical titles of a mail window as a user sees them: each rotated
// label's text, direction and panel colour, and whether it lies whole in the
// middle of its panel. Header-only, for the tests of the windows that have them.
#pragma once

#include "Support/ColoriQt.h"
#include "components/TantLabel.h"

#include <QWidget>

#include <cstdlib>
#include <map>

namespace testsupport {

struct TitoloVerticale {
    int angolo = 0;
    QColor pannello;
    bool centrato = false; // whole inside the panel, its middle at the panel's middle
};

// By caption.
inline std::map<QString, TitoloVerticale> TitoliVerticali(const QWidget& finestra)
{
    std::map<QString, TitoloVerticale> titoli;
    for (const auto* l : finestra.findChildren<components::TantAngleLabel*>()) {
        const QWidget* p = l->parentWidget();
        const QRect r = l->geometry();
        TitoloVerticale& t = titoli[l->text()];
        t.angolo = l->Angle();
        t.pannello = p->palette().color(QPalette::Window);
        t.centrato = p->contentsRect().contains(r) && std::abs(r.center().y() - p->rect().center().y()) <= 1 &&
                     r.height() >= l->sizeHint().height();
    }
    return titoli;
}

} // namespace testsupport
