// The PDF writer. Every line ends with CR LF; the offset of each finished object
// is recorded as it is appended, so the cross-reference table is exact. Image
// objects are parked in an anonymous temporary file until EndDoc gives them
// their object numbers (they follow the page streams, the fonts and the tree).
#include "printing/PrintPDF.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SystemErrorText.h"
#include "platform/rtl/TempFiles.h"
#include "printing/CodificaJpeg.h"

#include <QImage>

#include <cerrno>
#include <cstring>
#include <zlib.h>

namespace printing {

namespace {

// Order must match TPDFFontName: the resource name /F n and its font object both come from the
// enum position plus one, so poCourier, at position 4, is /F5, Courier.
constexpr int kNumeroFont = 14;
constexpr const char* kNomiFont[kNumeroFont] = {
    "Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
    "Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique",
    "Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic",
    "Symbol", "ZapfDingbats"};

// Pixels per inch of the screen the pictures were drawn for.
constexpr double kDpiSchermo = 96.0;

void Riga(std::string& b, const std::string& testo)
{
    b += testo;
    b += "\r\n";
}

std::string N(long long v) { return std::to_string(v); }

// zlib stream (with its header) at the default level.
std::string Deflate(const std::string& dati)
{
    // compressBound makes the buffer large enough for any input, empty included; compress2 writes
    // the real size back into lunghezza, which the resize trims to.
    uLongf lunghezza = compressBound(static_cast<uLong>(dati.size()));
    std::string out(lunghezza, '\0');
    const int esito = compress2(reinterpret_cast<Bytef*>(out.data()), &lunghezza,
                                reinterpret_cast<const Bytef*>(dati.data()),
                                static_cast<uLong>(dati.size()), Z_DEFAULT_COMPRESSION);
    if (esito != Z_OK)
        throw rtl::EConvertError("Errore nella compressione dei dati del PDF.");
    out.resize(lunghezza);
    return out;
}

// A PDF literal string: Windows-1252 bytes, with "(", ")" and "\" escaped and
// control characters written as octal escapes, so no text can end the string.
std::string StringaPdf(const std::string& utf8)
{
    std::string out;
    // Text becomes Windows-1252 bytes first, matching the /WinAnsiEncoding of every font object.
    for (const char c : rtl::Utf8ToCp1252(utf8)) {
        const auto b = static_cast<unsigned char>(c);
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += c;
        } else if (b < 0x20 || b == 0x7F) {
            char ottale[5];
            // Example: a line feed becomes \012 and DEL becomes \177.
            std::snprintf(ottale, sizeof ottale, "\\%03o", b);
            out += ottale;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

TPrintPDF::TPrintPDF() : orologio_(rtl::Now) {}

TPrintPDF::~TPrintPDF() { Libera(); }

// Closes the image file and forgets the parked entries, so a new document starts with none.
void TPrintPDF::Libera()
{
    if (parcheggio_) std::fclose(parcheggio_);
    parcheggio_ = nullptr;
    parcheggiate_.clear();
}

void TPrintPDF::VerificaAperto() const
{
    if (!aperto_)
        throw rtl::EInvalidOperation("Nessun documento PDF aperto: chiamare BeginDoc.");
}

void TPrintPDF::IniziaOggetto(int numero)
{
    oggetto_.clear();
    Riga(oggetto_, N(numero) + " 0 obj");
}

void TPrintPDF::ChiudiOggetto()
{
    file_ += oggetto_;
    oggetto_.clear();
    // Records the file size after the object, which is where the next object starts; objects must
    // therefore be closed in ascending number order with none skipped, because position k of
    // offsets_ is taken as the offset of object k+1.
    offsets_.push_back(file_.size());
}

void TPrintPDF::BeginDoc()
{
    Libera();
    file_.clear();
    oggetto_.clear();
    pagina_.clear();
    offsets_.clear();
    immagini_ = 0;
    pageNumber_ = 1;
    aperto_ = true;

    Riga(file_, "%PDF-1.4");
    // Offset of object 1, which starts right after the header.
    offsets_.push_back(file_.size());

    int anno, mese, giorno, ora, minuti, secondi, ms;
    rtl::DecodeDateTime(orologio_(), anno, mese, giorno, ora, minuti, secondi, ms);
    char data[32];
    // Fourteen digits: four for the year, then two each for month, day, hour, minute and second.
    std::snprintf(data, sizeof data, "%04d%02d%02d%02d%02d%02d", anno, mese, giorno, ora, minuti,
                  secondi);
    IniziaOggetto(1);
    Riga(oggetto_, "<<");
    Riga(oggetto_, "/Producer (" + StringaPdf(producer_) + ")");
    Riga(oggetto_, "/Author (" + StringaPdf(author_) + ")");
    Riga(oggetto_, std::string("/CreationDate (D:") + data + ")");
    Riga(oggetto_, "/Creator (" + StringaPdf(creator_) + ")");
    Riga(oggetto_, "/Keywords (" + StringaPdf(keywords_) + ")");
    Riga(oggetto_, "/Subject (" + StringaPdf(subject_) + ")");
    Riga(oggetto_, "/Title (" + StringaPdf(title_) + ")");
    Riga(oggetto_, "/ModDate ()");
    Riga(oggetto_, ">>");
    Riga(oggetto_, "endobj");
    ChiudiOggetto();

    // Page 1's content stream is opened at once, so drawing may start right after BeginDoc.
    IniziaContenuto();
}

void TPrintPDF::IniziaContenuto()
{
    // Page k's stream is object 2k and its length object 2k + 1: page 3 uses objects 6 and 7.
    const int numero = 2 * pageNumber_;
    // Compress is read once per page, so changing it mid-page cannot mismatch the /Filter entry
    // and the data.
    compressPagina_ = compress_;
    IniziaOggetto(numero);
    // The length is an indirect reference because it is known only after compression, when
    // ChiudiContenuto writes it.
    Riga(oggetto_, "<< /Length " + N(numero + 1) + " 0 R");
    if (compressPagina_) Riga(oggetto_, "/Filter [/FlateDecode]");
    Riga(oggetto_, " >>");
    Riga(oggetto_, "stream");
}

void TPrintPDF::ChiudiContenuto()
{
    const std::string dati = compressPagina_ ? Deflate(pagina_) : pagina_;
    pagina_.clear();
    oggetto_ += dati;
    Riga(oggetto_, "endstream");
    Riga(oggetto_, "endobj");
    ChiudiOggetto();

    // The length object follows its stream at once, keeping the numbering in order.
    IniziaOggetto(2 * pageNumber_ + 1);
    Riga(oggetto_, N(static_cast<long long>(dati.size())));
    Riga(oggetto_, "endobj");
    ChiudiOggetto();
}

void TPrintPDF::NewPage()
{
    VerificaAperto();
    // The current page is closed before the counter moves, since both its objects are numbered
    // from pageNumber_.
    ChiudiContenuto();
    ++pageNumber_;
    IniziaContenuto();
}

void TPrintPDF::Parcheggia(const std::string& oggetto)
{
    if (!parcheggio_) {
        // A private file, unlinked at once: nothing stays behind after a failure.
        const std::string nome = rtl::CreateTempFile("~tmpim");
        parcheggio_ = std::fopen(nome.c_str(), "w+b");
        // errno is saved before std::remove, which may change it.
        const int errore = errno;
        std::remove(nome.c_str());
        if (!parcheggio_)
            throw rtl::EFCreateError(std::string("Impossibile aprire il file temporaneo delle immagini: ") +
                                     rtl::SystemErrorText(errore));
    }
    // Each object is appended at the end; ftell gives its start for later retrieval.
    std::fseek(parcheggio_, 0, SEEK_END);
    const long inizio = std::ftell(parcheggio_);
    // The flush also separates this write from later reads on the same update stream, which C
    // requires between writing and reading.
    if (inizio < 0 || std::fwrite(oggetto.data(), 1, oggetto.size(), parcheggio_) != oggetto.size() ||
        std::fflush(parcheggio_) != 0)
        throw rtl::EWriteError(std::string("Errore nella scrittura del file temporaneo delle immagini: ") +
                               rtl::SystemErrorText(errno));
    parcheggiate_.push_back({inizio, oggetto.size()});
}

std::string TPrintPDF::Ripreso(const Parcheggio& p)
{
    std::string dati(p.lunghezza, '\0');
    // Reads back exactly the bytes parked by Parcheggia; EndDoc asks for them in parking order.
    if (std::fseek(parcheggio_, p.inizio, SEEK_SET) != 0 ||
        std::fread(dati.data(), 1, dati.size(), parcheggio_) != dati.size())
        throw rtl::EReadError("Errore nella lettura del file temporaneo delle immagini.");
    return dati;
}

void TPrintPDF::Piazza(int x, int y, const QImage& bitmap, bool jpeg, bool forzaRitratto)
{
    VerificaAperto();
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0)
        throw rtl::EConvertError("Impossibile inserire nel PDF un'immagine vuota.");

    // immagini_ moves only after the object is parked, so an exception while encoding or writing
    // leaves the image count and names unchanged.
    const int numero = immagini_ + 1;
    std::string oggetto;
    // The dictionary lacks its "n 0 obj" header and its endstream, which EndDoc adds once the
    // object's number is known.
    Riga(oggetto, "<< /Type /XObject");
    Riga(oggetto, "/Subtype /Image");
    Riga(oggetto, "/Width " + N(bitmap.width()));
    Riga(oggetto, "/Height " + N(bitmap.height()));
    std::string dati;
    std::string spazioColore;
    std::string filtro;
    if (jpeg) {
        dati = CodificaJpeg(bitmap);
        spazioColore = "/DeviceRGB";
        filtro = "/DCTDecode";
    } else {
        const QImage indicizzata = bitmap.format() == QImage::Format_Indexed8
                                       ? bitmap
                                       : bitmap.convertToFormat(QImage::Format_Indexed8);
        // Palette indexes row by row, top row first, without row padding.
        dati.reserve(static_cast<std::size_t>(indicizzata.width()) * indicizzata.height());
        for (int r = 0; r < indicizzata.height(); ++r)
            dati.append(reinterpret_cast<const char*>(indicizzata.constScanLine(r)),
                        static_cast<std::size_t>(indicizzata.width()));
        const QList<QRgb> tavolozza = indicizzata.colorTable();
        std::string testo;
        // Always 256 entries of "RRGGBB " (seven characters, plus the terminating zero in gruppo),
        // with missing palette slots black, to match the maximum index 255 in the colour space.
        for (int i = 0; i < 256; ++i) {
            const QRgb c = i < tavolozza.size() ? tavolozza[i] : 0;
            char gruppo[8];
            std::snprintf(gruppo, sizeof gruppo, "%02X%02X%02X ", qRed(c), qGreen(c), qBlue(c));
            testo += gruppo;
        }
        // JPEG data is never recompressed; only the palette indexes follow Compress.
        if (compress_) {
            dati = Deflate(dati);
            filtro = "/FlateDecode";
        }
        spazioColore = "[/Indexed /DeviceRGB 255 <" + testo + ">]";
    }
    Riga(oggetto, "/ColorSpace " + spazioColore);
    Riga(oggetto, "/BitsPerComponent 8");
    Riga(oggetto, "/Length " + N(static_cast<long long>(dati.size())));
    Riga(oggetto, "/Name /Im" + N(numero));
    if (!filtro.empty()) Riga(oggetto, "/Filter [" + filtro + "]");
    Riga(oggetto, ">>");
    Riga(oggetto, "stream");
    oggetto += dati;
    Parcheggia(oggetto);
    immagini_ = numero;

    double sx, sy;
    // Screen pixels are mapped so a portrait page spans 10 by 11.9 inches of screen and a
    // landscape one 13 by 8; on the default 612 by 792 page, sx is 612 / 960 = 0.6375, so a
    // 960-pixel-wide picture is 612 points wide. Draw and ImageOut force the portrait factors.
    if (forzaRitratto || pageHeight_ > pageWidth_) {
        sx = pageWidth_ / (kDpiSchermo * 10);
        sy = pageHeight_ / (kDpiSchermo * 11.9);
    } else {
        sx = pageWidth_ / (kDpiSchermo * 13);
        sy = pageHeight_ / (kDpiSchermo * 8);
    }
    const int w = static_cast<int>(bitmap.width() * sx);
    const int h = static_cast<int>(bitmap.height() * sy);
    Riga(pagina_, "q");
    // PDF measures from the bottom-left corner, so the picture's lower edge goes at pageHeight_ -
    // y - h: y 100 and h 200 on a 792-point page give 492, putting its top 100 points from the
    // top.
    Riga(pagina_, N(w) + " 0 0 " + N(h) + " " + N(x) + " " + N(pageHeight_ - y - h) + " cm");
    Riga(pagina_, "/Im" + N(numero) + " Do");
    Riga(pagina_, "Q");
}

void TPrintPDF::DrawBitmap(int x, int y, const QImage& bitmap) { Piazza(x, y, bitmap, false, false); }
void TPrintPDF::DrawJPEG(int x, int y, const QImage& bitmap) { Piazza(x, y, bitmap, true, false); }
void TPrintPDF::Draw(int x, int y, const QImage& immagine) { Piazza(x, y, immagine, false, true); }
void TPrintPDF::ImageOut(int x, int y, const QImage& immagine) { Piazza(x, y, immagine, false, true); }

void TPrintPDF::TextOut(int x, int y, const std::string& testo)
{
    VerificaAperto();
    const std::string stringa = StringaPdf(testo);
    Riga(pagina_, "BT");
    // Font resource /F(position + 1) at font_.Size points; the y flip puts the baseline at
    // pageHeight_ - y, 720 for y 72 on the default page.
    Riga(pagina_, "/F" + N(static_cast<int>(font_.Name) + 1) + " " + N(font_.Size) + " Tf");
    Riga(pagina_, N(x) + " " + N(pageHeight_ - y) + " Td");
    Riga(pagina_, "(" + stringa + ") Tj");
    Riga(pagina_, "ET");
}

void TPrintPDF::MemoOut(int x, int y, const std::vector<std::string>& righe)
{
    VerificaAperto();
    std::vector<std::string> stringhe;
    for (const auto& r : righe) stringhe.push_back(StringaPdf(r));
    Riga(pagina_, "BT");
    Riga(pagina_, "/F" + N(static_cast<int>(font_.Name) + 1) + " " + N(font_.Size) + " Tf");
    Riga(pagina_, N(x) + " " + N(pageHeight_ - y) + " Td");
    for (const auto& s : stringhe) {
        Riga(pagina_, "(" + s + ") Tj");
        // Each line moves down 12.5 points, whatever font_.Size is.
        Riga(pagina_, "0 -12.5 TD");
    }
    Riga(pagina_, "ET");
}

void TPrintPDF::DrawLine(int x1, int y1, int x2, int y2)
{
    VerificaAperto();
    Riga(pagina_, N(x1) + " " + N(pageHeight_ - y1) + " m");
    Riga(pagina_, N(x2) + " " + N(pageHeight_ - y2) + " l");
    Riga(pagina_, N(lineWidth_) + " w");
    Riga(pagina_, "S");
}

void TPrintPDF::DrawRectangle(int x1, int y1, int x2, int y2)
{
    // Four separate stroked lines, not one closed path.
    DrawLine(x1, y1, x2, y1);
    DrawLine(x2, y1, x2, y2);
    DrawLine(x2, y2, x1, y2);
    DrawLine(x1, y2, x1, y1);
}

void TPrintPDF::EndDoc()
{
    VerificaAperto();
    // Whatever happens below, the document is over: a failed save is not retried
    // on half-written buffers.
    aperto_ = false;
    // Closes the last page's stream and length; pageNumber_ is then the page count.
    ChiudiContenuto();

    // Numbering: 1 info, 2 to 2p+1 content streams and lengths, 2p+2 outline, 2p+3 to 2p+16 fonts,
    // 2p+17 page tree, 2p+18 resources, then i images, p pages and the catalog. With p 2 and i 1:
    // outline 6, fonts 7 to 20, tree 21, resources 22, image 23, pages 24 and 25, catalog 26.
    const int p = pageNumber_;
    const int i = immagini_;
    const int outline = 2 * p + 2;
    const int primoFont = 2 * p + 3;
    const int albero = 2 * p + 17;
    const int risorse = 2 * p + 18;
    const int catalogo = 2 * p + 19 + i + p;

    IniziaOggetto(outline);
    Riga(oggetto_, "<< /Type /Outlines");
    Riga(oggetto_, "/Count 0");
    Riga(oggetto_, ">>");
    Riga(oggetto_, "endobj");
    ChiudiOggetto();

    for (int k = 0; k < kNumeroFont; ++k) {
        IniziaOggetto(primoFont + k);
        Riga(oggetto_, "<< /Type /Font");
        Riga(oggetto_, "/Subtype /Type1");
        Riga(oggetto_, "/Name /F" + N(k + 1));
        Riga(oggetto_, std::string("/BaseFont /") + kNomiFont[k]);
        Riga(oggetto_, "/Encoding /WinAnsiEncoding");
        Riga(oggetto_, ">>");
        Riga(oggetto_, "endobj");
        ChiudiOggetto();
    }

    IniziaOggetto(albero);
    Riga(oggetto_, "<< /Type /Pages");
    Riga(oggetto_, "/Kids [");
    // Kids point to the page objects, which follow the images.
    for (int k = 1; k <= p; ++k) Riga(oggetto_, N(risorse + i + k) + " 0 R");
    Riga(oggetto_, "]");
    Riga(oggetto_, "/Count " + N(p));
    Riga(oggetto_, ">>");
    Riga(oggetto_, "endobj");
    ChiudiOggetto();

    // One resource dictionary, shared by every page, lists every image and all 14 fonts.
    IniziaOggetto(risorse);
    Riga(oggetto_, "<< /ProcSet [ /PDF /Text /ImageC]");
    Riga(oggetto_, "/XObject << ");
    for (int k = 1; k <= i; ++k) Riga(oggetto_, "/Im" + N(k) + " " + N(risorse + k) + " 0 R");
    Riga(oggetto_, ">>");
    Riga(oggetto_, "/Font << ");
    for (int k = 0; k < kNumeroFont; ++k)
        Riga(oggetto_, "/F" + N(k + 1) + " " + N(primoFont + k) + " 0 R ");
    Riga(oggetto_, ">>");
    Riga(oggetto_, ">>");
    Riga(oggetto_, "endobj");
    ChiudiOggetto();

    for (int k = 1; k <= i; ++k) {
        IniziaOggetto(risorse + k);
        oggetto_ += Ripreso(parcheggiate_[static_cast<std::size_t>(k - 1)]);
        // An end of line between the data and endstream; the /Length in the image dictionary
        // counts only the data.
        Riga(oggetto_, "");
        Riga(oggetto_, "endstream");
        Riga(oggetto_, "endobj");
        ChiudiOggetto();
    }

    for (int k = 1; k <= p; ++k) {
        IniziaOggetto(risorse + i + k);
        Riga(oggetto_, "<< /Type /Page");
        Riga(oggetto_, "/Parent " + N(albero) + " 0 R");
        Riga(oggetto_, "/MediaBox [ 0 0 " + N(pageWidth_) + " " + N(pageHeight_) + "]");
        // Page k's contents are object 2k, as numbered by IniziaContenuto.
        Riga(oggetto_, "/Contents " + N(2 * k) + " 0 R");
        Riga(oggetto_, "/Resources " + N(risorse) + " 0 R");
        Riga(oggetto_, ">>");
        Riga(oggetto_, "endobj");
        ChiudiOggetto();
    }

    IniziaOggetto(catalogo);
    Riga(oggetto_, "<< /Type /Catalog");
    Riga(oggetto_, "/Pages " + N(albero) + " 0 R");
    Riga(oggetto_, "/Outlines " + N(outline) + " 0 R");
    Riga(oggetto_, ">>");
    Riga(oggetto_, "endobj");
    ChiudiOggetto();

    // Size counts objects 0 to catalogo; the loop writes catalogo entries from offsets_, whose
    // extra last entry, the file size after the catalog, is where xref starts and so serves as
    // startxref.
    const int dimensione = catalogo + 1;
    Riga(file_, "xref");
    Riga(file_, "0 " + N(dimensione));
    Riga(file_, "0000000000 65535 f");
    for (int k = 0; k < dimensione - 1; ++k) {
        char voce[32];
        std::snprintf(voce, sizeof voce, "%010llu 00000 n",
                      static_cast<unsigned long long>(offsets_[static_cast<std::size_t>(k)]));
        // Ten-digit offset, five-digit generation and n, plus CR LF: 20 bytes per entry, as PDF
        // requires.
        Riga(file_, voce);
    }
    Riga(file_, "trailer");
    Riga(file_, "<< /Size " + N(dimensione));
    Riga(file_, "/Root " + N(catalogo) + " 0 R");
    Riga(file_, "/Info 1 0 R");
    Riga(file_, ">>");
    Riga(file_, "startxref");
    Riga(file_, N(static_cast<long long>(offsets_.back())));
    Riga(file_, "%%EOF");

    std::string completo;
    // The buffer is moved out and the temporary file closed before saving, so a failing save
    // leaves nothing open.
    completo.swap(file_);
    Libera();
    rtl::AtomicSave(fileName_, completo);
}

} // namespace printing
