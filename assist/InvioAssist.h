// TMailThread of Assist: sends the one ".eml" file composed by the window
// through the mail library in a worker thread, with the attachments, and
// reports each state (sending, progress, sent, failed) to the window through
// synchronised calls; the certificate and time-out questions are asked on the
// GUI thread too. No queue and no record of the mailing: one thread, one file.
#pragma once

#include "assist/RichiestaAssist.h"
#include "platform/rtl/StringList.h"
#include "services/LibreriaMail.h"
#include "services/MailThread.h"
#include "services/ThreadLibreriaMail.h"

#include <functional>
#include <string>

namespace assist {

class TMailThread : public services::TThreadLibreriaMail {
public:
    using MostraStato = std::function<void(int stato, const std::string& testo, support::TColor colore)>;

    // The file and the attachment paths are copied; created suspended.
    TMailThread(const std::string& fileEml, const rtl::TStringList& allegati, const services::DatiInvioMail& dati,
                MostraStato mostraStato, services::ConfermaCertificato conferma);

protected:
    void Execute() override;

private:
    void SincronizzaStatoInvio();
    std::string InviaFileEml();

    bool ChiediConfermaCertificato(const StructCertificate& certificato, bool& ricorda) override;
    void MostraAvanzamento(int fatti, int totale) override;
    bool ChiediRiprova() override;

    support::TColor coloreStato_ = ColoreInCorso;
    std::string testoStato_;
    std::string fileEml_;
    rtl::TStringList allegati_;
    services::DatiInvioMail dati_;
    MostraStato mostraStato_;
    services::ConfermaCertificato conferma_;
    int statoInvio_ = StatoInCorso;
};

// Creates the thread, lets it free itself when it ends, and starts it.
void AvviaInvio(const std::string& fileEml, const rtl::TStringList& allegati, const services::DatiInvioMail& dati,
                TMailThread::MostraStato mostraStato, services::ConfermaCertificato conferma);

} // namespace assist
