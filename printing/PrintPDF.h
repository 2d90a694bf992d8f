// TPrintPDF: a small PDF 1.4 writer with hand-built objects (info, one content
// stream per page, the 14 standard Type 1 fonts, page tree, one shared resource
// dictionary, images, pages, catalog, cross-reference table). Pictures go in as
// indexed-colour Flate images or as JPEG; the whole file is assembled in memory
// and saved in one piece by EndDoc.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtl/DateTime.h"

class QImage;

namespace printing {

// The font resource of a name is "/F" + its position counted from 1.
enum class TPDFFontName {
    poHelvetica, poHelveticaBold, poHelveticaOblique, poHelveticaBoldOblique,
    poCourier, poCourierBold, poCourierOblique, poCourierBoldOblique,
    poTimesRoman, poTimesBold, poTimesItalic, poTimesBoldItalic,
    poSymbol, poZapfDingbats
};

struct TPDFFont {
    TPDFFontName Name = TPDFFontName::poCourier;
    int Size = 12;
};

class TPrintPDF {
public:
    // Gives the local time written as /CreationDate (rtl::Now unless replaced).
    using Orologio = std::function<rtl::TDateTime()>;

    TPrintPDF();
    ~TPrintPDF();
    TPrintPDF(const TPrintPDF&) = delete;
    TPrintPDF& operator=(const TPrintPDF&) = delete;

    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& v) { fileName_ = v; }
    const std::string& TITLE() const { return title_; }
    void SetTITLE(const std::string& v) { title_ = v; }
    const std::string& Author() const { return author_; }
    void SetAuthor(const std::string& v) { author_ = v; }
    const std::string& Creator() const { return creator_; }
    void SetCreator(const std::string& v) { creator_ = v; }
    const std::string& Keywords() const { return keywords_; }
    void SetKeywords(const std::string& v) { keywords_ = v; }
    const std::string& Subject() const { return subject_; }
    void SetSubject(const std::string& v) { subject_ = v; }
    const std::string& Producer() const { return producer_; }
    void SetProducer(const std::string& v) { producer_ = v; }

    int PageNumber() const { return pageNumber_; }
    int PageWidth() const { return pageWidth_; }
    void SetPageWidth(int v) { pageWidth_ = v; }
    int PageHeight() const { return pageHeight_; }
    void SetPageHeight(int v) { pageHeight_ = v; }
    int LineWidth() const { return lineWidth_; }
    void SetLineWidth(int v) { lineWidth_ = v; }
    TPDFFont& Font() { return font_; }
    const TPDFFont& Font() const { return font_; }
    bool Compress() const { return compress_; }
    void SetCompress(bool v) { compress_ = v; }
    void SetOrologio(Orologio o) { orologio_ = std::move(o); }

    void BeginDoc();
    void NewPage();
    void EndDoc();

    // (x, y) in points from the top-left corner of the page. An empty picture
    // raises rtl::EConvertError and leaves the document unchanged.
    void DrawBitmap(int x, int y, const QImage& bitmap);
    void DrawJPEG(int x, int y, const QImage& bitmap);
    void Draw(int x, int y, const QImage& immagine);
    void ImageOut(int x, int y, const QImage& immagine);

    void TextOut(int x, int y, const std::string& testo);
    void MemoOut(int x, int y, const std::vector<std::string>& righe);
    void DrawLine(int x1, int y1, int x2, int y2);
    void DrawRectangle(int x1, int y1, int x2, int y2);

private:
    struct Parcheggio {
        long inizio;
        std::size_t lunghezza;
    };

    void VerificaAperto() const;
    void IniziaOggetto(int numero);
    void ChiudiOggetto();
    void IniziaContenuto();
    void ChiudiContenuto();
    void Piazza(int x, int y, const QImage& bitmap, bool jpeg, bool forzaRitratto);
    void Parcheggia(const std::string& oggetto);
    std::string Ripreso(const Parcheggio& p);
    void Libera();

    std::string fileName_, title_, author_, creator_, keywords_, subject_, producer_;
    int pageNumber_ = 0;
    int pageWidth_ = 612;
    int pageHeight_ = 792;
    int lineWidth_ = 1;
    TPDFFont font_;
    bool compress_ = true;
    Orologio orologio_;

    bool aperto_ = false;
    bool compressPagina_ = true;        // Compress when the page's stream began
    std::string file_;                   // the whole file
    std::string oggetto_;                // the object being built
    std::string pagina_;                 // the content of the current page
    std::vector<std::uint64_t> offsets_; // entry k: offset of object k+1
    int immagini_ = 0;
    std::FILE* parcheggio_ = nullptr;    // image objects waiting for EndDoc
    std::vector<Parcheggio> parcheggiate_;
};

} // namespace printing
