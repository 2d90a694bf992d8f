// The owner-drawn list box: row heights by lines, alternating colours, the
// selection bar's frame, pictures chosen per row, and an image list that goes away.
#include "components/TAHListBox.h"

#include "Support/ui/Aspetto.h"
#include "platform/widgets/TImageList.h"
#include "tests/helpers/QtApp.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>

using namespace components;
using support::ColoreQt;

namespace {

// Rows are painted on the viewport, so its image shares the coordinates of visualItemRect.
struct ListaNote : ::testing::Test {
    void SetUp() override { testsupport::EnsureWidgetApp(); }
    static QImage Disegna(TAHListBox& l)
    {
        l.resize(200, 200);
        l.show();
        QImage i(l.viewport()->size(), QImage::Format_RGB32);
        l.viewport()->render(&i);
        return i;
    }
};

} // namespace

TEST_F(ListaNote, RowsAreAsHighAsTheirLines)
{
    TAHListBox lista;
    QFont f = lista.font();
    f.setPixelSize(13);
    lista.setFont(f);
    QFont bar = f;
    bar.setPixelSize(8);
    lista.SetBarFont(bar);
    // The 8-pixel bar font does not enter the row height; each line adds h + 3 and the row adds 7,
    // so one line gives h + 10 and three lines give 3h + 16.
    const int h = QFontMetrics(f).height();
    EXPECT_EQ(lista.AltezzaRiga("uno"), h + 3 + 7);
    EXPECT_EQ(lista.AltezzaRiga("uno\ndue\ntre"), 3 * h + 9 + 7);
    EXPECT_EQ(lista.AltezzaRiga("uno\n\ntre"), 3 * h + 9 + 7) << "an empty middle line counts";

    widgets::TImageList alte(16, 40);
    lista.SetImages(&alte);
    // Pictures 40 high, taller than a line, set the one-line row height instead: 40 + 3 + 7.
    EXPECT_EQ(lista.AltezzaRiga("uno"), 40 + 3 + 7);
}

TEST_F(ListaNote, AlternatingColoursAndTheSelectionBar)
{
    TAHListBox lista;
    lista.addItems({"a", "b", "c", "d"});
    lista.SetOddEvenColors(true);
    QImage i = Disegna(lista);
    // The samples are taken 60 pixels right of each row's centre, away from the short text, where
    // only the background shows.
    const auto Centro = [&](int riga) { return lista.visualItemRect(lista.item(riga)).center(); };
    // Row 0 counts as even, so rows 0 and 2 take EvenColor and row 1 takes OddColor.
    EXPECT_EQ(i.pixelColor(Centro(0).x() + 60, Centro(0).y()), ColoreQt(lista.EvenColor()));
    EXPECT_EQ(i.pixelColor(Centro(1).x() + 60, Centro(1).y()), ColoreQt(lista.OddColor()));
    EXPECT_EQ(i.pixelColor(Centro(2).x() + 60, Centro(2).y()), ColoreQt(lista.EvenColor()));

    lista.setCurrentRow(1);
    // The list loses focus before painting, so the selected row is drawn with the bar colour; the
    // default style puts highlight on the top edge and shadow on the bottom, and tbsRaised puts
    // shadow on top.
    lista.clearFocus();
    i = Disegna(lista);
    const QRect r = lista.visualItemRect(lista.item(1));
    EXPECT_EQ(i.pixelColor(r.center().x() + 60, r.center().y()), ColoreQt(lista.BarColor()));
    EXPECT_EQ(i.pixelColor(r.left() + 5, r.top()), ColoreQt(support::clBtnHighlight)) << "lowered looks raised";
    EXPECT_EQ(i.pixelColor(r.left() + 5, r.bottom()), ColoreQt(support::clBtnShadow));
    lista.SetBarStyle(TBarStyle::tbsRaised);
    i = Disegna(lista);
    EXPECT_EQ(i.pixelColor(r.left() + 5, r.top()), ColoreQt(support::clBtnShadow));
}

TEST_F(ListaNote, PicturesPerRowAndAListThatGoesAway)
{
    TAHListBox lista;
    lista.addItems({"con", "senza"});
    auto immagini = std::make_unique<widgets::TImageList>(16, 16);
    QPixmap verde(16, 16);
    verde.fill(Qt::green);
    immagini->Add(verde);
    lista.SetImages(immagini.get());
    std::vector<int> chieste;
    // The handler is asked per row; setting -1 leaves row 1 without a picture while row 0 takes
    // picture 0.
    lista.OnGetImageIndex = [&](TAHListBox*, int riga, int& indice) {
        chieste.push_back(riga);
        indice = riga == 0 ? 0 : -1;
    };
    QImage i = Disegna(lista);
    const QRect primo = lista.visualItemRect(lista.item(0));
    const QRect secondo = lista.visualItemRect(lista.item(1));
    // The picture starts 1 + 3 pixels in from the row's left, and 8 more reaches the middle of the
    // 16-pixel image.
    EXPECT_EQ(i.pixelColor(primo.left() + 1 + 3 + 8, primo.center().y()), QColor(Qt::green));
    EXPECT_NE(i.pixelColor(secondo.left() + 1 + 3 + 8, secondo.center().y()), QColor(Qt::green));
    EXPECT_FALSE(chieste.empty());

    // Destroying the image list clears the list's pointer to null, and painting afterwards draws
    // the rows without pictures.
    immagini.reset();
    EXPECT_EQ(lista.Images(), nullptr);
    Disegna(lista); // draws without pictures
}
