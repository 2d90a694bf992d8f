// The drawing of the main window's document pop-ups ("Nuovo", "Modifica",
// the export pop-up): each item framed in a colour set's colours, its picture
// at the left and its caption beside it; a separator is a coloured bar. Items
// are 8 pixels taller and 12 wider than the standard ones.
#pragma once

#include "documents/FinestraPrincipale.h"

#include <QProxyStyle>

namespace documents {

class TStileMenuIcona : public QProxyStyle {
    Q_OBJECT
public:
    explicit TStileMenuIcona(const ColoriMenu& colori) : colori_(colori) {}
    void SetColori(const ColoriMenu& colori) { colori_ = colori; }

    void drawControl(ControlElement elemento, const QStyleOption* opzione, QPainter* painter,
                     const QWidget* widget) const override;
    QSize sizeFromContents(ContentsType tipo, const QStyleOption* opzione, const QSize& dimensione,
                           const QWidget* widget) const override;

private:
    ColoriMenu colori_;
};

} // namespace documents
