// The page-image export: file names per page, pictures of the page's size read
// back by Qt, the PDF checked by qpdf and poppler (sheet, proportions, one
// image a page), EMF and WMF records walked by a reader written from the
// formats' public descriptions and identified by file(1), and the failure
// path with and without the message.
#include "printing/ExportRP.h"

#include "Support/ScriptedDialogs.h"
#include "platform/report/TrpReport.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/QtApp.h"
#include "tests/helpers/TempDir.h"

#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <sys/stat.h>

using printing::TExportRP;
using testsupport::RunCommand;
using testsupport::ShellQuoted;
using testsupport::TempDir;

namespace {

// One prepared page per layout page, each with a title text and a grey box.
report::TrpReport ReportDiPagine(const std::vector<std::pair<double, double>>& misure)
{
    // Layout is cleared first so the report has only the pages in misure. Each page is landscape
    // when it is wider than tall. PrepareReport builds the prepared pages that the exports read.
    report::TrpReport r;
    r.Layout().Clear();
    for (std::size_t i = 0; i < misure.size(); ++i) {
        report::TrpLayoutPage pagina;
        pagina.Width = misure[i].first;
        pagina.Height = misure[i].second;
        pagina.Orientation =
            pagina.Width > pagina.Height ? report::TrpOrientation::Landscape : report::TrpOrientation::Portrait;
        report::TrpBand banda;
        banda.Type = report::TrpBandType::btReportTitle;
        banda.Height = 200;
        report::TrpView testo;
        testo.Name = "Titolo";
        testo.Width = 300;
        testo.Height = 40;
        testo.SetText("Pagina di prova " + std::to_string(i + 1));
        report::TrpView riquadro;
        riquadro.Kind = report::TrpViewKind::Shape;
        riquadro.Name = "Riquadro";
        riquadro.Top = 60;
        riquadro.Width = 200;
        riquadro.Height = 100;
        riquadro.FillColor = 0x808080;
        banda.Views = {testo, riquadro};
        pagina.Bands.push_back(banda);
        r.Layout().Pages.push_back(pagina);
    }
    r.PrepareReport();
    return r;
}

// Little-endian reads from a byte string. The top byte is cast to uint32 before its shift by 24,
// so it is never shifted as a signed int.
std::uint32_t U32(const std::string& d, std::size_t o)
{
    return static_cast<unsigned char>(d[o]) | static_cast<unsigned char>(d[o + 1]) << 8 |
           static_cast<unsigned char>(d[o + 2]) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(d[o + 3])) << 24;
}
std::uint16_t U16(const std::string& d, std::size_t o)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(d[o]) | static_cast<unsigned char>(d[o + 1]) << 8);
}

// EMF: a header record first with the signature and the file's size and record
// count, records that tile the file exactly, an EOF record last; the picture's
// size from the stretch record.
void VerificaEmf(const std::string& d, int w, int h)
{
    // The header fields read below lie within these first bytes.
    ASSERT_GE(d.size(), 108u);
    // The first record is the header, type 1. Offset 48 holds the file size and offset 52 the
    // record count.
    EXPECT_EQ(U32(d, 0), 1u);
    EXPECT_EQ(U32(d, 40), 0x464D4520u);
    EXPECT_EQ(U32(d, 48), d.size());
    std::size_t o = 0;
    std::uint32_t record = 0, ultimo = 0;
    bool stretch = false;
    // Each record starts with its type and its size in bytes. The ASSERTs stop the walk on a size
    // under 8, a size not a multiple of 4, or a size past the end, so a size of 0 cannot loop
    // forever.
    while (o < d.size()) {
        const std::uint32_t tipo = U32(d, o), dimensione = U32(d, o + 4);
        ASSERT_GE(dimensione, 8u);
        ASSERT_EQ(dimensione % 4, 0u);
        ASSERT_LE(o + dimensione, d.size());
        if (tipo == 81) {
            stretch = true;
            // The stretch record's destination width and height, and the width in the bitmap
            // header that follows at offset 80.
            EXPECT_EQ(static_cast<int>(U32(d, o + 72)), w);
            EXPECT_EQ(static_cast<int>(U32(d, o + 76)), h);
            EXPECT_EQ(static_cast<int>(U32(d, o + 80 + 4)), w); // BITMAPINFOHEADER width
        }
        ultimo = tipo;
        ++record;
        o += dimensione;
    }
    // The records end exactly at the file's end, their number matches the header's count, and the
    // last is the EOF record, type 14.
    EXPECT_EQ(o, d.size());
    EXPECT_EQ(U32(d, 52), record);
    EXPECT_EQ(ultimo, 14u);
    EXPECT_TRUE(stretch);
}

// WMF: the placeable header with its checksum, the memory header with the
// size in words, records (sizes in words) that tile the rest, META_EOF last.
void VerificaWmf(const std::string& d, int w, int h)
{
    ASSERT_GE(d.size(), 40u);
    // The placeable header's first four bytes.
    EXPECT_EQ(U32(d, 0), 0x9AC6CDD7u);
    std::uint16_t somma = 0;
    // The checksum is the XOR of the first ten 16-bit words, and it is stored in the eleventh, at
    // offset 20.
    for (int i = 0; i < 20; i += 2) somma ^= U16(d, i);
    EXPECT_EQ(U16(d, 20), somma);
    // Words 10 and 12 of the placeable header hold the picture's width and height.
    EXPECT_EQ(U16(d, 10), w);
    EXPECT_EQ(U16(d, 12), h);
    // The memory header follows the 22-byte placeable header. Its size field must be 9 words, the
    // file size at +6 counts words, and the records begin 18 bytes in.
    const std::size_t inizio = 22;
    EXPECT_EQ(U16(d, inizio + 2), 9);
    EXPECT_EQ(U32(d, inizio + 6) * 2, d.size() - inizio);
    std::size_t o = inizio + 18;
    std::uint32_t massimo = 0;
    std::uint16_t ultima = 0xFFFF;
    bool stretch = false;
    while (o < d.size()) {
        // A record's size is in 16-bit words and includes its 6-byte prefix, so 3 is the least.
        // The function number is at +4.
        const std::uint32_t parole = U32(d, o);
        ASSERT_GE(parole, 3u);
        ASSERT_LE(o + parole * 2, d.size());
        ultima = U16(d, o + 4);
        if (ultima == 0x0F43) {
            stretch = true;
            // In this record the destination height comes before the width.
            EXPECT_EQ(U16(d, o + 20), h); // destination height
            EXPECT_EQ(U16(d, o + 22), w); // destination width
        }
        massimo = std::max(massimo, parole);
        o += parole * 2;
    }
    EXPECT_EQ(o, d.size());
    EXPECT_EQ(ultima, 0x0000);
    // The memory header's largest-record field, at +12, must equal the largest size seen in the
    // walk.
    EXPECT_EQ(U32(d, inizio + 12), massimo);
    EXPECT_TRUE(stretch);
}

// Writes each progress call into registro as text: Avvia gives its text and maximum, Testo gives
// its text, and Passo gives "+".
struct Avanzamento : printing::IAvanzamentoEsportazione {
    std::vector<std::string>* registro;
    explicit Avanzamento(std::vector<std::string>* r) : registro(r) {}
    void Avvia(const std::string& d, int massimo) override { registro->push_back(d + " " + std::to_string(massimo)); }
    void Testo(const std::string& t) override { registro->push_back(t); }
    void Passo() override { registro->push_back("+"); }
};

class ExportRPTest : public ::testing::Test {
protected:
    void SetUp() override { testsupport::EnsureWidgetApp(); }
    TempDir dir;
    support::ScriptedDialogs dialoghi;
};

TEST_F(ExportRPTest, PictureFilesPerPageHaveThePageSizeAndNumberedNames)
{
    // Three pages, the third landscape.
    report::TrpReport r = ReportDiPagine({{794, 1123}, {794, 1123}, {1123, 794}});
    TExportRP rp;
    rp.Report = &r;
    std::vector<std::string> registro;
    // The progress factory is static and outlives rp, so the end of the test puts it back to
    // nullptr.
    TExportRP::ImpostaFabbricaAvanzamento([&] { return std::make_unique<Avanzamento>(&registro); });

    ASSERT_TRUE(rp.ExportRPBMP(dir.file("Lista"), false));
    ASSERT_TRUE(rp.ExportRPJPG(dir.file("Lista"), false));
    for (int i = 1; i <= 3; ++i) {
        for (const char* est : {".bmp", ".jpg"}) {
            const std::string nome = TExportRP::NomePagina(dir.file("Lista"), i, est);
            QImageReader lettore(QString::fromStdString(nome));
            const QImage img = lettore.read();
            ASSERT_FALSE(img.isNull()) << nome;
            EXPECT_EQ(img.size(), i == 3 ? QSize(1123, 794) : QSize(794, 1123)) << nome;
        }
    }
    // The BMP pages are 8 bits a pixel.
    EXPECT_EQ(QImage(QString::fromStdString(dir.file("Lista00001.bmp"))).depth(), 8);
    // rfind with position 0 checks that file's answer starts with "JPEG image data".
    EXPECT_EQ(RunCommand("file -b " + ShellQuoted(dir.file("Lista00002.jpg"))).output.rfind("JPEG image data", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.file("Lista00004.bmp")));
    EXPECT_EQ(TExportRP::NomePagina("/o/Fattura", 3, ".BMP"), "/o/Fattura00003.BMP");
    // Page numbers are padded to five digits; a longer number is written whole. The extension is
    // kept as given.
    EXPECT_EQ(TExportRP::NomePagina("F", 123456, ".BMP"), "F123456.BMP");

    const std::vector<std::string> atteso = {"Esportazione in corso... 2", "Pagina... 1 di 3", "+",
                                             "Pagina... 2 di 3", "+", "Pagina... 3 di 3", "+"};
    // Only the first seven entries: one start entry, then a text and a step for each page.
    EXPECT_EQ(std::vector<std::string>(registro.begin(), registro.begin() + 7), atteso);
    registro.clear();
    // Silent turns off the progress calls altogether.
    rp.Silent = true;
    ASSERT_TRUE(rp.ExportRPBMP(dir.file("Zitto"), false));
    EXPECT_TRUE(registro.empty());
    TExportRP::ImpostaFabbricaAvanzamento(nullptr);
}

// The sheets and the placed pictures, from qpdf's uncompressed copy.
struct Collocazione {
    double w, h, x, y;
};
// qpdf's --qdf copy with object streams off leaves the page content readable. The regex takes each
// "w 0 0 h x y cm" matrix with whole numbers, which is how each image is scaled and placed; y may
// be negative.
std::vector<Collocazione> Collocazioni(const TempDir& dir, const std::string& pdf)
{
    const std::string qdf = dir.file("qdf.pdf");
    RunCommand("qpdf --qdf --object-streams=disable " + ShellQuoted(pdf) + " " + ShellQuoted(qdf));
    const std::string testo = TempDir::read(qdf);
    std::vector<Collocazione> r;
    const std::regex cm(R"((\d+) 0 0 (\d+) (\d+) (-?\d+) cm)");
    for (auto it = std::sregex_iterator(testo.begin(), testo.end(), cm); it != std::sregex_iterator(); ++it)
        r.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4])});
    return r;
}

TEST_F(ExportRPTest, PdfOfPageImagesIsOnSheetsOfThePagesOwnSize)
{
    // The test needs qpdf; pdfinfo and pdfimages are used too.
    if (RunCommand("command -v qpdf").exitCode != 0) GTEST_SKIP() << "qpdf is not installed";
    // An A4 report fills A4 sheets, whichever compression; a landscape page
    // after a portrait first page keeps its proportions on the A4 sheet.
    for (const bool alta : {true, false}) {
        report::TrpReport r = ReportDiPagine({{794, 1123}, {1123, 794}});
        TExportRP rp;
        rp.Report = &r;
        const std::string base = dir.file(alta ? "Alta" : "Bassa");
        // The second argument picks the image kind: true gives images pdfimages lists as "image",
        // false gives "jpeg".
        ASSERT_TRUE(rp.ExportRPPDF(base, alta, false));
        const std::string pdf = base + ".pdf";
        const auto check = RunCommand("qpdf --check " + ShellQuoted(pdf));
        EXPECT_EQ(check.exitCode, 0) << check.output;
        const std::string info = RunCommand("pdfinfo " + ShellQuoted(pdf)).output;
        EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
        EXPECT_NE(info.find("595 x 842 pts (A4)"), std::string::npos) << info;
        const std::string immagini = RunCommand("pdfimages -list " + ShellQuoted(pdf)).output;
        EXPECT_NE(immagini.find(alta ? " image " : "jpeg"), std::string::npos) << immagini;

        const auto c = Collocazioni(dir, pdf);
        ASSERT_EQ(c.size(), 2u);
        EXPECT_EQ(c[0].x, 0);
        EXPECT_EQ(c[0].y, 0);
        EXPECT_EQ(c[0].w, 595) << "the page fills its sheet";
        EXPECT_EQ(c[0].h, 842);
        // The landscape page keeps its ratio at the sheet's full width. For example, 595 × 794 /
        // 1123 ≈ 420.7 points high, with y ≈ 421.3 so that y + h reaches 842, the top in PDF
        // coordinates.
        EXPECT_NEAR(c[1].w / c[1].h, 1123.0 / 794, 0.01);
        EXPECT_EQ(c[1].w, 595);
        EXPECT_EQ(c[1].y + c[1].h, 842) << "flush with the top";
    }
    // A landscape first page gives landscape sheets for all; a report of
    // another size gets sheets of that size.
    const struct {
        std::vector<std::pair<double, double>> pagine;
        const char* foglio;
    } casi[] = {{{{1123, 794}, {794, 1123}}, "842 x 595 pts (A4)"}, {{{816, 1056}}, "612 x 792 pts (letter)"},
                {{{559, 794}}, "420 x 595 pts (A5)"}};
    for (const auto& caso : casi) {
        report::TrpReport r = ReportDiPagine(caso.pagine);
        TExportRP rp;
        rp.Report = &r;
        ASSERT_TRUE(rp.ExportRPPDF(dir.file("Foglio"), true, false));
        const std::string info = RunCommand("pdfinfo -f 1 -l 2 " + ShellQuoted(dir.file("Foglio.pdf"))).output;
        EXPECT_NE(info.find(std::string("Page    1 size:  ") + caso.foglio), std::string::npos) << info;
        for (const auto& c : Collocazioni(dir, dir.file("Foglio.pdf"))) {
            EXPECT_EQ(c.x, 0);
            // stoi reads the number before " x ", the sheet's width, so every image must fit
            // across it.
            EXPECT_LE(c.x + c.w, std::stoi(caso.foglio));
        }
    }
}

TEST_F(ExportRPTest, ChosenNamesKeepTheirExtensionAndGetALowerCaseOne)
{
    report::TrpReport r = ReportDiPagine({{794, 1123}, {794, 1123}});
    TExportRP rp;
    rp.Report = &r;
    rp.Silent = true;
    // An ending of the format's own extension, in any case, is kept as written. Any other ending,
    // and the dots inside the name, stay part of the name. Page formats put the five-digit number
    // before the extension.
    const struct {
        const char* formato;
        const char* scelto;
        std::vector<const char*> scritti;
    } casi[] = {{".pdf", "Fattura", {"Fattura.pdf"}},
                {".pdf", "Fattura.PDF", {"Fattura.PDF"}},
                {".pdf", "Fattura.png", {"Fattura.png.pdf"}}, // another format's ending is part of the name
                {".pdf", "Fattura 3.A - Rossi S.r.l. (1-3-2026)", {"Fattura 3.A - Rossi S.r.l. (1-3-2026).pdf"}},
                {".jpg", "Lista", {"Lista00001.jpg", "Lista00002.jpg"}},
                {".JPG", "Lista.JPG", {"Lista00001.JPG", "Lista00002.JPG"}},
                {".bmp", "Pagine.Bmp", {"Pagine00001.Bmp", "Pagine00002.Bmp"}},
                {".emf", "Meta.wmf", {"Meta.wmf00001.emf", "Meta.wmf00002.emf"}},
                {".wmf", "Meta", {"Meta00001.wmf", "Meta00002.wmf"}}};
    for (const auto& c : casi) {
        TempDir uscita;
        ASSERT_TRUE(printing::EsportaPagineImmagine(rp, c.formato, uscita.file(c.scelto))) << c.scelto;
        std::vector<std::string> scritti;
        for (const auto& f : std::filesystem::directory_iterator(uscita.path()))
            scritti.push_back(f.path().filename().string());
        std::sort(scritti.begin(), scritti.end());
        EXPECT_EQ(scritti, std::vector<std::string>(c.scritti.begin(), c.scritti.end())) << c.scelto;
    }
    // ".png" is not an export format, so the call returns false.
    EXPECT_FALSE(printing::EsportaPagineImmagine(rp, ".png", dir.file("Lista")));
}

// The save dialog asks about the name chosen, the pages take numbered names:
// a page already there is replaced only when the user says so.
TEST_F(ExportRPTest, PagesAlreadyThereAreReplacedOnlyWhenTheUserAgrees)
{
    report::TrpReport r = ReportDiPagine({{794, 1123}, {794, 1123}});
    TExportRP rp;
    rp.Report = &r;
    TempDir uscita;
    // Only the second page's file already exists.
    uscita.write("Lista00002.bmp", "di prima");
    dialoghi.Answer(support::IDNO);
    // Answering no gives false, asks one question naming that numbered file, and writes no page at
    // all, not even page 1, which did not exist.
    EXPECT_FALSE(printing::EsportaPagineImmagine(rp, ".bmp", uscita.file("Lista")));
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    EXPECT_EQ(dialoghi.calls[0].text,
              "Il file \"Lista00002.bmp\" esiste già: sostituire le pagine esportate prima con questo nome?");
    EXPECT_EQ(TempDir::read(uscita.file("Lista00002.bmp")), "di prima");
    EXPECT_FALSE(std::filesystem::exists(uscita.file("Lista00001.bmp")));

    dialoghi.Answer(support::IDYES);
    // Answering yes writes both pages and asks once more, so the total is two questions.
    EXPECT_TRUE(printing::EsportaPagineImmagine(rp, ".bmp", uscita.file("Lista")));
    EXPECT_EQ(dialoghi.calls.size(), 2u);
    EXPECT_FALSE(QImage(QString::fromStdString(uscita.file("Lista00002.bmp"))).isNull());
}

// A format the export does not know is refused before anything is asked,
// pages of its name already there or not.
TEST_F(ExportRPTest, AnUnknownFormatIsRefusedWithoutAQuestion)
{
    report::TrpReport r = ReportDiPagine({{794, 1123}});
    TExportRP rp;
    rp.Report = &r;
    TempDir uscita;
    uscita.write("Lista00001.png", "di prima");
    // The unknown format is refused before the existing "Lista00001.png" is checked: no question
    // is asked and the file keeps its bytes.
    EXPECT_FALSE(printing::EsportaPagineImmagine(rp, ".png", uscita.file("Lista")));
    EXPECT_TRUE(dialoghi.calls.empty());
    EXPECT_EQ(TempDir::read(uscita.file("Lista00001.png")), "di prima");
}

TEST_F(ExportRPTest, MetafilesHoldThePageInWellFormedRecords)
{
    report::TrpReport r = ReportDiPagine({{794, 1123}, {1123, 794}});
    TExportRP rp;
    rp.Report = &r;
    // The same base name serves both formats because the extensions differ.
    ASSERT_TRUE(rp.ExportRPEMF(dir.file("Meta"), false));
    ASSERT_TRUE(rp.ExportRPWMF(dir.file("Meta"), false));
    VerificaEmf(TempDir::read(dir.file("Meta00001.emf")), 794, 1123);
    VerificaEmf(TempDir::read(dir.file("Meta00002.emf")), 1123, 794);
    VerificaWmf(TempDir::read(dir.file("Meta00001.wmf")), 794, 1123);
    VerificaWmf(TempDir::read(dir.file("Meta00002.wmf")), 1123, 794);
    // file(1) recognises the WMF as a Windows metafile.
    EXPECT_NE(RunCommand("file -b " + ShellQuoted(dir.file("Meta00001.wmf"))).output.find("Windows metafile"),
              std::string::npos);

}

TEST_F(ExportRPTest, AFailedExportAnswersFalseAndShowsTheMessageUnlessSilent)
{
    report::TrpReport r = ReportDiPagine({{794, 1123}});
    TExportRP rp;
    rp.Report = &r;
    // A folder that does not exist, so the first page's file cannot be created.
    const std::string manca = dir.file("non/esiste/Lista");
    EXPECT_FALSE(rp.ExportRPBMP(manca, false));
    ASSERT_EQ(dialoghi.calls.size(), 1u);
    // The message names the first page's file, with its number and extension added to the path.
    EXPECT_EQ(dialoghi.calls[0].text, "Errore nell'esportazione della stampa\n\nImpossibile creare il file \"" + manca +
                                          "00001.bmp\": file o cartella inesistente.");
    rp.Silent = true;
    EXPECT_FALSE(rp.ExportRPEMF(manca, false));
    EXPECT_FALSE(rp.ExportRPPDF(manca, false, false));
    // Silent failures show no dialog, so the count stays at the one from the first failure.
    EXPECT_EQ(dialoghi.calls.size(), 1u);

    // A report without pages writes no pictures, and a PDF of one empty page.
    report::TrpReport vuoto;
    rp.Report = &vuoto;
    rp.Silent = false;
    // An empty report counts as a success for pictures, though no page file is written.
    EXPECT_TRUE(rp.ExportRPBMP(dir.file("Vuoto"), false));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Vuoto00001.bmp")));
    // The PDF still gets one empty page.
    EXPECT_TRUE(rp.ExportRPPDF(dir.file("Vuoto"), true, false));
    EXPECT_NE(RunCommand("pdfinfo " + ShellQuoted(dir.file("Vuoto.pdf"))).output.find("Pages:           1"),
              std::string::npos);

    // From the preview the preview is given the report again.
    int riconnessa = 0;
    rp.Report = &r;
    rp.RiconnettiAnteprima = [&] { ++riconnessa; };
    // When the second argument is true, RiconnettiAnteprima is called once after the export.
    EXPECT_TRUE(rp.ExportRPJPG(dir.file("Anteprima"), true));
    EXPECT_EQ(riconnessa, 1);
}

} // namespace
