// Drawing of menu items in the theme colour.
#include "Support/ui/StileMenu.h"

#include "Support/ui/Aspetto.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

namespace support {

namespace {

// True when the item at the rectangle is neither first nor last and the one before it is a bar "|".
bool DopoBarra(const QWidget* widget, const QRect& r)
{
    const auto* menu = qobject_cast<const QMenu*>(widget);
    if (!menu) return false;
    const QList<QAction*> voci = menu->actions();
    // The action under the rectangle's centre is the item being drawn. When none is found, indexOf
    // gives -1, which fails the i > 0 test.
    const qsizetype i = voci.indexOf(menu->actionAt(r.center()));
    return i > 0 && i < voci.size() - 1 && voci[i - 1]->text() == QLatin1String("|");
}

} // namespace

TStileMenu::TStileMenu(TColor colore) : QProxyStyle(), colore_(ColoreInRGB(colore)) {}

void TStileMenu::drawControl(ControlElement elemento, const QStyleOption* opzione, QPainter* painter,
                             const QWidget* widget) const
{
    const auto* voce = qstyleoption_cast<const QStyleOptionMenuItem*>(opzione);
    // Only menu and menu-bar items are drawn here. Any other element, or an option that is not a
    // menu item, goes to the base style unchanged.
    if (!voce || (elemento != CE_MenuItem && elemento != CE_MenuBarItem)) {
        QProxyStyle::drawControl(elemento, opzione, painter, widget);
        return;
    }
    // Only the text before the first tab is drawn, so an item "Apri" followed by a tab and
    // "Ctrl+O" shows as "Apri".
    QString didascalia = voce->text.section(QLatin1Char('\t'), 0, 0);
    // A separator with no text is drawn as a bar, like a "-" caption.
    if (voce->menuItemType == QStyleOptionMenuItem::Separator && didascalia.isEmpty()) didascalia = QStringLiteral("-");
    const bool barraMenu = elemento == CE_MenuBarItem;
    DisegnaVoceMenu(painter, voce->rect, didascalia, voce->state & State_Selected, voce->state & State_Enabled,
                    barraMenu, !barraMenu && DopoBarra(widget, voce->rect));
}

void TStileMenu::DisegnaVoceMenu(QPainter* p, const QRect& r, const QString& didascalia, bool selezionata,
                                 bool abilitata, bool barraMenu, bool dopoBarra) const
{
    // R and B are one past the last pixel, since QRect's right and bottom are inclusive: a rect at
    // left 0 and 100 wide gives R = 100, and the edge is drawn at R - 1 = 99.
    const int L = r.left(), T = r.top(), R = r.right() + 1, B = r.bottom() + 1;
    const QColor faccia = ColoreQt(clBtnFace);
    const QColor luce = ColoreQt(clBtnHighlight);
    const QColor ombra = ColoreQt(clBtnShadow);
    const QColor scuro60 = ColoreQt(ScurisciColore(colore_, 60));
    const QColor chiaro60 = ColoreQt(SchiarisciColore(colore_, 60));
    const int rientro = 4;
    p->save();
    QFont font = p->font();

    // A header is a raised panel, light on top and left and shadowed on right and bottom. Its bold
    // text is drawn in shadow one pixel right and down, then in light over it, so it looks
    // engraved.
    if (didascalia.startsWith(QLatin1Char('>'))) {
        const QString testo = didascalia.mid(1);
        p->fillRect(r, faccia);
        p->setPen(luce);
        p->drawLine(L, T, R - 1, T);
        p->drawLine(L, T, L, B - 1);
        p->setPen(ombra);
        p->drawLine(R - 1, T, R - 1, B - 1);
        p->drawLine(L, B - 1, R - 1, B - 1);
        font.setBold(true);
        p->setFont(font);
        const int ascesa = p->fontMetrics().ascent();
        p->setPen(ombra);
        p->drawText(L + rientro + 1, T + 4 + ascesa, testo);
        p->setPen(luce);
        p->drawText(L + rientro, T + 3 + ascesa, testo);
    } else if (didascalia.trimmed() == QLatin1String("|") || didascalia.trimmed() == QLatin1String("-")) {
        p->fillRect(r, faccia);
        // A dark rectangle inset 4 pixels, then the theme colour inset 5, leaves a one-pixel dark
        // outline around the bar.
        p->fillRect(QRect(QPoint(L + 4, T + 4), QPoint(R - 5, B - 5)), scuro60);
        p->fillRect(QRect(QPoint(L + 5, T + 5), QPoint(R - 6, B - 6)), ColoreQt(colore_));
    } else {
        QString testo = didascalia;
        testo.remove(QLatin1Char('&'));
        const int M = barraMenu ? 0 : margine_;
        const int scostamento = barraMenu ? 1 : 2;
        // These are the inclusive corners of the inner frame: with the default margin 1 and a rect
        // from 0 to 99, l = 1 and rr = 98.
        const int l = L + M, t = T + M, rr = R - M - 1, b = B - M - 1;
        p->fillRect(r, faccia);
        p->fillRect(QRect(QPoint(l, t), QPoint(rr, b)),
                    ColoreQt(selezionata ? ScurisciColore(colore_, 40) : colore_));
        p->setPen(bordoScuro_ ? scuro60 : chiaro60);
        // Unselected menu-bar items with the dark border get a top edge, a right edge shortened 3
        // pixels at the top and 2 at the bottom, and a bottom edge, all in the dark shade.
        if (bordoScuro_ && barraMenu && !selezionata) {
            p->drawLine(l, t, rr, t);
            p->drawLine(rr, t + 3, rr, b - 2);
            p->setPen(scuro60);
            p->drawLine(rr, b, l, b);
            if (dopoBarra) p->drawLine(l, b - 3, l, t + 2);
        } else {
            p->drawLine(l, t, l, b);
            p->drawLine(l, t, rr, t);
            p->setPen(scuro60);
            p->drawLine(rr, t, rr, b);
            p->drawLine(l, b, rr, b);
        }
        font.setBold(grassetto_);
        p->setFont(font);
        const int ascesa = p->fontMetrics().ascent();
        // The shadow copy sits one pixel right and down: dark when enabled, light when disabled.
        p->setPen(abilitata ? scuro60 : chiaro60);
        p->drawText(l + rientro + 1, t + scostamento + 2 + ascesa, testo);
        QColor colore = ColoreQt(coloreTesto_);
        // A text colour of 0 takes the shade opposite the shadow, so enabled text is light over a
        // dark shadow and disabled text is dark over a light one.
        if (coloreTesto_ == 0) colore = abilitata ? chiaro60 : scuro60;
        p->setPen(colore);
        p->drawText(l + rientro, t + scostamento + 1 + ascesa, testo);
    }
    p->restore();
}

} // namespace support
