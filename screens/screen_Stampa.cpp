// Pictures of the printing windows on the sample company: the print preview
// with its first invoice (its tool bar at the top, then moved to the bottom),
// the layout element editor on a company style, the new print format dialog
// and the three export option dialogs.
#include "screens/Schermata.h"

#include "archive/ArchivioDocumenti.h"
#include "data/DataModule.h"
#include "documents/FormatiStampa.h"
#include "documents/VistaDocumento.h"
#include "documents/ui/AnteprimaFattura.h"
#include "printing/ui/AnteprimaStampa.h"
#include "printing/ui/CreaNuovoReport.h"
#include "printing/ui/FormExportOptions.h"
#include "printing/ui/ModificaReport.h"

#include "Support/ScriptedDialogs.h"
#include "platform/rtl/DateTime.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QToolBar>

#include <filesystem>

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaArrotondamenti();
    support::ScriptedDialogs dialoghi;
    const std::string programma = schermate::CartellaProgramma();
    // Each picture's result is and-ed in, so one failed picture turns the exit code to 1 while the
    // later pictures are still taken.
    bool ok = true;

    data::TDC dc(programma);
    schermate::PreparaProgramma(dc);
    // Without the sample company there is nothing to picture, so the program stops with 1 before
    // any window opens.
    if (!schermate::InstallaEsempio(dc))
        return 1;
    archive::TArchivioDocumenti archivio(dc);
    documents::TFormAnteprimaFattura principale;
    // The archive is chosen by document type before the document is opened in it.
    archivio.SelezionaArchivioDaTipologia("FT");
    archivio.ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15));
    documents::TVistaDocumento& vista = principale.Vista();
    // Forwards a field lookup to the opened document's print object; both report windows below use
    // it to fill the fields their own lookup leaves empty.
    const auto valori = [&vista](const std::string& nome, report::TrpValue& valore) {
        vista.Stampa.ReportGetValue(nome, valore);
    };

    {
        printing::ui::TFormAnteprimaStampa anteprima("");
        // The window lives on the stack, so closing it must not make Qt delete it as well.
        anteprima.setAttribute(Qt::WA_DeleteOnClose, false);
        anteprima.Report.LoadFromFile(documents::PercorsoFormatoStampa("FT", documents::StilePredefinito));
        // The preview's own lookup comes first; the document's values are asked only for names it
        // leaves empty.
        anteprima.Report.OnGetValue = [&](const std::string& nome, report::TrpValue& valore) {
            anteprima.ReportGetValue(nome, valore);
            if (valore.IsEmpty())
                valori(nome, valore);
        };
        anteprima.ShowReport();
        anteprima.resize(1100, 860);
        anteprima.show();
        anteprima.BtnNormalZoomClick();
        ok &= schermate::Salva(anteprima, "AnteprimaStampa");
        // Adding the tool bar already in the window moves it to the bottom area, so the second
        // picture shows the same window with the bar moved.
        anteprima.CorniceBarra->addToolBar(Qt::BottomToolBarArea, anteprima.BarraPulsantiStampa);
        ok &= schermate::Salva(anteprima, "AnteprimaStampa_BarraInBasso");
    }
    {
        // The report folder and the copied style are created only when missing, since copy_file
        // refuses to overwrite an existing file and a second run would otherwise throw.
        std::filesystem::create_directories(documents::CartellaReport(false));
        const std::string stile = documents::PercorsoFormato(false, "FT", "Elegante");
        if (!std::filesystem::exists(stile))
            std::filesystem::copy_file(documents::PercorsoFormatoStampa("FT", documents::StilePredefinito), stile);
        printing::ui::TFormModificaReport editor;
        editor.setAttribute(Qt::WA_DeleteOnClose, false);
        editor.OnAltriValori = valori;
        editor.Report.LoadFromFile(stile);
        editor.Stile = "Elegante";
        editor.resize(1280, 900);
        editor.show();
        ok &= schermate::Salva(editor, "ModificaReport");

        printing::ui::TFormCreaNuovoReport nuovo;
        nuovo.setAttribute(Qt::WA_DeleteOnClose, false);
        nuovo.show();
        nuovo.EditNomeFormato->setText("Elegante blu");
        ok &= schermate::Salva(nuovo, "CreaNuovoReport");
    }
    {
        printing::ui::TFormExportOptions base;
        ok &= schermate::Salva(base, "ExportOptions");
        printing::ui::TFormHtmlExportOptions html;
        ok &= schermate::Salva(html, "HtmlExportOptions");
        printing::ui::TFormXlsExportOptions xls;
        ok &= schermate::Salva(xls, "XlsExportOptions");
    }
    return ok ? 0 : 1;
}
