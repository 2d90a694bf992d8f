// The main window's composition commands: a new document of a kind or from a
// template, editing and unlocking the shown document, and closing it. The
// composition itself runs in the step windows; a saved document is shown
// through the document view.
#include "documents/ui/AnteprimaFattura.h"

#include "archive/ArchivioDocumenti.h"
#include "documents/ServizioArchivio.h"
#include "documents/VistaDocumento.h"
#include "data/DataWrapper.h"
#include "documents/ui/Composizione.h"
#include "masterdata/ui/FormConfermaLista.h"
#include "masterdata/ui/FormListaClienti.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "services/ui/FormSelezioneData.h"

namespace documents {

TComposizione& TFormAnteprimaFattura::Composizione()
{
    if (!composizione_) {
        if (!archive::ArchivioDocumenti) throw rtl::Exception("L'archivio dei documenti non è disponibile.");
        composizione_ = std::make_unique<ui::TComposizioneFinestre>(*archive::ArchivioDocumenti, FinestreArchivio);
        composizione_->Servizi().OnModelliCambiati = [this] { CaricaMenuModelli(); };
    }
    return composizione_->Composizione();
}

void TFormAnteprimaFattura::NuovoDocumentoVuoto(const std::string& nomeTipo)
{
    Composizione().NuovoDocumentoVuoto(nomeTipo);
}

void TFormAnteprimaFattura::NuovoDocumentoDaModello(const std::string& nomeModello)
{
    Composizione().NuovoDocumentoDaModello(nomeModello);
}

void TFormAnteprimaFattura::PopupModificaClick()
{
    if (!vista_->DocumentoRichiesto())
        return;
    Composizione().ModificaDocumento();
}

void TFormAnteprimaFattura::PopupSproteggiDocClick()
{
    if (!vista_->DocumentoRichiesto())
        return;
    Composizione().SproteggiDocumento();
}

void TFormAnteprimaFattura::PopReplicaDocumentoClick()
{
    if (!vista_->DocumentoRichiesto())
        return;
    // A cancelled picker gives no date: nothing is replicated.
    const rtl::TDateTime data = services::SelezionaData(this, "Selezionare data");
    if (data == 0)
        return;
    const std::vector<std::unique_ptr<data::TDwCliente>> scelti =
        masterdata::SelezionaClienti(masterdata::TFormListaClienti::Create(this));
    std::vector<const data::TDwCliente*> clienti;
    for (const auto& c : scelti)
        clienti.push_back(c.get());
    if (clienti.empty())
        return;
    archive::TArchivioDocumenti& archivio = *archive::ArchivioDocumenti;
    // The documents to be made, every one ticked and locked, for a last look.
    archivio.ConfermaElementi = [this](const std::string& didascalia, const std::string& avviso,
                                       const std::vector<std::string>& voci) {
        rtl::TStringList elementi;
        for (const std::string& v : voci)
            elementi.Add(v);
        const std::unique_ptr<rtl::TStringList> confermati = masterdata::ConfermaElementi(
            masterdata::TFormConfermaLista::Create(this), didascalia, avviso, elementi, true, 320, 460, 90);
        std::vector<std::string> risultato;
        for (int i = 0; confermati && i < confermati->Count(); ++i)
            risultato.push_back((*confermati)[i]);
        return risultato;
    };
    if (archivio.ConfermaReplica(clienti, data))
        archivio.ReplicaDocumenti(clienti, data);
}

void TFormAnteprimaFattura::PopupChiudiClick()
{
    MostraDocumentoVuoto();
}

} // namespace documents
