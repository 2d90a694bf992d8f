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
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "services/ui/FormSelezioneData.h"

namespace documents {

TComposizione& TFormAnteprimaFattura::Composizione()
{
    if (!composizione_) {
        if (!archive::ArchivioDocumenti) throw rtl::Exception("L'archivio dei documenti non è disponibile.");
        composizione_ = std::make_unique<ui::TComposizioneFinestre>(*archive::ArchivioDocumenti, FinestreComposizione);
        composizione_->Servizi().OnModelliCambiati = [this] { CaricaMenuModelli(); };
        composizione_->Servizi().OnDittaRinominata = [this] { return ApriDittaRinominata(); };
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
    if (!ScegliClienti)
        return;
    const std::vector<std::unique_ptr<data::TDwCliente>> scelti = ScegliClienti();
    std::vector<const data::TDwCliente*> clienti;
    for (const auto& c : scelti)
        clienti.push_back(c.get());
    if (clienti.empty())
        return;
    // The documents to be made are shown for a last look through the
    // archive's ConfermaElementi.
    archive::TArchivioDocumenti& archivio = *archive::ArchivioDocumenti;
    if (archivio.ConfermaReplica(clienti, data))
        archivio.ReplicaDocumenti(clienti, data);
}

void TFormAnteprimaFattura::PopupChiudiClick()
{
    MostraDocumentoVuoto();
}

} // namespace documents
