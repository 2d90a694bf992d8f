// Pictures of the layout designer Modulista on the invoice layout, with the
// sample company's dumps as the hand-off writes them for its first invoice:
// the designer with the company name selected, and its preview.
#include "screens/Schermata.h"

#include "archive/ArchivioDocumenti.h"
#include "data/DataModule.h"
#include "documents/FormatiStampa.h"
#include "documents/ui/AnteprimaFattura.h"
#include "outside/Modulista/DatiCampione.h"
#include "outside/Modulista/ProgettoModulo.h"
#include "outside/Modulista/ui/FormModulista.h"
#include "printing/EditorReport.h"

#include "Support/ScriptedDialogs.h"
#include "platform/rtl/DateTime.h"

#include <QDialog>

int main(int argc, char** argv)
{
    schermate::Avvia(argc, argv);
    schermate::ImpostaArrotondamenti();
    support::ScriptedDialogs dialoghi;
    const std::string programma = schermate::CartellaProgramma();

    data::TDC dc(programma);
    // Prepares the program folder before the sample data is installed into it.
    schermate::PreparaProgramma(dc);
    if (!schermate::InstallaEsempio(dc))
        return 1;
    archive::TArchivioDocumenti archivio(dc);
    documents::TFormAnteprimaFattura principale;
    archivio.SelezionaArchivioDaTipologia("FT");
    // Opening the first invoice fills the report datasets, so EsportaDataSets must come after it
    // to dump that invoice.
    archivio.ApriDocumento(1, "", "Alfa Costruzioni S.p.A.", rtl::EncodeDate(2025, 1, 15));

    std::vector<std::string> dump;
    // The returned folder holds the dumps that TDatiCampione loads below under the report's
    // dataset names.
    const std::string cartella = printing::EsportaDataSets(dump);
    modulista::TProgettoModulo progetto;
    progetto.Apri(documents::PercorsoFormatoStampa("FT", documents::StilePredefinito));
    modulista::TDatiCampione dati;
    dati.Carica(cartella, printing::NomiDataSetReport());
    // Scans every view of every band and selects the view named "DenominazioneDitta". The last
    // match wins, and without a match Selezionato keeps its initial value.
    for (int b = 0; b < static_cast<int>(progetto.Pagina().Bands.size()); ++b)
        for (int v = 0; v < static_cast<int>(progetto.Pagina().Bands[b].Views.size()); ++v)
            if (progetto.Pagina().Bands[b].Views[v].Name == "DenominazioneDitta")
                progetto.Selezionato = {b, v};

    bool ok = true;
    modulista::TFormModulista finestra(progetto, dati);
    finestra.resize(1400, 900);
    ok &= schermate::Salva(finestra, "Modulista");
    // The preview window is dereferenced right after, so it is saved only once MostraAnteprima has
    // built it.
    ok &= finestra.MostraAnteprima();
    ok &= schermate::Salva(*finestra.FinestraAnteprima(), "Modulista_Anteprima");
    return ok ? 0 : 1;
}
