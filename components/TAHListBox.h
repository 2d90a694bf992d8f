// TAHListBox: a list box whose rows may span several text lines, may
// alternate two background colours, carry a picture from an image list chosen
// per row (OnGetImageIndex), and show the selected row as a coloured bar with
// its own font and a raised, lowered or coloured frame. Row height: n lines
// times (the tallest of the font, the bar font and the pictures) + 3 per line + 7.
// With the list's word wrap on, a text wider than its row goes on over more
// lines, and those lines count too.
#pragma once

#include "Support/Colori.h"
#include "platform/widgets/TImageList.h"

#include <QFont>
#include <QListWidget>
#include <QPointer>

#include <functional>

namespace components {

enum class TBarStyle { tbsLowered, tbsRaised, tbsColor };
enum class TImagePos { ipLeft, ipRight };

class TAHListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TAHListBox(QWidget* parent = nullptr);

    Qt::Alignment Alignment() const { return alignment_; }
    void SetAlignment(Qt::Alignment a);
    support::TColor BarColor() const { return barColor_; }
    void SetBarColor(support::TColor c);
    const QFont& BarFont() const { return barFont_; }
    void SetBarFont(const QFont& f);
    // The bar font's colour (red by default).
    support::TColor BarFontColor() const { return barFontColor_; }
    void SetBarFontColor(support::TColor c);
    TBarStyle BarStyle() const { return barStyle_; }
    void SetBarStyle(TBarStyle s);
    support::TColor EvenColor() const { return evenColor_; }
    void SetEvenColor(support::TColor c);
    support::TColor OddColor() const { return oddColor_; }
    void SetOddColor(support::TColor c);
    bool OddEvenColors() const { return oddEvenColors_; }
    void SetOddEvenColors(bool on);
    widgets::TImageList* Images() const { return images_; }
    void SetImages(widgets::TImageList* images);
    TImagePos ImagePos() const { return imagePos_; }
    void SetImagePos(TImagePos p);
    int Offset() const { return offset_; }
    void SetOffset(int o);
    support::TColor Color() const { return color_; }

    // Row index in, picture index out (-1: none).
    std::function<void(TAHListBox* sender, int riga, int& indiceImmagine)> OnGetImageIndex;

    // The height of a row with that text.
    int AltezzaRiga(const QString& testo) const;
    // The width a row's text has in the list as wide as it is now (the
    // narrowest: with a picture beside it).
    int LarghezzaTesto() const;

signals:
    void OnClick(TAHListBox* sender);
    void OnDblClick(TAHListBox* sender);
    void OnKeyUp(TAHListBox* sender, int key);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Ridisegna();
    void RidisegnaSelezione();

    Qt::Alignment alignment_ = Qt::AlignLeft;
    support::TColor barColor_ = 14084567;
    QFont barFont_;
    support::TColor barFontColor_ = support::clRed;
    TBarStyle barStyle_ = TBarStyle::tbsLowered;
    support::TColor evenColor_ = 14803425;
    support::TColor oddColor_ = 13750737;
    bool oddEvenColors_ = false;
    QPointer<widgets::TImageList> images_;
    TImagePos imagePos_ = TImagePos::ipLeft;
    int offset_ = 3;
    support::TColor color_ = 14084567;
};

} // namespace components
