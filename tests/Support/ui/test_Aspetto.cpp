// Button pictures through the picture cache, run-time menus, and the themed
// menu drawn to a PNG with its colours checked where they matter.
#include "Support/ui/Aspetto.h"

#include "Support/ui/StileMenu.h"
#include "platform/widgets/Controls.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace support;

namespace {

// Each test gets a fresh picture folder inside its own temporary folder. TearDown frees the cache
// and clears the folder setting, so no cached picture or folder carries over to the next test.
struct Aspetto : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override
    {
        testsupport::EnsureWidgetApp();
        ImpostaCartellaImmagini(dir.path() + "pics");
        std::filesystem::create_directories(dir.file("pics"));
    }
    void TearDown() override
    {
        LiberaCacheImmagini();
        ImpostaCartellaImmagini("");
    }
    // Writes a solid picture 16 pixels high with the given width. QImage::save picks the format
    // from the file's extension, so ".bmp" and ".png" names give different formats.
    void Immagine(const std::string& nome, int larghezza, QColor colore)
    {
        QImage i(larghezza, 16, QImage::Format_RGB32);
        i.fill(colore);
        ASSERT_TRUE(i.save(QString::fromStdString(dir.file("pics/" + nome))));
    }
    // Returns the object names of the menu's actions in order, for comparing whole menus.
    static QStringList Nomi(const QMenu& m)
    {
        QStringList n;
        for (const QAction* a : m.actions()) n << a->objectName();
        return n;
    }
};

} // namespace

TEST_F(Aspetto, PicturesAreSharedUntilTheCacheIsFreed)
{
    Immagine("BtnConferma.png", 16, Qt::green);
    // Repeated requests return the same pixmap pointer. The flag selects another picture: with
    // false the bitmap is looked for, and none exists here.
    const QPixmap* prima = ImmagineDaCache("BtnConferma", true);
    ASSERT_NE(prima, nullptr);
    EXPECT_EQ(ImmagineDaCache("BtnConferma", true), prima);
    EXPECT_EQ(ImmagineDaCache("BtnConferma", false), nullptr) << "the bitmap is another picture";

    // Overwriting the file changes nothing while the cache holds the picture, so green is still
    // returned. Only after LiberaCacheImmagini is the red one read from disk.
    Immagine("BtnConferma.png", 16, Qt::red);
    EXPECT_EQ(ImmagineDaCache("BtnConferma", true)->toImage().pixelColor(0, 0), QColor(Qt::green));
    LiberaCacheImmagini();
    EXPECT_EQ(ImmagineDaCache("BtnConferma", true)->toImage().pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(Aspetto, AMissingPictureIsLookedForOnceAndAnotherFolderHasItsOwn)
{
    Immagine("Lente.png", 16, Qt::green);
    // The lookup ignores case, so "LENTE" finds Lente.png.
    ASSERT_NE(ImmagineDaCache("LENTE", true), nullptr) << "found under the folder's spelling";
    ASSERT_NE(ImmagineDaCache("Lente", true), nullptr);

    // A failed lookup is cached as missing, so a picture added later stays unseen until the cache
    // is freed.
    EXPECT_EQ(ImmagineDaCache("Lente_Over", true), nullptr);
    Immagine("Lente_Over.png", 16, Qt::green);
    EXPECT_EQ(ImmagineDaCache("Lente_Over", true), nullptr) << "a missing picture is remembered";
    LiberaCacheImmagini();
    EXPECT_NE(ImmagineDaCache("Lente_Over", true), nullptr);

    std::filesystem::create_directories(dir.file("altre"));
    // After the folder changes, "Lente" is read from the new folder (red) rather than served from
    // the entry cached for the old one (green). The file name relative to "pics" lands in "altre".
    ImpostaCartellaImmagini(dir.path() + "altre");
    Immagine("../altre/Lente.png", 16, Qt::red);
    ASSERT_NE(ImmagineDaCache("Lente", true), nullptr);
    EXPECT_EQ(ImmagineDaCache("Lente", true)->toImage().pixelColor(0, 0), QColor(Qt::red));
}

TEST_F(Aspetto, ButtonPicturesByClass)
{
    // The 32×16 bitmap holds two 16-pixel glyphs, so asking for 2 gives a 16×16 icon.
    Immagine("Salva.bmp", 32, Qt::blue); // two glyphs side by side
    Immagine("Png.png", 16, Qt::green);
    widgets::TBitBtn bitmap;
    ImpostaImmaginePulsante(&bitmap, "Salva", 2);
    ASSERT_FALSE(bitmap.icon().isNull());
    EXPECT_EQ(bitmap.iconSize(), QSize(16, 16));

    // The square glyphs of a picture count themselves: one tick, one whole lens.
    ImpostaImmaginePulsante(&bitmap, "Salva", 1);
    EXPECT_EQ(bitmap.iconSize(), QSize(16, 16));
    Immagine("Lente.bmp", 16, Qt::blue);
    ImpostaImmaginePulsante(&bitmap, "Lente", 2);
    EXPECT_EQ(bitmap.iconSize(), QSize(16, 16));

    ImpostaImmaginePulsante(&bitmap, "Mancante", 1);
    EXPECT_TRUE(bitmap.icon().isNull()) << "a missing bitmap leaves no glyph";

    widgets::TPNGButton png;
    ImpostaImmaginePulsante(&png, "Png", 1);
    EXPECT_FALSE(png.icon().isNull());
    ImpostaImmaginePulsante(&png, "Mancante", 1);
    EXPECT_FALSE(png.icon().isNull()) << "missing pictures leave the button as it was";

    widgets::TFlatComboBox altro;
    ImpostaImmaginePulsante(&altro, "Salva", 1); // not a button: nothing happens
}

TEST_F(Aspetto, MenusAreBuiltTrimmedAndCopied)
{
    QWidget finestra;
    QMenu menu;
    menu.setObjectName("MnuFile");
    // The fifth argument becomes the item's Tag and the sixth is its position: -1 appends, and 0
    // puts "Prima" at the top.
    for (int i = 0; i < 5; ++i) CreaVoceMenu(&finestra, &menu, "V" + std::to_string(i), "Voce", nullptr, i + 1, -1);
    CreaVoceMenu(&finestra, &menu, "Prima", "Prima", nullptr, 0, 0);
    EXPECT_EQ(Nomi(menu).first(), "Prima");
    // EliminaVociMenu keeps only the given number of items: those at the top with false, those at
    // the bottom with true. Here 6 items shrink to "Prima" and "V0", and 5 items shrink to "V3"
    // and "V4".
    EliminaVociMenu(&menu, 2, false);
    EXPECT_EQ(Nomi(menu), QStringList({"Prima", "V0"}));

    QMenu ultime;
    for (int i = 0; i < 5; ++i) CreaVoceMenu(&finestra, &ultime, "V" + std::to_string(i), "Voce", nullptr, 0, -1);
    EliminaVociMenu(&ultime, 2, true);
    EXPECT_EQ(Nomi(ultime), QStringList({"V3", "V4"}));
    // SvuotaMenu removes every action.
    SvuotaMenu(&ultime);
    EXPECT_TRUE(ultime.actions().isEmpty());

    QMenu sorgente;
    int cliccato = 0;
    for (int i = 0; i < 3; ++i)
        CreaVoceMenu(&finestra, &sorgente, "", "Ditta " + std::to_string(i), [&](widgets::TMenuItem* v) { cliccato = v->Tag(); },
                     i, -1);
    QMenu destinazione;
    destinazione.setObjectName("MnuDitte");
    // CopiaMenu names each copy after the destination menu plus its index and adds the offset to
    // the tag. Source item 2 with tag 2 becomes MnuDitte2 with tag 102, and it keeps the source's
    // handler.
    CopiaMenu(&finestra, &destinazione, &sorgente, 100);
    EXPECT_EQ(Nomi(destinazione), QStringList({"MnuDitte0", "MnuDitte1", "MnuDitte2"}));
    destinazione.actions()[2]->trigger();
    EXPECT_EQ(cliccato, 102);
}

TEST_F(Aspetto, ThemedMenuItemsAreDrawnInTheColour)
{
    const TColor tema = RGBColore(40, 120, 200);
    auto stile = std::make_unique<TStileMenu>(tema);
    QMenu menu;
    // The texts choose what the style draws, as the checks below confirm: ">" gives a section
    // header and "-" gives a bar.
    menu.setStyle(stile.get());
    menu.addAction("&Apri");
    menu.addAction(">Sezione");
    menu.addAction("-");
    menu.addAction("Chiudi")->setEnabled(false);
    menu.adjustSize();
    // The first item is made active so that it is drawn selected.
    menu.setActiveAction(menu.actions()[0]);
    QImage immagine(menu.size(), QImage::Format_RGB32);
    menu.render(&immagine);
    ASSERT_TRUE(immagine.save(QString::fromStdString(dir.file("menu.png"))));

    // Reads the rendered pixel at an offset from the top-left corner of an item's rectangle.
    const auto Colore = [&](QAction* a, int dx, int dy) {
        const QRect r = menu.actionGeometry(a);
        return immagine.pixelColor(r.left() + dx, r.top() + dy);
    };
    const QList<QAction*> voci = menu.actions();
    // Selected item: darker fill inside the frame; the margin shows the button face.
    EXPECT_EQ(Colore(voci[0], 0, 0), ColoreQt(clBtnFace));
    // The selected item is darkened by 40 inside a frame darkened by 60. At offset (0,0) the
    // margin is read, at (1,1) the frame and at (2,3) the fill.
    EXPECT_EQ(Colore(voci[0], 2, 3), ColoreQt(ScurisciColore(tema, 40)));
    EXPECT_EQ(Colore(voci[0], 1, 1), ColoreQt(ScurisciColore(tema, 60))) << "the dark frame";
    // Section header on the button face; the bar is the colour inside a darker edge.
    EXPECT_EQ(Colore(voci[1], 2, 2), ColoreQt(clBtnFace));
    const QRect barra = menu.actionGeometry(voci[2]);
    EXPECT_EQ(immagine.pixelColor(barra.left() + 4, barra.top() + 4), ColoreQt(ScurisciColore(tema, 60)));
    EXPECT_EQ(immagine.pixelColor(barra.center()), ColoreQt(tema));
    // An unselected item is filled with the colour itself.
    EXPECT_EQ(Colore(voci[3], 2, 3), ColoreQt(tema));

    // Menu bar items have no margin: the frame's top line is the item's first row.
    QMenuBar menuBar;
    menuBar.setStyle(stile.get());
    QAction* file = menuBar.addAction("File");
    menuBar.adjustSize();
    QImage b(menuBar.size(), QImage::Format_RGB32);
    menuBar.render(&b);
    const QRect r = menuBar.actionGeometry(file);
    // On the bar the frame line is the item's row 0 and the plain colour starts by row 2.
    EXPECT_EQ(b.pixelColor(r.left() + 3, r.top()), ColoreQt(ScurisciColore(tema, 60)));
    EXPECT_EQ(b.pixelColor(r.left() + 3, r.top() + 2), ColoreQt(tema));
}

TEST_F(Aspetto, ColoursConvertBothWays)
{
    struct Caso { TColor colore; QColor qt; };
    const Caso casi[] = {
        {RGBColore(200, 100, 0), QColor(200, 100, 0)}, // 0x00BBGGRR: red in the low byte
        {clRed, QColor(255, 0, 0)},
        {clInfoBk, QColor(255, 255, 225)},              // system colours by their classic value
        {clBtnFace, QColor(212, 208, 200)},
        {TColor(0x01FFFFFF), QColor(255, 255, 255)},    // the high byte is no colour
    };
    for (const Caso& c : casi) {
        EXPECT_EQ(ColoreQt(c.colore), c.qt) << c.colore;
        // Converting back is compared with ColoreInRGB of the original. So system colours return
        // as their RGB values (clBtnFace as 212,208,200), and 0x01FFFFFF returns as white with the
        // high byte gone.
        EXPECT_EQ(ColoreDaQt(c.qt), ColoreInRGB(c.colore)) << c.colore;
    }

    widgets::TPanel pannello;
    // The panel's Window colour is the given colour, while Light and Dark match each channel moved
    // up or down by 120 and clipped to 0..255. For 200,100,0 that gives 255,220,120 and 80,0,0.
    ImpostaColorePannello(&pannello, RGBColore(200, 100, 0));
    EXPECT_EQ(pannello.palette().color(QPalette::Window), QColor(200, 100, 0));
    EXPECT_EQ(pannello.palette().color(QPalette::Light), QColor(255, 220, 120));
    EXPECT_EQ(pannello.palette().color(QPalette::Dark), QColor(80, 0, 0));
}
