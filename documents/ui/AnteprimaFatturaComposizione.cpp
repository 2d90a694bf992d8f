// The main window's composition commands: a new document of a kind or from a
// template, editing and unlocking the shown document, and closing it. The
// composition itself runs in the step windows; a saved document is shown
// through the document view.
#include "documents/ui/AnteprimaFattura.h"

#include "Support/MessaggiChiave.h"
#include "archive/ArchivioDocumenti.h"
#include "documents/ServizioArchivio.h"
#include "documents/VistaDocumento.h"
#include "documents/ui/Composizione.h"
#include "platform/rtl/Exceptions.h"

namespace documents {

TComposizione& TFormAnteprimaFattura::Composizione()
{
    if (!composizione_) {
        if (!archive::ArchivioDocumenti) throw rtl::Exception("L'archivio dei documenti non è disponibile.");
        composizione_ = std::make_unique<ui::TComposizioneFinestre>(*archive::ArchivioDocumenti);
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
    // Only the document shown can be edited.
    if (!vista_->DocumentoMostrato()) {
        support::MessaggioErroreChiave("MsgErr.NeedADoc", "E' necessario creare o caricare una fattura");
        return;
    }
    Composizione().ModificaDocumento();
}

void TFormAnteprimaFattura::PopupSproteggiDocClick()
{
    if (!vista_->DocumentoMostrato()) {
        support::MessaggioErroreChiave("MsgErr.NeedADoc", "E' necessario creare o caricare una fattura");
        return;
    }
    Composizione().SproteggiDocumento();
}

void TFormAnteprimaFattura::PopupChiudiClick()
{
    MostraDocumentoVuoto();
}

} // namespace documents
