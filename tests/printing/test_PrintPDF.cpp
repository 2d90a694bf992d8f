// The PDF writer: byte layout of the objects and the cross-reference table, and
// the files checked by qpdf and poppler (page count and size, image encodings,
// a rendered page against the source picture).
#include "printing/PrintPDF.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <zlib.h>

using printing::TPrintPDF;
using testsupport::RunCommand;
using testsupport::ShellQuoted;
using testsupport::TempDir;

namespace {

rtl::TDateTime OraFissa()
{
    return rtl::ComposeDateTime(rtl::EncodeDate(2024, 3, 7), rtl::EncodeTime(9, 5, 4, 0));
}

// Four flat quadrants: red, green, blue, yellow (few colours, so the indexed
// palette is exact).
QImage Quadranti(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(220, 30, 30));
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(30, 200, 40));
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(30, 40, 210));
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(240, 220, 20));
    return img;
}

struct Ppm {
    int w = 0, h = 0;
    std::string px;
    QColor at(int x, int y) const
    {
        const auto* p = reinterpret_cast<const unsigned char*>(px.data()) + 3 * (y * w + x);
        return QColor(p[0], p[1], p[2]);
    }
};

Ppm LeggiPpm(const std::string& percorso)
{
    const std::string d = TempDir::read(percorso);
    Ppm r;
    int maxv = 0, letti = 0;
    std::sscanf(d.c_str(), "P6 %d %d %d%n", &r.w, &r.h, &maxv, &letti);
    r.px = d.substr(static_cast<std::size_t>(letti) + 1);
    return r;
}

// The byte offsets of the cross-reference section's in-use entries.
std::vector<long> VociXref(const std::string& pdf, int& dimensione)
{
    const auto xref = pdf.rfind("\r\nxref\r\n");
    EXPECT_NE(xref, std::string::npos);
    std::size_t pos = xref + 8;
    dimensione = std::atoi(pdf.c_str() + pos + 2);
    pos = pdf.find("\r\n", pos) + 2;
    std::vector<long> voci;
    for (int k = 0; k < dimensione; ++k) {
        const std::string voce = pdf.substr(pos, 20);
        EXPECT_EQ(voce.substr(18), "\r\n") << "entry " << k;
        if (k == 0) EXPECT_EQ(voce, "0000000000 65535 f\r\n");
        else voci.push_back(std::atol(voce.c_str()));
        pos += 20;
    }
    return voci;
}

} // namespace

// A blank one-page document is the writer's whole fixed layout: compared byte
// for byte with a reviewed sample, then checked by qpdf.
TEST(PrintPDF, PaginaVuotaByteEsatta)
{
    TempDir dir;
    TPrintPDF pdf;
    pdf.SetOrologio(OraFissa);
    pdf.SetCompress(false);
    pdf.SetFileName(dir.file("vuota.pdf"));
    pdf.BeginDoc();
    EXPECT_EQ(pdf.PageNumber(), 1);
    pdf.EndDoc();

    const std::string ottenuto = TempDir::read(dir.file("vuota.pdf"));
    EXPECT_EQ(ottenuto, TempDir::read(testsupport::CartellaFixture() + "printing/pagina_vuota.pdf"));
    int dimensione = 0;
    const auto voci = VociXref(ottenuto, dimensione);
    EXPECT_EQ(dimensione, 23);
    EXPECT_NE(ottenuto.find("/CreationDate (D:20240307090504)"), std::string::npos);
    const auto check = RunCommand("qpdf --check " + ShellQuoted(dir.file("vuota.pdf")));
    EXPECT_EQ(check.exitCode, 0) << check.output;
}

// Two pages with a picture each: the numbering of every object, offsets that
// point at the object lines, and what poppler sees.
TEST(PrintPDF, DuePagineConImmagini)
{
    TempDir dir;
    TPrintPDF pdf;
    pdf.SetOrologio(OraFissa);
    pdf.SetFileName(dir.file("due.pdf"));
    pdf.BeginDoc();
    pdf.DrawBitmap(52, 0, Quadranti(200, 100));
    pdf.NewPage();
    pdf.DrawJPEG(52, 0, Quadranti(120, 90));
    EXPECT_EQ(pdf.PageNumber(), 2);
    pdf.EndDoc();

    const std::string f = TempDir::read(dir.file("due.pdf"));
    int dimensione = 0;
    const auto voci = VociXref(f, dimensione);
    ASSERT_EQ(dimensione, 28);
    for (int k = 1; k < dimensione; ++k)
        EXPECT_EQ(f.compare(voci[k - 1], std::to_string(k).size() + 6, std::to_string(k) + " 0 obj"), 0)
            << "object " << k;
    const auto startxref = f.rfind("startxref\r\n");
    EXPECT_EQ(std::atol(f.c_str() + startxref + 11), static_cast<long>(f.rfind("\r\nxref\r\n") + 2));
    EXPECT_NE(f.find("20 0 obj\r\n<< /Type /Font\r\n/Subtype /Type1\r\n/Name /F14\r\n"
                     "/BaseFont /ZapfDingbats\r\n"), std::string::npos);
    EXPECT_NE(f.find("21 0 obj\r\n<< /Type /Pages\r\n/Kids [\r\n25 0 R\r\n26 0 R\r\n]\r\n/Count 2\r\n"),
              std::string::npos);
    EXPECT_NE(f.find("/XObject << \r\n/Im1 23 0 R\r\n/Im2 24 0 R\r\n>>"), std::string::npos);
    EXPECT_NE(f.find("25 0 obj\r\n<< /Type /Page\r\n/Parent 21 0 R\r\n/MediaBox [ 0 0 612 792]\r\n"
                     "/Contents 2 0 R\r\n/Resources 22 0 R\r\n"), std::string::npos);
    EXPECT_NE(f.find("27 0 obj\r\n<< /Type /Catalog\r\n/Pages 21 0 R\r\n/Outlines 6 0 R\r\n"),
              std::string::npos);
    EXPECT_NE(f.find("trailer\r\n<< /Size 28\r\n/Root 27 0 R\r\n/Info 1 0 R\r\n>>\r\n"), std::string::npos);
    EXPECT_EQ(f.substr(f.size() - 7), "%%EOF\r\n");

    // The first page's stream: a zlib stream at the default level (header 78 9C)
    // whose length object tells its size, holding the placing of Im1.
    const std::string testa = "2 0 obj\r\n<< /Length 3 0 R\r\n/Filter [/FlateDecode]\r\n >>\r\nstream\r\n";
    ASSERT_EQ(f.compare(voci[1], testa.size(), testa), 0);
    const std::size_t inizio = voci[1] + testa.size();
    const long lunghezza = std::atol(f.c_str() + voci[2] + 9);
    EXPECT_EQ(f.substr(inizio, 2), "\x78\x9C");
    EXPECT_EQ(f.substr(inizio + lunghezza, 11), "endstream\r\n");
    std::string pagina(200, '\0');
    uLongf n = pagina.size();
    ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(pagina.data()), &n,
                         reinterpret_cast<const Bytef*>(f.data() + inizio), static_cast<uLong>(lunghezza)),
              Z_OK);
    pagina.resize(n);
    EXPECT_EQ(pagina, "q\r\n127 0 0 69 52 723 cm\r\n/Im1 Do\r\nQ\r\n");

    const auto check = RunCommand("qpdf --check " + ShellQuoted(dir.file("due.pdf")));
    EXPECT_EQ(check.exitCode, 0) << check.output;
    const auto info = RunCommand("pdfinfo " + ShellQuoted(dir.file("due.pdf")));
    EXPECT_TRUE(std::regex_search(info.output, std::regex(R"(Pages:\s+2\n)"))) << info.output;
    EXPECT_TRUE(std::regex_search(info.output, std::regex(R"(Page size:\s+612 x 792 pts)"))) << info.output;
    const auto immagini = RunCommand("pdfimages -list " + ShellQuoted(dir.file("due.pdf")));
    EXPECT_TRUE(std::regex_search(immagini.output,
                                  std::regex(R"(\n\s+1\s+0 image\s+200\s+100\s+index\s+1\s+8\s+image)")))
        << immagini.output;
    EXPECT_TRUE(std::regex_search(immagini.output,
                                  std::regex(R"(\n\s+2\s+1 image\s+120\s+90\s+rgb\s+3\s+8\s+jpeg)")))
        << immagini.output;
}

// The image is placed by the screen scale (portrait or landscape factors) and y
// is counted from the top; Draw always takes the portrait factors.
TEST(PrintPDF, ScalaEPosizioneDelleImmagini)
{
    struct Caso {
        int larghezza, altezza;
        bool ritrattoForzato;
        const char* matrice;
    };
    const Caso casi[] = {
        // 130 x 80 px: 612/960 and 792/1142.4 in portrait
        {612, 792, false, "82 0 0 55 52 727 cm"},
        // 792/1248 and 612/768 in landscape
        {792, 612, false, "82 0 0 63 52 539 cm"},
        {792, 612, true, "107 0 0 42 52 560 cm"},
    };
    for (const auto& c : casi) {
        TempDir dir;
        TPrintPDF pdf;
        pdf.SetCompress(false);
        pdf.SetPageWidth(c.larghezza);
        pdf.SetPageHeight(c.altezza);
        pdf.SetFileName(dir.file("s.pdf"));
        pdf.BeginDoc();
        if (c.ritrattoForzato) pdf.Draw(52, 10, Quadranti(130, 80));
        else pdf.DrawBitmap(52, 10, Quadranti(130, 80));
        pdf.EndDoc();
        const std::string f = TempDir::read(dir.file("s.pdf"));
        EXPECT_NE(f.find(std::string("stream\r\nq\r\n") + c.matrice + "\r\n/Im1 Do\r\nQ\r\nendstream"),
                  std::string::npos)
            << c.matrice;
        EXPECT_NE(f.find("/MediaBox [ 0 0 " + std::to_string(c.larghezza) + " " +
                         std::to_string(c.altezza) + "]"),
                  std::string::npos);
        // Without compression neither the page nor the bitmap carries a filter.
        EXPECT_EQ(f.find("/Filter"), std::string::npos);
    }
}

// pdftoppm renders each picture where the scale puts it, with its colours
// (exactly for the indexed image, within JPEG's tolerance for the other).
TEST(PrintPDF, PaginaRenderizzataComeLImmagine)
{
    TempDir dir;
    const QImage sorgente = Quadranti(400, 300);
    for (const bool jpeg : {false, true}) {
        const std::string nome = dir.file(jpeg ? "j.pdf" : "b.pdf");
        TPrintPDF pdf;
        pdf.SetFileName(nome);
        pdf.BeginDoc();
        if (jpeg) pdf.DrawJPEG(52, 0, sorgente);
        else pdf.DrawBitmap(52, 0, sorgente);
        pdf.EndDoc();
        const auto r = RunCommand("pdftoppm -r 72 " + ShellQuoted(nome) + " " + ShellQuoted(dir.file(jpeg ? "j" : "b")));
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const Ppm pagina = LeggiPpm(dir.file(jpeg ? "j-1.ppm" : "b-1.ppm"));
        ASSERT_EQ(pagina.w, 612);
        ASSERT_EQ(pagina.h, 792);
        const int w = static_cast<int>(400 * 612 / 960.0);
        const int h = static_cast<int>(300 * 792 / (96 * 11.9));
        const int tolleranza = jpeg ? 12 : 2;
        for (int sy = 15; sy < 300; sy += 30) {
            for (int sx = 15; sx < 400; sx += 30) {
                if (std::abs(sx - 200) < 12 || std::abs(sy - 150) < 12) continue; // quadrant edges
                const QColor atteso = sorgente.pixelColor(sx, sy);
                const QColor visto = pagina.at(52 + sx * w / 400, sy * h / 300);
                EXPECT_NEAR(visto.red(), atteso.red(), tolleranza) << sx << "," << sy << " jpeg " << jpeg;
                EXPECT_NEAR(visto.green(), atteso.green(), tolleranza) << sx << "," << sy;
                EXPECT_NEAR(visto.blue(), atteso.blue(), tolleranza) << sx << "," << sy;
            }
        }
        EXPECT_EQ(pagina.at(20, 100), QColor(Qt::white));          // left of the picture
        EXPECT_EQ(pagina.at(300, h + 20), QColor(Qt::white));      // below it
    }
}

// Texts are Windows-1252 literal strings in which parentheses, backslashes and
// line breaks are escaped; poppler reads them back whole.
TEST(PrintPDF, TestiConCaratteriSpeciali)
{
    TempDir dir;
    TPrintPDF pdf;
    pdf.SetCompress(false);
    pdf.SetTITLE("Fattura (bozza) \\ <b>");
    pdf.SetFileName(dir.file("t.pdf"));
    pdf.BeginDoc();
    pdf.Font().Name = printing::TPDFFontName::poHelveticaBold;
    pdf.TextOut(72, 100, "Totale (IVA) \\ 10% città");
    pdf.MemoOut(72, 200, {"riga <uno>", "riga \"due\"\r\nfine"});
    pdf.DrawRectangle(50, 50, 100, 80);
    pdf.EndDoc();

    const std::string f = TempDir::read(dir.file("t.pdf"));
    EXPECT_NE(f.find("BT\r\n/F2 12 Tf\r\n72 692 Td\r\n(Totale \\(IVA\\) \\\\ 10% citt\xE0) Tj\r\nET\r\n"),
              std::string::npos);
    EXPECT_NE(f.find("(riga \"due\"\\015\\012fine) Tj\r\n0 -12.5 TD\r\nET"), std::string::npos);
    EXPECT_NE(f.find("50 742 m\r\n100 742 l\r\n1 w\r\nS\r\n100 742 m\r\n100 712 l\r\n"), std::string::npos);
    EXPECT_EQ(RunCommand("qpdf --check " + ShellQuoted(dir.file("t.pdf"))).exitCode, 0);
    const auto testo = RunCommand("pdftotext " + ShellQuoted(dir.file("t.pdf")) + " -");
    EXPECT_NE(testo.output.find("Totale (IVA) \\ 10% città"), std::string::npos) << testo.output;
    EXPECT_NE(testo.output.find("riga <uno>"), std::string::npos) << testo.output;
    const auto info = RunCommand("pdfinfo " + ShellQuoted(dir.file("t.pdf")));
    EXPECT_NE(info.output.find("Fattura (bozza) \\ <b>"), std::string::npos) << info.output;
}

// Refused input leaves the document usable; misuse and file errors are reported.
TEST(PrintPDF, ErroriChiari)
{
    TempDir dir;
    TPrintPDF pdf;
    EXPECT_THROW(pdf.DrawBitmap(0, 0, Quadranti(10, 10)), rtl::EInvalidOperation);
    EXPECT_THROW(pdf.EndDoc(), rtl::EInvalidOperation);

    pdf.SetFileName(dir.file("e.pdf"));
    pdf.BeginDoc();
    EXPECT_THROW(pdf.DrawBitmap(0, 0, QImage()), rtl::EConvertError);
    EXPECT_THROW(pdf.DrawJPEG(0, 0, QImage(0, 5, QImage::Format_RGB32)), rtl::EConvertError);
    EXPECT_THROW(pdf.TextOut(0, 0, "freccia \xE2\x86\x92"), rtl::EConvertError);
    pdf.DrawBitmap(0, 0, Quadranti(10, 10));
    pdf.EndDoc();
    EXPECT_EQ(RunCommand("qpdf --check " + ShellQuoted(dir.file("e.pdf"))).exitCode, 0);
    EXPECT_NE(TempDir::read(dir.file("e.pdf")).find("/Name /Im1\r\n"), std::string::npos);

    pdf.SetFileName(dir.file("manca/e.pdf"));
    pdf.BeginDoc();
    EXPECT_THROW(pdf.EndDoc(), rtl::EStreamError);
    EXPECT_THROW(pdf.NewPage(), rtl::EInvalidOperation);
}
