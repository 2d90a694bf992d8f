// DisegnaVoceMenuIcona: one pop-up item with its picture, in a colour set.
#include "documents/ui/StileMenuIcona.h"

#include "Support/ui/Aspetto.h"

#include <QPainter>
#include <QStyleOptionMenuItem>

namespace documents {

void TStileMenuIcona::drawControl(ControlElement elemento, const QStyleOption* opzione, QPainter* p,
                                  const QWidget* widget) const
{
    const auto* voce = qstyleoption_cast<const QStyleOptionMenuItem*>(opzione);
    // Anything other than a menu item with menu-item options is drawn by the base style.
    if (!voce || elemento != CE_MenuItem) {
        QProxyStyle::drawControl(elemento, opzione, p, widget);
        return;
    }
    const int d = 2;
    const QRect r = voce->rect;
    // dentro(n) shrinks r by n on every side: a 100×24 rect with n = 2 gives 96×20.
    const auto dentro = [&r](int n) { return r.adjusted(n, n, -n, -n); };
    const auto colore = [](support::TColor c) { return support::ColoreQt(c); };
    p->save();
    if (voce->menuItemType == QStyleOptionMenuItem::Separator) {
        // The border fill at inset 4 and the item fill at inset 5 leave a bar one pixel thick on
        // each side.
        p->fillRect(dentro(d + 2), colore(colori_.BordoVoce));
        p->fillRect(dentro(d + 3), colore(colori_.FondoVoce));
        p->restore();
        return;
    }
    const bool selezionata = voce->state & State_Selected;
    const bool abilitata = voce->state & State_Enabled;
    // A selected item that is disabled is drawn like an unselected one.
    if (selezionata && abilitata) {
        // The whole rect is first painted in the button-face colour, so the 2-pixel margin around
        // the selected frame shows that colour.
        p->fillRect(r, colore(support::clBtnFace));
        p->fillRect(dentro(d), colore(colori_.BordoSelezionato));
        p->fillRect(dentro(d + 1), colore(colori_.FondoSelezionato));
    } else {
        p->fillRect(dentro(d), colore(colori_.BordoVoce));
        p->fillRect(dentro(d + 1), colore(colori_.FondoVoce));
    }
    if (!voce->icon.isNull())
        p->drawPixmap(r.left() + d + 3, r.top() + d + 2,
                      voce->icon.pixmap(16, 16, abilitata ? QIcon::Normal : QIcon::Disabled));
    p->setPen(abilitata ? QColor(Qt::black) : colore(support::clGray));
    const QRect testo(r.left() + 25, r.top(), r.width() - 25 - 12, r.height());
    // The text begins 25 pixels in and leaves 12 at the right for the arrow; only the part before
    // the first tab is drawn, so the shortcut text is not shown.
    p->drawText(testo, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextShowMnemonic, voce->text.section('\t', 0, 0));
    if (voce->menuItemType == QStyleOptionMenuItem::SubMenu) {
        QStyleOption freccia = *opzione;
        // An 8×8 arrow, vertically centred, in the 12 pixels kept at the right.
        freccia.rect = QRect(r.right() - 12, r.top() + (r.height() - 8) / 2, 8, 8);
        proxy()->drawPrimitive(PE_IndicatorArrowRight, &freccia, p, widget);
    }
    p->restore();
}

QSize TStileMenuIcona::sizeFromContents(ContentsType tipo, const QStyleOption* opzione, const QSize& dimensione,
                                        const QWidget* widget) const
{
    QSize s = QProxyStyle::sizeFromContents(tipo, opzione, dimensione, widget);
    // Only menu items get the extra 12 pixels of width and 8 of height.
    if (tipo == CT_MenuItem)
        s += QSize(12, 8);
    return s;
}

} // namespace documents
