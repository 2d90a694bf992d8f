// Export of the shown document through the report's export filters.
#include "documents/EsportazioneDocumento.h"

#include "platform/report/TrpReport.h"
#include "platform/report/export/TrpExportFilter.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/SpecialFolders.h"

namespace documents {

// Entries are listed in the pop-up's order. Each dialog filter holds two description|mask pairs: a
// plain one and an "Opzioni avanzate" one with the same mask. The static table is built on the
// first call, so the returned reference stays valid for the program's life.
const std::vector<VoceEsportazione>& VociEsportazione()
{
    static const std::vector<VoceEsportazione> voci = {
        {"PopupPdfStandard", "TrpTNPDFExportFilter", "File PDF (*.pdf)|*.PDF|File PDF (Opzioni avanzate) (*.pdf)|*.PDF",
         ".pdf"},
        {"PopupTXT", "TrpTextExportFilter", "File TXT (*.txt)|*.TXT|File TXT (Opzioni avanzate) (*.txt)|*.TXT", ".txt"},
        {"popupCSV", "TrpCSVExportFilter", "File CSV (*.csv)|*.CSV|File CSV (Opzioni avanzate) (*.csv)|*.CSV", ".csv"},
        {"PopupXLS", "TrpXLSExportFilter", "File XLS (*.xls)|*.XLS|File XLS (Opzioni avanzate) (*.xls)|*.XLS", ".xls"},
        {"PopupRTFTesto", "TrpRTFExportFilter", "File RTF (*.rtf)|*.RTF|File RTF (Opzioni avanzate) (*.rtf)|*.RTF",
         "*.rtf"},
        {"PopupRTF", "TrpIRtfExport", "File RTF (*.rtf)|*.RTF|File RTF (Opzioni avanzate) (*.rtf)|*.RTF", ".rtf"},
        {"PopupHTMLTesto", "TrpHTMExportFilter",
         "File HTML (*.html)|*.HTML|File HTML (Opzioni avanzate) (*.html)|*.HTML", ".html"},
        {"PopupHTML", "TrpIHTMExport", "File HTML (*.html)|*.HTML|File HTML (Opzioni avanzate) (*.html)|*.HTML",
         ".html"}};
    return voci;
}

// Each picture entry has only one description|mask pair. The extension is the only thing that
// tells the formats apart.
const std::vector<VoceEsportazioneImmagine>& VociEsportazioneImmagine()
{
    static const std::vector<VoceEsportazioneImmagine> voci = {
        {"PopupPdfImmagine", "File PDF (*.pdf)|*.PDF", ".pdf"}, {"PopupBMP", "File BMP (*.bmp)|*.BMP", ".bmp"},
        {"PopupJPG", "File JPG (*.jpg)|*.JPG", ".jpg"},         {"PopupWMF", "File WMF (*.wmf)|*.WMF", ".wmf"},
        {"PopupEMF", "File EMF (*.emf)|*.EMF", ".emf"}};
    return voci;
}

std::string CartellaDocumentiUtente()
{
    // The home folder is used only when the documents folder does not exist, not when it merely
    // cannot be written to.
    const std::string documenti = rtl::SpecialFolderPath(rtl::SpecialFolder::Documents);
    return rtl::DirectoryExists(documenti) ? documenti : rtl::HomeFolder();
}

std::string TCartellaEsportazione::Cartella() const
{
    // An empty remembered folder means no export has been remembered yet, so the dialog falls back
    // to the documents folder.
    return cartella_.empty() ? CartellaDocumentiUtente() : cartella_;
}

void TCartellaEsportazione::Ricorda(const std::string& file)
{
    // Only the folder part of the exported file is kept.
    cartella_ = rtl::ExtractFilePath(file);
}

void EsportaDocumento(report::TrpReport& report, const std::string& classeFiltro, const std::string& file,
                      const report::TrpExportOptions* opzioni)
{
    // The filter is found by its class name. The unique_ptr releases it on every way out,
    // including when Export raises.
    const std::unique_ptr<report::TrpExportFilter> filtro = report::CreateExportFilter(classeFiltro);
    // The report must be prepared before PreparedPages is read, or the filter would write stale or
    // empty pages.
    report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    // This local default is what a null `opzioni` pointer turns into.
    const report::TrpExportOptions predefinite;
    filtro->Export({report.PreparedPages(), report.Title, opzioni ? *opzioni : predefinite}, file);
}

} // namespace documents
