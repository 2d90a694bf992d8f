// One document of a multiple printing, made ready in the view's report, and
// the run over the ticked documents that puts the shown document back.
#include "archive/StampaMultipla.h"

#include "archive/ArchivioDocumenti.h"
#include "archive/TransazioneFile.h"
#include "Support/GestioneEccezioni.h"
#include "data/DataModule.h"
#include "documents/VistaDocumento.h"
#include "platform/report/prepare/TrpRounding.h"

namespace archive {
namespace {

// The shown document, put back when the run ends however it ends: its tables
// as they were, then its view (print tables, report and its title, preview)
// made anew, so that nothing of the documents printed goes into its next print
// or export.
class DocumentoMostratoProtetto {
public:
    explicit DocumentoMostratoProtetto(documents::TVistaDocumento& vista)
        : vista_(vista), titolo_(vista.Report.Title)
    {
        data::TDC& dc = *data::DC;
        tabelle_.ProteggiTabella(dc.TabellaClienteInFattura, dc.SaveFormat);
        tabelle_.ProteggiTabella(dc.TabellaArticoliInFattura, dc.SaveFormat);
    }
    ~DocumentoMostratoProtetto()
    {
        tabelle_.AnnullaESegnala("StampaDocumenti", __LINE__);
        vista_.Report.Title = titolo_;
        try {
            const documents::DocumentoCorrente d = vista_.Documento();
            if (vista_.DocumentoMostrato())
                vista_.MostraDocumento(d.Numero, d.Modificatore, d.NomeDestinatario, d.Data);
            else
                vista_.MostraDocumentoVuoto();
        } catch (const std::exception& e) {
            support::GestisciEccezione("Errore nella generazione dell'anteprima.", e, "StampaDocumenti", __LINE__,
                                       __FILE__, 1);
        }
    }
    DocumentoMostratoProtetto(const DocumentoMostratoProtetto&) = delete;
    DocumentoMostratoProtetto& operator=(const DocumentoMostratoProtetto&) = delete;

private:
    documents::TVistaDocumento& vista_;
    const std::string titolo_;
    TransazioneFile tabelle_;
};

// Opens the document and prepares the view's report with the style's layout
// of the document's own kind. False when the document could not be opened
// (the archive service told the user); a layout that cannot be read raises.
bool PreparaDocumentoStampa(documents::TVistaDocumento& vista, TArchivioDocumenti& archivio,
                            const std::string& stile, const DocumentoElencato& d)
{
    archivio.SelezionaArchivioDaTipologia(d.Tipologia);
    int anno = 0, mese = 0, giorno = 0;
    rtl::DecodeDate(d.Data, anno, mese, giorno);
    archivio.CaricaElencoDocumenti(anno);
    if (!archivio.CaricaDocumento(d.Fattura, d.Modificatore, d.Denominazione, d.Data))
        return false;
    // The layout follows the kind of the document just opened.
    vista.Report.LoadFromFile(vista.PercorsoFormatoStampa(stile));
    vista.Stampa.PreparaStampaArticoli();
    vista.Stampa.PreparaRiepilogo(data::DC->TabellaClienteInFattura);
    vista.Stampa.ImpostaFormatiNumerici(vista.Report.Layout());
    vista.Report.Title = NomeFileStampa(d);
    vista.Report.PrepareReport(report::TrpRoundingMode::rmNormalRound);
    return true;
}

} // namespace

std::string NomeFileStampa(const DocumentoElencato& d)
{
    return data::TDC::NomeFileDocumento(d.Tipologia, d.Fattura, d.Modificatore, d.Denominazione, d.Data);
}

void StampaDocumenti(documents::TVistaDocumento& vista, TArchivioDocumenti& archivio, const std::string& stile,
                     const std::vector<DocumentoElencato>& documenti,
                     const std::function<void(const DocumentoElencato&)>& consegna)
{
    const DocumentoMostratoProtetto mostrato(vista);
    for (const DocumentoElencato& d : documenti) {
        try {
            if (PreparaDocumentoStampa(vista, archivio, stile, d))
                consegna(d);
        } catch (const EDittaInUso& e) {
            // The next documents would meet the same company.
            MostraDittaInUso(e);
            return;
        } catch (const std::exception& e) {
            support::GestisciEccezione("Impossibile stampare il documento " + NomeFileStampa(d) + ".", e,
                                       "StampaDocumentiSelezionati", __LINE__, "FormListaDocumenti", 1);
        }
    }
}

} // namespace archive
