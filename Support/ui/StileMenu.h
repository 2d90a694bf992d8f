// The program-drawn menus: a proxy style that draws the items of menu bars and
// pop-up menus in a theme colour. A caption starting with ">" is an engraved
// section header, "|" or "-" a coloured bar, any other an item framed in
// shades of the colour (darker when selected). Items directly on the menu bar
// have no margin.
#pragma once

#include "Support/Colori.h"

#include <QProxyStyle>

namespace support {

class TStileMenu : public QProxyStyle {
    Q_OBJECT
public:
    explicit TStileMenu(TColor colore);

    void SetColore(TColor colore) { colore_ = ColoreInRGB(colore); }
    void SetColoreTesto(TColor colore) { coloreTesto_ = colore; } // 0: shades of the colour
    void SetGrassetto(bool on) { grassetto_ = on; }
    void SetBordoScuro(bool on) { bordoScuro_ = on; }
    void SetMargine(int margine) { margine_ = margine; }

    void drawControl(ControlElement elemento, const QStyleOption* opzione, QPainter* painter,
                     const QWidget* widget) const override;

private:
    void DisegnaVoceMenu(QPainter* p, const QRect& r, const QString& didascalia, bool selezionata,
                         bool abilitata, bool barraMenu, bool dopoBarra) const;

    TColor colore_;
    TColor coloreTesto_ = clWhite;
    bool grassetto_ = true;
    bool bordoScuro_ = true;
    int margine_ = 1;
};

} // namespace support
