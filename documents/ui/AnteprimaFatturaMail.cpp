// The main window's mail: the queue's thread, settings and certificate
// question at construction, the status panel's list of queued mails, "Invia
// Documento" through the composition window, and at close the wait for a
// running send, the exported files of the queue and the mail library. Also the
// sender of error reports and the assistance items, which hand requests to Assist.
#include "documents/ui/AnteprimaFattura.h"
#include "Support/ui/FormLogViewer.h"

#include "documents/InvioDocumento.h"
#include "documents/VistaDocumento.h"
#include "documents/ui/PannelloStatoServizi.h"
#include "services/LibreriaMail.h"
#include "services/MailThread.h"
#include "services/RichiestaAssistenza.h"
#include "services/ui/FormConfermaCertificato.h"
#include "services/ui/FormMailTo.h"

#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "data/DataModule.h"

#include <QCoreApplication>

namespace documents {

namespace {

// Module name passed to GestisciEccezione by every handler in this file, so each reported error
// names where it came from.
const char* const Unita = "AnteprimaFatturaMail";

} // namespace

// Wires mail into the window in a fixed order. The settings are read first, so the queue has them
// before its thread starter is set. The sender made here is registered as the process's exception
// sender, and it stays registered until LiberaSender. The status panel is bound to the same queue
// that the LED double-click lists.
void TFormAnteprimaFattura::CollegaMail()
{
    LeggiImpostazioniMail();
    // Each queued mail starts its own thread through this lambda. It captures this, so the queue
    // must not run mails after the window is gone.
    coda_.AvviaThread = [this](TStrutturaMail& mail) { services::AvviaMailThread(coda_, mail); };
    services::InstallaConfermaCertificato();
    sender_ = std::make_unique<services::TExMailSend>();
    // Registers the raw pointer; sender_ keeps ownership, and LiberaSender must unregister it
    // before resetting.
    support::ImpostaExceptSender(sender_.get());
    PnlResizeStatusMessage->Collega(coda_);
    connect(PnlResizeStatusMessage, &TPannelloStatoServizi::LedDblClick, this, [this] { LedDblClick(); });
    // The menu item is looked up by object name. If no child carries that name, the item is simply
    // left unwired.
    if (auto* voce = findChild<widgets::TMenuItem*>("PopupInviaDocumento"))
        voce->OnClick = [this](widgets::TMenuItem*) { PopupInviaDocumentoClick(); };
}

// Asks DestinatarioAssistenza for the address and subject that match the hint. It then sends the
// request through a local sender with two empty string lists, which is separate from the
// registered sender_.
void TFormAnteprimaFattura::PopAssistClick(const std::string& suggerimento)
{
    try {
        const auto [indirizzo, oggetto] = DestinatarioAssistenza(suggerimento);
        services::TExMailSend sender;
        sender.InviaRichiesta(indirizzo, oggetto, rtl::TStringList(), rtl::TStringList());
    } catch (const std::exception& e) {
        // The empty text leaves the message to GestisciEccezione's default handling of the caught
        // exception.
        support::GestisciEccezione("", e, "PopAssistClick", __LINE__, Unita, 1);
    }
}

// Reads the user configuration into coda_.Impostazioni. If reading throws, the error is reported
// and the queue keeps whatever settings it held before.
void TFormAnteprimaFattura::LeggiImpostazioniMail()
{
    try {
        coda_.Impostazioni = support::LeggiImpostazioniMail(*support::ConfigurazioneUtente());
    } catch (const std::exception& e) {
        support::GestisciEccezione("Impossibile leggere le impostazioni della posta.", e, "LeggiImpostazioniMail",
                                   __LINE__, Unita, 1);
    }
}

// Shows the queue's status lines, for example the failed sends, in a log window of 620 by 410.
void TFormAnteprimaFattura::LedDblClick()
{
    const std::unique_ptr<rtl::TStringList> elenco = coda_.ElencoStatoCoda();
    support::MostraLog(this, "Errori invio mail", *elenco, 620, 410);
}

// Sends the previewed document by mail. The document view decides first whether a document is
// there to send. InviaDocumento then drives the three actions built here: opening the mail
// settings, exporting the PDF and composing the mail.
void TFormAnteprimaFattura::PopupInviaDocumentoClick()
{
    try {
        if (!vista_->DocumentoRichiesto())
            return;
        AzioniInvioDocumento azioni;
        azioni.ApriImpostazioniEMail = [this] { MostraImpostazioni("EMail"); };
        azioni.EsportaPdf = [this](const std::string& percorso) {
            // The preview is refreshed before the export, so the PDF holds the document as it is
            // now. A failure is reported here and turned into false for InviaDocumento.
            try {
                vista_->AggiornaAnteprima();
                vista_->Report.ExportTo("TrpTNPDFExportFilter", percorso);
                return true;
            } catch (const std::exception& e) {
                support::GestisciEccezione("Impossibile esportare il documento in PDF.", e,
                                           "PopupInviaDocumentoClick", __LINE__, Unita, 1);
                return false;
            }
        };
        // Returns false both when the composition window cannot be made and when ComponiMail
        // answers false.
        azioni.ComponiMail = [](TStrutturaMail& mail) {
            auto* finestra = services::TFormMailTo::Create();
            return finestra && finestra->ComponiMail(mail);
        };
        InviaDocumento(coda_, *data::DC, vista_->Documento().Nome, azioni);
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "PopupInviaDocumentoClick", __LINE__, Unita, 1);
    }
}

// Shutdown for mail: wait for the running send, delete the queue's exported attachments, then
// unload the library. processEvents runs for up to 50 ms per turn, so the window keeps handling
// events while it waits.
void TFormAnteprimaFattura::ChiudiMail()
{
    // The running send uses the queue and the library: it ends first.
    while (services::InvioMailInCorso())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // Runs after the wait, so no running send is still reading an attachment as it is deleted.
    coda_.EliminaAllegatiCoda();
    services::ScaricaLibreriaMail();
}

// Unregisters the sender only if the global one is still this window's, so a sender installed
// later by other code is left in place. Then it frees the sender, so the global is never left
// pointing at freed memory.
void TFormAnteprimaFattura::LiberaSender()
{
    if (support::LeggiExceptSender() == sender_.get())
        support::ImpostaExceptSender(nullptr);
    sender_.reset();
}

} // namespace documents
