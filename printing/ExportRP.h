// TExportRP: writes the prepared pages of a report to disk as pictures drawn
// by the report's own renderer, so they look like the preview: one PDF of
// page images (through TPrintPDF), or one BMP, JPEG, EMF or WMF file per page
// named base name + five-digit page number + extension (lower case unless the
// caller passes the user's own). A progress window shows the page being
// written unless the component is silent; any failure ends the export with
// "Errore nell'esportazione della stampa" (not shown when silent) and the
// operation answers false. Files already written stay.
#pragma once

#include <functional>
#include <memory>
#include <string>

class QImage;

namespace report {
class TrpReport;
struct TrpPreparedPage;
}

namespace printing {

enum class TPixelFormat { pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit };

// The progress window of an export, made by the window layer (TFPrgrs).
class IAvanzamentoEsportazione {
public:
    virtual ~IAvanzamentoEsportazione() = default;
    // Caption "Esportazione in corso...", bar from 0 to massimo, then shown.
    virtual void Avvia(const std::string& didascalia, int massimo) = 0;
    // "Pagina... i di n", repainted at once.
    virtual void Testo(const std::string& testo) = 0;
    virtual void Passo() = 0;
};

class TExportRP {
public:
    using FabbricaAvanzamento = std::function<std::unique_ptr<IAvanzamentoEsportazione>()>;

    // The report whose prepared pages are exported; not owned.
    report::TrpReport* Report = nullptr;
    // Run after an export made from the preview, so that it shows the report again.
    std::function<void()> RiconnettiAnteprima;
    TPixelFormat PixelFormat = TPixelFormat::pf8bit;
    bool Silent = false;

    // The window layer's progress window for every component (none until set).
    static void ImpostaFabbricaAvanzamento(FabbricaAvanzamento fabbrica);

    // name + extension: each page a picture on a PDF page, whole and in its
    // proportions, on sheets of the first page's own size (an A4 report gives
    // A4 sheets). High compression places indexed Flate images, low
    // compression JPEG images.
    bool ExportRPPDF(const std::string& nome, bool altaCompressione, bool daAnteprima,
                     const std::string& estensione = ".pdf");
    bool ExportRPBMP(const std::string& nome, bool daAnteprima, const std::string& estensione = ".bmp");
    bool ExportRPJPG(const std::string& nome, bool daAnteprima, const std::string& estensione = ".jpg");
    bool ExportRPEMF(const std::string& nome, bool daAnteprima, const std::string& estensione = ".emf");
    bool ExportRPWMF(const std::string& nome, bool daAnteprima, const std::string& estensione = ".wmf");

    // name + the page number left-padded with "0" to five digits + extension.
    static std::string NomePagina(const std::string& nome, int pagina, const std::string& estensione);
    // The page drawn at one pixel per page pixel, in 24 bits.
    static QImage ImmaginePagina(const report::TrpPreparedPage& pagina);
    // A 24-bit picture reduced to a pixel format.
    static QImage ConvertiFormato(const QImage& immagine, TPixelFormat formato);

private:
    using ScriviPagina = std::function<void(const report::TrpPreparedPage&, int pagina, int pagine)>;
    bool Esporta(int massimo, bool daAnteprima, const ScriviPagina& scrivi, const std::function<void()>& fine = {});
};

// Writes the report's prepared pages as pictures of the format named by the
// default extension (".pdf", ".bmp", ".jpg", ".wmf", ".emf") under the chosen
// path: its extension is kept, in the user's case, when it names that format;
// any other is replaced by the format's in lower case. False when the export
// failed (reported by the component) or the extension names no format.
bool EsportaPagineImmagine(TExportRP& rp, const std::string& estensioneFormato, const std::string& percorso);

} // namespace printing
