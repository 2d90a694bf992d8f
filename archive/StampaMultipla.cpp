// One document of a multiple printing, made ready in the view's report.
#include "archive/StampaMultipla.h"

#include "archive/ArchivioDocumenti.h"
#include "data/DataModule.h"
#include "documents/VistaDocumento.h"
#include "platform/report/prepare/TrpRounding.h"

namespace archive {

std::string NomeFileStampa(const DocumentoElencato& d)
{
    return data::TDC::NomeFileDocumento(d.Tipologia, d.Fattura, d.Modificatore, d.Denominazione, d.Data);
}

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

} // namespace archive
