// TMailThread: sends one queued mail of the main window in a worker thread
// through the mail library, and answers the library's certificate, progress
// and time-out callbacks through synchronised calls on the GUI thread. At the
// end, on the GUI thread: the mail's outcome, the status display, the record of
// the mailing and the queue step, which starts the next waiting mail.
#pragma once

#include "services/InterfacciaPostino.h"
#include "services/LibreriaMail.h"
#include "services/ThreadLibreriaMail.h"

#include <functional>
#include <string>

namespace documents {
class TCodaMail;
class TStrutturaMail;
}

namespace services {

// The certificate question on the GUI thread: true when the user accepted the
// certificate; ricorda tells whether it is to be kept. The window layer sets
// it (services/ui/FormConfermaCertificato.h); without one every certificate
// the checks refuse is refused.
using ConfermaCertificato = std::function<bool(const StructCertificate& certificato, bool& ricorda)>;
void ImpostaConfermaCertificato(ConfermaCertificato conferma);

// "Invio mail in corso " + the whole percentage of done in total (0 when the
// total is not positive) + "% (" + done + "/" + total + ")...".
std::string TestoAvanzamento(int fatti, int totale);

class TMailThread : public TThreadLibreriaMail {
public:
    // The queue and the mail are borrowed and outlive the thread; the settings
    // are copied now, on the GUI thread. Created suspended.
    TMailThread(documents::TCodaMail& coda, documents::TStrutturaMail& mail);

protected:
    void Execute() override;

private:
    std::string EseguiInvio();
    void MostraStato();

    bool ChiediConfermaCertificato(const StructCertificate& certificato, bool& ricorda) override;
    void MostraAvanzamento(int fatti, int totale) override;
    bool ChiediRiprova() override;

    documents::TCodaMail& coda_;
    documents::TStrutturaMail& mail_;
    DatiInvioMail dati_;
    int coloreStato_ = 0;
    std::string testoStato_;
};

// Creates the thread for a mail already marked as sending, lets it free itself
// when it ends, and starts it. The queue's AvviaThread.
void AvviaMailThread(documents::TCodaMail& coda, documents::TStrutturaMail& mail);

} // namespace services
