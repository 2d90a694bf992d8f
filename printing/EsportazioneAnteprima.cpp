// The preview window's exports: item table, dialog memory, the export itself.
#include "printing/EsportazioneAnteprima.h"

#include "platform/report/TrpReport.h"
#include "platform/rtl/Paths.h"
#include "printing/ExportRP.h"

namespace printing {

// Built once on the first call; the returned reference stays valid for the rest of the program, so
// callers may keep it between exports.
const std::vector<VoceEsportazione>& VociEsportazioneAnteprima()
{
    static const std::vector<VoceEsportazione> voci = {
        {"Esporta come PDF (Standard, *.PDF)", "TrpTNPDFExportFilter", ".pdf", "File PDF (*.pdf)|*.PDF"},
        {"Esporta come PDF (Immagine, *.PDF)", "", ".pdf", "File PDF (*.pdf)|*.PDF", true},
        {"Esporta come BMP (*.BMP)", "", ".bmp", "File BMP (*.bmp)|*.BMP", true},
        {"Esporta come JPEG (*.JPG)", "", ".jpg", "File JPG (*.jpg)|*.JPG", true},
        {"Esporta come TXT (*.TXT)", "TrpTextExportFilter", ".txt",
         "File TXT (*.txt)|*.TXT|File TXT (Opzioni avanzate) (*.txt)|*.TXT"},
        {"Esporta come CSV (*.CSV)", "TrpCSVExportFilter", ".csv",
         "File CSV (*.csv)|*.CSV|File CSV (Opzioni avanzate) (*.csv)|*.CSV"},
        {"Esporta come XLS (*.XLS)", "TrpXLSExportFilter", ".xls",
         "File XLS (*.xls)|*.XLS|File XLS (Opzioni avanzate) (*.xls)|*.XLS"},
        {"Esporta come RTF (Solo Testo) (*.RTF)", "TrpRTFExportFilter", ".rtf", "File RTF (*.rtf)|*.RTF"},
        {"Esporta come RTF (*.RTF)", "", "", ""},
        {"Esporta come HTML (Solo Testo) (*.HTM)", "TrpHTMExportFilter", ".html",
         "File HTML (*.htm)|*.HTM|File HTML (Opzioni avanzate) (*.html)|*.HTML"},
        {"Esporta come HTML (*.HTML)", "", "", ""},
        {"Esporta come EMF (*.EMF)", "", ".emf", "File EMF (*.emf)|*.EMF", true},
        {"Esporta come WMF (*.WMF)", "", ".wmf", "File WMF (*.wmf)|*.WMF", true},
    };
    return voci;
}

void TDialogoEsporta::Prepara(const VoceEsportazione& voce, const std::string& primaCartella)
{
    // Only the first export takes primaCartella; later ones keep the folder that Scelto stored
    // from the last chosen path.
    if (Cartella.empty())
        Cartella = primaCartella;
    // Switching from ".pdf" to ".bmp" clears the proposed name; choosing the same kind again keeps
    // it.
    if (Estensione != voce.Estensione)
        NomeFile.clear();
    Estensione = voce.Estensione;
}

std::string TDialogoEsporta::Scelto(const std::string& percorso)
{
    // Stores the folder and the name of the chosen path, so the next Prepara and dialog start from
    // them.
    Cartella = rtl::ExtractFilePath(percorso);
    NomeFile = rtl::ExtractFileName(percorso);
    return percorso;
}

bool EseguiEsportazione(const VoceEsportazione& voce, report::TrpReport& report, TExportRP& rp,
                        const std::string& percorso)
{
    // The pages are prepared again before either path, so both write the report as it is now.
    report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    if (!voce.Immagini) {
        // A filter failure throws past the return, so true only follows a completed filter export.
        report.ExportTo(voce.ClasseFiltro, percorso);
        return true;
    }
    // The page-image export reads this pointer's prepared pages and page count; it stays set to
    // this report after the call.
    rp.Report = &report;
    return EsportaPagineImmagine(rp, voce.Estensione, percorso);
}

} // namespace printing
