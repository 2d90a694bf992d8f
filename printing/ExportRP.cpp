// The page-image export: one frame (progress, page loop, error message) around
// the writers of each kind.
#include "printing/ExportRP.h"

#include "Support/EstensioneNome.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "platform/report/TrpReport.h"
#include "platform/report/render/TrpRenderer.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FolderNames.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/TextCompare.h"
#include "printing/CodificaJpeg.h"
#include "printing/Metafile.h"
#include "printing/PrintPDF.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace printing {

namespace {

TExportRP::FabbricaAvanzamento& Fabbrica()
{
    static TExportRP::FabbricaAvanzamento fabbrica;
    return fabbrica;
}

// The PDF writer places a picture of w x h pixels as w * sx by h * sy points
// (cut to whole points), with its fixed factors for a 96-dpi screen (portrait
// 10 and 11.9 inches, landscape 13 and 8). The page is resampled so that it
// comes out whole and in its proportions on the sheet, filling it when the
// sheet has the page's own size.
QImage ImmaginePerFoglio(const QImage& pagina, int larghezzaFoglio, int altezzaFoglio)
{
    const bool ritratto = altezzaFoglio > larghezzaFoglio;
    const double sx = larghezzaFoglio / (96.0 * (ritratto ? 10 : 13));
    const double sy = altezzaFoglio / (96.0 * (ritratto ? 11.9 : 8));
    const double k = std::min(double(larghezzaFoglio) / pagina.width(), double(altezzaFoglio) / pagina.height());
    const long punti[] = {std::min<long>(larghezzaFoglio, std::lround(pagina.width() * k)),
                          std::min<long>(altezzaFoglio, std::lround(pagina.height() * k))};
    // The fewest pixels whose size in points is not cut below the target.
    const int w = std::max(1, static_cast<int>(std::ceil(punti[0] / sx + 1e-6)));
    const int h = std::max(1, static_cast<int>(std::ceil(punti[1] / sy + 1e-6)));
    return pagina.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

std::string BytesImmagine(const QImage& immagine, const char* formato)
{
    QByteArray dati;
    QBuffer buffer(&dati);
    buffer.open(QIODevice::WriteOnly);
    if (!immagine.save(&buffer, formato))
        throw rtl::EConvertError(std::string("Impossibile codificare l'immagine ") + formato + ".");
    return dati.toStdString();
}

} // namespace

void TExportRP::ImpostaFabbricaAvanzamento(FabbricaAvanzamento fabbrica) { Fabbrica() = std::move(fabbrica); }

std::string TExportRP::NomePagina(const std::string& nome, int pagina, const std::string& estensione)
{
    char numero[16];
    std::snprintf(numero, sizeof numero, "%05d", pagina);
    return nome + numero + estensione;
}

QImage TExportRP::ImmaginePagina(const report::TrpPreparedPage& pagina)
{
    return report::RenderPageImage(pagina, 1.0).convertToFormat(QImage::Format_RGB888);
}

QImage TExportRP::ConvertiFormato(const QImage& immagine, TPixelFormat formato)
{
    switch (formato) {
    case TPixelFormat::pf1bit: return immagine.convertToFormat(QImage::Format_Mono);
    case TPixelFormat::pf4bit:
    case TPixelFormat::pf8bit: return immagine.convertToFormat(QImage::Format_Indexed8);
    case TPixelFormat::pf15bit: return immagine.convertToFormat(QImage::Format_RGB555);
    case TPixelFormat::pf16bit: return immagine.convertToFormat(QImage::Format_RGB16);
    case TPixelFormat::pf24bit: return immagine.convertToFormat(QImage::Format_RGB888);
    case TPixelFormat::pf32bit: return immagine.convertToFormat(QImage::Format_RGB32);
    }
    return immagine;
}

bool TExportRP::Esporta(int massimo, bool daAnteprima, const ScriviPagina& scrivi, const std::function<void()>& fine)
{
    std::unique_ptr<IAvanzamentoEsportazione> avanzamento;
    try {
        if (!Report)
            throw rtl::EInvalidOperation("Nessun report da esportare.");
        const auto& pagine = Report->PreparedPages();
        const int n = static_cast<int>(pagine.size());
        if (!Silent && Fabbrica()) {
            avanzamento = Fabbrica()();
            if (avanzamento)
                avanzamento->Avvia("Esportazione in corso...", massimo);
        }
        for (int i = 1; i <= n; ++i) {
            if (avanzamento)
                avanzamento->Testo("Pagina... " + std::to_string(i) + " di " + std::to_string(n));
            scrivi(pagine[i - 1], i, n);
            if (avanzamento)
                avanzamento->Passo();
        }
        if (fine)
            fine();
        avanzamento.reset();
        if (daAnteprima && RiconnettiAnteprima)
            RiconnettiAnteprima();
        return true;
    } catch (const std::exception& e) {
        avanzamento.reset();
        // The page that could not be written and the system's reason follow.
        if (!Silent)
            support::MostraMessaggio("Errore nell'esportazione della stampa\n\n" + std::string(e.what()),
                                     support::TitoloApplicazione(), support::MB_OK | support::MB_ICONERROR);
        return false;
    }
}

bool TExportRP::ExportRPPDF(const std::string& nome, bool altaCompressione, bool daAnteprima,
                            const std::string& estensione)
{
    TPrintPDF pdf;
    pdf.SetFileName(nome + estensione);
    bool aperto = false;
    const auto apri = [&] {
        if (!aperto) {
            pdf.BeginDoc();
            aperto = true;
        }
    };
    const int pagine = Report ? Report->PageCount() : 0;
    return Esporta(
        std::max(0, pagine - 1), daAnteprima,
        [&](const report::TrpPreparedPage& pagina, int i, int n) {
            if (i == 1) {
                // Every sheet has the first page's own size, in whole points.
                const QRect foglio = report::SheetLayout(pagina).fullRectPoints();
                pdf.SetPageWidth(foglio.width());
                pdf.SetPageHeight(foglio.height());
            }
            apri();
            const QImage immagine = ImmaginePerFoglio(ImmaginePagina(pagina), pdf.PageWidth(), pdf.PageHeight());
            if (altaCompressione)
                pdf.DrawBitmap(0, 0, immagine.convertToFormat(QImage::Format_Indexed8));
            else
                pdf.DrawJPEG(0, 0, immagine.convertToFormat(QImage::Format_Indexed8));
            if (i < n)
                pdf.NewPage();
        },
        [&] {
            // A report without pages still gives a PDF of one empty page.
            apri();
            pdf.EndDoc();
        });
}

bool TExportRP::ExportRPBMP(const std::string& nome, bool daAnteprima, const std::string& estensione)
{
    const TPixelFormat formato = daAnteprima ? TPixelFormat::pf8bit : PixelFormat;
    return Esporta(std::max(0, (Report ? Report->PageCount() : 0) - 1), daAnteprima,
                   [&](const report::TrpPreparedPage& pagina, int i, int) {
                       rtl::AtomicSave(NomePagina(nome, i, estensione),
                                       BytesImmagine(ConvertiFormato(ImmaginePagina(pagina), formato), "BMP"));
                   });
}

bool TExportRP::ExportRPJPG(const std::string& nome, bool daAnteprima, const std::string& estensione)
{
    const TPixelFormat formato = daAnteprima ? TPixelFormat::pf8bit : PixelFormat;
    return Esporta(std::max(0, (Report ? Report->PageCount() : 0) - 1), daAnteprima,
                   [&](const report::TrpPreparedPage& pagina, int i, int) {
                       const QImage ridotta = ConvertiFormato(ImmaginePagina(pagina), formato);
                       rtl::AtomicSave(NomePagina(nome, i, estensione),
                                       CodificaJpeg(ridotta.convertToFormat(QImage::Format_RGB888)));
                   });
}

bool TExportRP::ExportRPEMF(const std::string& nome, bool daAnteprima, const std::string& estensione)
{
    return Esporta(Report ? Report->PageCount() : 0, daAnteprima,
                   [&](const report::TrpPreparedPage& pagina, int i, int) {
                       rtl::AtomicSave(NomePagina(nome, i, estensione), ScriviEmf(ImmaginePagina(pagina)));
                   });
}

bool TExportRP::ExportRPWMF(const std::string& nome, bool daAnteprima, const std::string& estensione)
{
    return Esporta(std::max(0, (Report ? Report->PageCount() : 0) - 1), daAnteprima,
                   [&](const report::TrpPreparedPage& pagina, int i, int) {
                       rtl::AtomicSave(NomePagina(nome, i, estensione), ScriviWmf(ImmaginePagina(pagina)));
                   });
}

namespace {

// The pages of a picture export take numbered names ("nome00001.bmp") that the
// save dialog did not ask about: pages already there are replaced only when
// the user agrees, never on Enter alone.
bool PagineSostituibili(const TExportRP& rp, const std::string& base, const std::string& estensione)
{
    const int pagine = rp.Report ? rp.Report->PageCount() : 0;
    for (int i = 1; i <= pagine; ++i) {
        const std::string pagina = TExportRP::NomePagina(base, i, estensione);
        if (rtl::StampOf(pagina).exists)
            return rp.Silent ||
                   support::MostraMessaggio("Il file \"" + rtl::ExtractFileName(pagina) +
                                                "\" esiste già: sostituire le pagine esportate prima con questo "
                                                "nome?",
                                            support::TitoloApplicazione(),
                                            support::MB_YESNO | support::MB_ICONQUESTION |
                                                support::MB_DEFBUTTON2) == support::IDYES;
    }
    return true;
}

} // namespace

bool EsportaPagineImmagine(TExportRP& rp, const std::string& estensioneFormato, const std::string& percorso)
{
    const std::string formato = rtl::LowerCase(estensioneFormato);
    // The format's extension typed in the user's case stays so; a name without it gets it.
    std::string estensione = support::EstensioneNome(percorso, {formato});
    if (estensione.empty())
        estensione = formato;
    const std::string base = support::NomeSenzaEstensione(percorso, {formato});
    if (formato == ".pdf") return rp.ExportRPPDF(base, false, false, estensione);
    // A format the export does not know is refused before anything is asked.
    bool (TExportRP::*esporta)(const std::string&, bool, const std::string&) =
        formato == ".bmp"   ? &TExportRP::ExportRPBMP
        : formato == ".jpg" ? &TExportRP::ExportRPJPG
        : formato == ".wmf" ? &TExportRP::ExportRPWMF
        : formato == ".emf" ? &TExportRP::ExportRPEMF
                            : nullptr;
    if (!esporta || !PagineSostituibili(rp, base, estensione)) return false;
    return (rp.*esporta)(base, false, estensione);
}

} // namespace printing
