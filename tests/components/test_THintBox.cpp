// The notice box on screen: rendered to PNG and checked where it matters (the
// box, the shadow, bold text, alignment, the bottom cut), its properties, and
// its lines translated from a language file.
#include "components/THintBox.h"

#include "Support/ui/Aspetto.h"
#include "Support/ui/Traduzione.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace components;

namespace {

// Each test gets its own temporary directory, into which the rendered PNGs are written.
struct HintBox : ::testing::Test {
    testsupport::TempDir dir;
    void SetUp() override { testsupport::EnsureWidgetApp(); }

    QImage Disegna(THintBox& box, const char* nome)
    {
        QImage immagine(box.size(), QImage::Format_RGB32);
        // A white background lets the test tell the offset shadow apart from the untouched area,
        // e.g. (1, 118).
        immagine.fill(Qt::white);
        box.render(&immagine, QPoint(), QRegion(), QWidget::DrawChildren);
        // A failed save counts as a test failure but does not stop the check.
        EXPECT_TRUE(immagine.save(QString::fromStdString(dir.file(nome))));
        return immagine;
    }
    // Dark (text) pixels inside a rectangle.
    static int Scuri(const QImage& i, const QRect& r)
    {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(i.pixel(x, y)) < 100) ++n;
        return n;
    }
};

} // namespace

TEST_F(HintBox, BoxShadowAndMarkupAreDrawn)
{
    THintBox box;
    box.resize(300, 120);
    box.SetLines({"<b>MMMMM</b>", "MMMMM", "<RIGHT>MM</RIGHT>"});
    const QImage i = Disegna(box, "notice.png");

    // On a 300x120 box the shadow covers the bottom-right corner while the bottom-left stays
    // white, since the shadow is offset.
    EXPECT_EQ(i.pixelColor(298, 118), support::ColoreQt(support::clGray)) << "shadow at the bottom right";
    EXPECT_EQ(i.pixelColor(1, 118), QColor(Qt::white)) << "the shadow is offset";
    EXPECT_EQ(i.pixelColor(0, 0), QColor(Qt::black)) << "outline";
    EXPECT_EQ(i.pixelColor(150, 100), support::ColoreQt(support::clInfoBk));

    const int h = QFontMetrics(box.font()).height();
    // Text starts at (4, 4) and each line is one font height h tall, so line n lies at 4 + n·h.
    const int grassetto = Scuri(i, QRect(4, 4, 150, h));
    const int normale = Scuri(i, QRect(4, 4 + h, 150, h));
    EXPECT_GT(normale, 0);
    EXPECT_GT(grassetto, normale) << "the bold line is darker";
    // The third line is right-aligned, so the band from x 4 to 153 stays empty while the right
    // part holds ink.
    EXPECT_EQ(Scuri(i, QRect(4, 4 + 2 * h, 150, h)), 0) << "right-aligned text stays on the right";
    EXPECT_GT(Scuri(i, QRect(150, 4 + 2 * h, 145, h)), 0);
}

TEST_F(HintBox, LinesThatDoNotFitAreCutAtTheBottom)
{
    THintBox box;
    const int h = QFontMetrics(box.font()).height();
    // 4 + 2h + 4 + h/2: margins, two full lines and half a third.
    box.resize(200, 4 + 2 * h + 4 + h / 2); // room for two lines and half a third
    box.SetLines({"MMM", "MMM", "MMM", "MMM"});
    const QImage i = Disegna(box, "cut.png");
    EXPECT_GT(Scuri(i, QRect(4, 4 + h, 100, h)), 0);
    // The band of the third line, stopping 5 pixels short of the box's bottom, must hold no ink,
    // so the half-fitting line is left out rather than drawn in part.
    EXPECT_EQ(Scuri(i, QRect(4, 4 + 2 * h, 100, box.height() - 4 - 2 * h - 5)), 0);
}

TEST_F(HintBox, PropertiesFollowTheirRules)
{
    THintBox box;
    EXPECT_EQ(box.size(), QSize(200, 200));
    box.SetShadowSize(-1);
    // A negative shadow size is refused and the size stays at 4.
    EXPECT_EQ(box.ShadowSize(), 4);
    box.SetShadowSize(6);
    // The box grows by the change in shadow: 200 + (6 - 4) = 202.
    EXPECT_EQ(box.size(), QSize(202, 202));

    // Lines changed through the list show after Update; a new box parses on its first paint.
    box.SetLines({"a"});
    // Appending straight to the list takes effect only after Update re-reads the lines.
    box.Lines() << "<b>nuova</b>";
    box.Update();
    EXPECT_EQ(box.GetLines().size(), 2);

    box.SetHTMLFormatting(false);
    box.SetHintBox(false);
    const QImage i = Disegna(box, "plain.png");
    // With both the box and HTML formatting off, the corner pixel (201, 201) is not shadow grey.
    EXPECT_NE(i.pixelColor(201, 201), support::ColoreQt(support::clGray)) << "no shadow without the box";
}

TEST_F(HintBox, TranslatedLinesTrimOnlyTheLastPiece)
{
    QWidget finestra;
    finestra.setObjectName("FormErrore");
    auto* box = new THintBox(&finestra);
    box->setObjectName("HintAiuto");
    rtl::TStringList righe;
    // The § sign splits the translated text into lines; spaces are kept in every piece except the
    // last, which is trimmed: "  tre  " becomes "tre".
    righe.Add("FormErrore.HintAiuto.Lines= uno \u00A7 due \u00A7  tre  ");
    support::ApplicaTraduzione(&finestra, righe);
    EXPECT_EQ(box->GetLines(), QStringList({" uno ", " due ", "tre"}));

    rtl::TStringList dump;
    support::EstraiTestiComponenti(&finestra, dump);
    ASSERT_EQ(dump.Count(), 1);
    // Extraction joins the lines with § and puts another § after the last one, so the trimmed
    // "tre" is written back followed by a separator.
    EXPECT_EQ(dump[0], "FormErrore.HintAiuto.Lines= uno \u00A7 due \u00A7tre\u00A7");
}
