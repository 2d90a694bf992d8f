// The main window's commands connected to the other subsystems' windows.
#include "programma/CollegamentiProgramma.h"

#include "archive/ui/ComandiArchivio.h"
#include "archive/ui/ComandiRiba.h"
#include "archive/ui/ComandiRiepiloghi.h"
#include "archive/ArchivioDocumenti.h"
#include "data/DataWrapper.h"
#include "documents/VistaDocumento.h"
#include "documents/ui/AnteprimaFattura.h"
#include "masterdata/ui/ComandiRegistri.h"
#include "masterdata/ui/FormAliquoteIva.h"
#include "masterdata/ui/FormDatiArticoli.h"
#include "masterdata/ui/FormDatiClienti.h"
#include "masterdata/ui/FormConfermaLista.h"
#include "masterdata/ui/FormListaClienti.h"
#include "masterdata/ui/FormTrasporto.h"
#include "platform/rtl/StringList.h"
#include "printing/ui/AnteprimaStampa.h"
#include "printing/ui/CollegamentoFormati.h"
#include "printing/ui/FormExportOptions.h"
#include "printing/ui/TabellaDaImportare.h"
#include "services/ui/FormAboutBox.h"

namespace programma {

// The lambdas below capture finestra and archivio by reference, so both must outlive the main
// window's commands.
void CollegaFinestre(documents::TFormAnteprimaFattura& finestra, archive::TArchivioDocumenti& archivio)
{
    // Print styles and layouts act on the main window's document view.
    printing::ui::CollegaFormati(finestra.Vista(), finestra);
    printing::ui::CollegaInterfacceCSV(finestra);
    finestra.ChiediOpzioniEsportazione = [&finestra](const std::string& classeFiltro) {
        // The export options dialog is parented to the main window, and the filter class is passed
        // through unchanged.
        return printing::ui::ChiediOpzioniEsportazione(classeFiltro, &finestra);
    };
    // The registries get two callbacks: one opens a new document for the customer in the request,
    // the other clears the view's format kind.
    masterdata::CollegaComandiRegistri(
        finestra, {[&finestra](const support::TSimpleDictionary& richiesta) { finestra.NuovoDocumentoPerCliente(richiesta); },
                   // A preferred style just chosen applies to the next document shown, of any kind.
                   [&finestra] { finestra.Vista().SvuotaTipoFormato(); }});
    finestra.ApriTabellaDitte = [&finestra] {
        // A renamed firm is reported back to the main window with its old and new name.
        masterdata::ApriTabellaDitte(&finestra, [&finestra](const std::string& vecchio, const std::string& nuovo) {
            finestra.AziendaRinominata(vecchio, nuovo);
        });
    };
    // A document's replication: the customers from the registry's list, and
    // the documents to be made, every one ticked and locked, for a last look.
    finestra.ScegliClienti = [&finestra] {
        return masterdata::SelezionaClienti(masterdata::TFormListaClienti::Create(&finestra));
    };
    archivio.ConfermaElementi = [&finestra](const std::string& didascalia, const std::string& avviso,
                                            const std::vector<std::string>& voci) {
        // The entries are copied into a TStringList, because ConfermaElementi takes one.
        rtl::TStringList elementi;
        for (const std::string& v : voci)
            elementi.Add(v);
        const std::unique_ptr<rtl::TStringList> confermati = masterdata::ConfermaElementi(
            masterdata::TFormConfermaLista::Create(&finestra), didascalia, avviso, elementi, true, 320, 460, 90);
        std::vector<std::string> risultato;
        // A null list from ConfermaElementi gives an empty vector.
        for (int i = 0; confermati && i < confermati->Count(); ++i)
            risultato.push_back((*confermati)[i]);
        return risultato;
    };
    // The archive commands also act on the document view.
    archive::CollegaComandiArchivio(finestra, archivio, finestra.Vista());
    // The composition's windows are built on the same archive.
    finestra.FinestreComposizione = FinestreComposizione(archivio);
    // Bank receipts get the preview of an already prepared print to show their output.
    archive::CollegaComandiRiba(finestra, archivio, printing::ui::MostraAnteprimaPreparata);
    archive::CollegaComandiRiepiloghi(finestra, archivio);
    finestra.ApriAboutBox = [&finestra] {
        const documents::Personalizzazione& p = finestra.Personalizzazioni();
        // The about box gets the customization entries only when Presente is set; otherwise it
        // gets null.
        services::MostraAboutBox(&finestra, p.Presente ? &p.Voci : nullptr);
    };
}

documents::ui::FinestreProgramma FinestreComposizione(archive::TArchivioDocumenti& archivio)
{
    // The registries open on the application, modal over the step that asked.
    const auto registro = [](auto crea) {
        // The wrapper calls the registry's Create with a null parent and runs it modally; if
        // creation returns null, nothing is shown.
        return [crea] {
            if (auto* f = crea(nullptr)) f->exec();
        };
    };
    // archivio is captured by reference, so it must outlive the returned set of windows.
    return {.ScegliDocumentiCliente = [&archivio] { return archive::ScegliDocumentiCliente(archivio); },
            .ScegliDocumentiRighe = [&archivio] { return archive::ScegliDocumentiRighe(archivio); },
            .ChiediNumeroIniziale = archive::ChiediNumeroInizialeArchivio,
            .NuovoModello = archive::NuovoModello,
            .ScegliCliente = [] { return masterdata::ScegliCliente(masterdata::TFormDatiClienti::Create()); },
            .ScegliArticolo = [] { return masterdata::ScegliArticolo(masterdata::TFormDatiArticoli::Create()); },
            .GestisciAliquoteIva = registro(&masterdata::TFormAliquoteIva::Create),
            .GestisciTrasporti = registro(&masterdata::TFormTrasporto::Create)};
}

} // namespace programma
