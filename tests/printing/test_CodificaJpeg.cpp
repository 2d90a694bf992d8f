// The JPEG encoder: each option shows in the file's own markers (frame kind,
// components, quantisation by quality), and every file decodes back to the
// picture within JPEG's tolerance.
#include "printing/CodificaJpeg.h"

#include "platform/rtl/Exceptions.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using printing::CodificaJpeg;
using printing::MetodoDct;
using printing::OpzioniJpeg;

namespace {

// Fields keep these starting values when a marker is never met, so a missing frame or quantisation
// segment fails the comparison.
struct Marcatori {
    int frame = -1;        // 0xC0 baseline, 0xC2 progressive
    int componenti = 0;
    int primoQuanto = -1;  // first entry of the first quantisation table
    int larghezza = 0, altezza = 0;
};

// Walks the segments from SOI up to the first scan.
Marcatori Leggi(const std::string& jpeg)
{
    Marcatori m;
    const auto* b = reinterpret_cast<const unsigned char*>(jpeg.data());
    EXPECT_TRUE(jpeg.size() > 4 && b[0] == 0xFF && b[1] == 0xD8);
    // A segment is 0xFF, a type byte and a big-endian length that counts its own two bytes but not
    // the marker, so the next one starts at p + 2 + length. The walk stops at a byte other than
    // 0xFF or when fewer than four bytes remain.
    for (std::size_t p = 2; p + 4 <= jpeg.size() && b[p] == 0xFF;) {
        const int tipo = b[p + 1];
        const std::size_t lunghezza = (b[p + 2] << 8) | b[p + 3];
        const unsigned char* d = b + p + 4;
        // In the quantisation payload d[0] holds the precision and table number and d[1] the first
        // entry; only the first table is recorded.
        if (tipo == 0xDB && m.primoQuanto < 0) m.primoQuanto = d[1];
        // In the frame payload d[0] is the sample precision, then the height and width as 16-bit
        // values, then the component count.
        if (tipo == 0xC0 || tipo == 0xC2) {
            m.frame = tipo;
            m.altezza = (d[1] << 8) | d[2];
            m.larghezza = (d[3] << 8) | d[4];
            m.componenti = d[5];
        }
        // The scan is followed by entropy-coded data with no length, so the walk ends here.
        if (tipo == 0xDA) break;
        p += 2 + lunghezza;
    }
    return m;
}

QImage Sfumatura()
{
    // 64 by 48 is a multiple of the 8 and 16 pixel blocks. Red runs 0 to 252 and green 0 to 235,
    // with blue fixed at 128.
    QImage img(64, 48, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) img.setPixelColor(x, y, QColor(x * 4, y * 5, 128));
    return img;
}

} // namespace

TEST(CodificaJpeg, OpzioniNelFile)
{
    struct Caso {
        OpzioniJpeg opzioni;
        int frame, componenti, primoQuanto;
    };
    // Default options must match quality 75 baseline colour. Quality 50 keeps the standard entry
    // 16, and 100 brings it down to 1.
    const Caso casi[] = {
        {{}, 0xC0, 3, 8}, // quality 75 halves the standard table's 16
        {{50, false, false, MetodoDct::Intero}, 0xC0, 3, 16},
        {{100, false, false, MetodoDct::Intero}, 0xC0, 3, 1},
        {{75, true, false, MetodoDct::Intero}, 0xC2, 3, 8},
        {{75, false, true, MetodoDct::Intero}, 0xC0, 1, 8},
        {{75, true, true, MetodoDct::InteroVeloce}, 0xC2, 1, 8},
        {{75, false, false, MetodoDct::VirgolaMobile}, 0xC0, 3, 8},
    };
    const QImage sorgente = Sfumatura();
    const QImage grigia = sorgente.convertToFormat(QImage::Format_Grayscale8);
    for (const auto& c : casi) {
        const std::string jpeg = CodificaJpeg(sorgente, c.opzioni);
        const Marcatori m = Leggi(jpeg);
        const std::string nome = "q" + std::to_string(c.opzioni.Qualita) + (c.opzioni.Progressivo ? " prog" : "") +
                                 (c.opzioni.ScalaDiGrigi ? " grigi" : "");
        EXPECT_EQ(m.frame, c.frame) << nome;
        EXPECT_EQ(m.componenti, c.componenti) << nome;
        EXPECT_EQ(m.primoQuanto, c.primoQuanto) << nome;
        EXPECT_EQ(m.larghezza, 64);
        EXPECT_EQ(m.altezza, 48);

        QImage letta;
        ASSERT_TRUE(letta.loadFromData(reinterpret_cast<const uchar*>(jpeg.data()), static_cast<int>(jpeg.size()),
                                       "JPG"))
            << nome;
        ASSERT_EQ(letta.size(), sorgente.size());
        // Colour may drift by up to 12 through quantisation and chroma loss. A grey file is
        // compared with Qt's own grey conversion, and equal red and blue show one decoded channel.
        for (const QPoint p : {QPoint(5, 5), QPoint(40, 10), QPoint(60, 44), QPoint(20, 30)}) {
            const QColor a = sorgente.pixelColor(p), v = letta.pixelColor(p);
            if (c.opzioni.ScalaDiGrigi) {
                EXPECT_NEAR(v.red(), grigia.pixelColor(p).red(), 8) << nome;
                EXPECT_EQ(v.red(), v.blue()) << nome;
            } else {
                EXPECT_NEAR(v.red(), a.red(), 12) << nome;
                EXPECT_NEAR(v.green(), a.green(), 12) << nome;
                EXPECT_NEAR(v.blue(), a.blue(), 12) << nome;
            }
        }
    }
}

TEST(CodificaJpeg, Rifiuti)
{
    EXPECT_THROW(CodificaJpeg(QImage()), rtl::EConvertError);
    EXPECT_THROW(CodificaJpeg(QImage(0, 10, QImage::Format_RGB32)), rtl::EConvertError);
    for (const int qualita : {0, 101, -5})
        EXPECT_THROW(CodificaJpeg(Sfumatura(), {qualita, false, false, MetodoDct::Intero}), rtl::EConvertError);
    // A picture too large for the format fails inside libjpeg and comes back as an error.
    EXPECT_THROW(CodificaJpeg(QImage(70000, 1, QImage::Format_RGB32)), rtl::EConvertError);
}
