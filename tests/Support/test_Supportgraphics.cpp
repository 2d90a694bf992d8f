// Picture conversion: a bitmap becomes a PNG with the same pixels, the level is
// clamped to 0..9, and a bitmap that cannot be read leaves no PNG behind.
#include "Support/Supportgraphics.h"

#include "tests/helpers/TempDir.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>

using namespace support;
namespace fs = std::filesystem;

namespace {

// A 24-bit picture with a gradient, as a screenshot would be.
std::string Bitmap(const testsupport::TempDir& tmp)
{
    // The channels x*4 (up to 252), y*5 (up to 235) and (x*y)%256 all stay within 0 to 255. The
    // changing values give the compression level something to act on.
    QImage immagine(64, 48, QImage::Format_RGB888);
    for (int y = 0; y < immagine.height(); ++y)
        for (int x = 0; x < immagine.width(); ++x)
            immagine.setPixelColor(x, y, QColor(x * 4, y * 5, (x * y) % 256));
    const std::string bmp = tmp.file("ExcpScreen.bmp");
    // The save is checked with EXPECT, so a bitmap that could not be written is reported here and
    // not as a later conversion failure.
    EXPECT_TRUE(immagine.save(QString::fromStdString(bmp), "BMP"));
    return bmp;
}

} // namespace

TEST(Supportgraphics, PngKeepsThePixels)
{
    testsupport::TempDir tmp;
    const std::string bmp = Bitmap(tmp);
    ASSERT_TRUE(ConvertiBmpInPng(bmp, tmp.file("ExcpScreen.png")));
    const QImage prima(QString::fromStdString(bmp));
    const QImage dopo(QString::fromStdString(tmp.file("ExcpScreen.png")), "PNG");
    ASSERT_FALSE(dopo.isNull());
    // Both pictures are converted to RGB32 first, so a different in-memory format after loading
    // does not count as a difference. Only the pixels are compared.
    EXPECT_EQ(prima.convertToFormat(QImage::Format_RGB32), dopo.convertToFormat(QImage::Format_RGB32));
}

TEST(Supportgraphics, LevelsAreClamped)
{
    testsupport::TempDir tmp;
    const std::string bmp = Bitmap(tmp);
    // Levels above 9 must give files byte for byte equal to level 9, and -1 one equal to level 0.
    for (int livello : {9, 10, 100, 0, -1})
        ASSERT_TRUE(ConvertiBmpInPngLivello(bmp, tmp.file(std::to_string(livello) + ".png"), livello));
    const std::string nove = testsupport::TempDir::read(tmp.file("9.png"));
    EXPECT_EQ(testsupport::TempDir::read(tmp.file("10.png")), nove);
    EXPECT_EQ(testsupport::TempDir::read(tmp.file("100.png")), nove);
    EXPECT_EQ(testsupport::TempDir::read(tmp.file("-1.png")), testsupport::TempDir::read(tmp.file("0.png")));
    // Level 0 compresses least, so its file is larger than level 9's.
    EXPECT_GT(fs::file_size(tmp.file("0.png")), fs::file_size(tmp.file("9.png")));
}

TEST(Supportgraphics, UnreadableBitmapGivesNoPng)
{
    testsupport::TempDir tmp;
    // Neither a missing source nor a file that starts with "BM" but holds no bitmap may leave an
    // output file behind.
    EXPECT_FALSE(ConvertiBmpInPng(tmp.file("manca.bmp"), tmp.file("out.png")));
    EXPECT_FALSE(fs::exists(tmp.file("out.png")));
    tmp.write("rotto.bmp", "BM non è una bitmap");
    EXPECT_FALSE(ConvertiBmpInPng(tmp.file("rotto.bmp"), tmp.file("out.png")));
    EXPECT_FALSE(fs::exists(tmp.file("out.png")));
    const std::string bmp = Bitmap(tmp);
    // A valid bitmap still fails when the output folder does not exist.
    EXPECT_FALSE(ConvertiBmpInPng(bmp, tmp.file("manca/out.png"))) << "a folder that does not exist";
}
