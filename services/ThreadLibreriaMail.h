// TThreadLibreriaMail: the base of a worker thread that sends through the mail
// library, the program's queue thread and Assist's alike. It holds the send
// open for the thread's whole life and answers the library's three callbacks:
// the certificate and time-out questions are asked on the GUI thread through
// Synchronize while the worker waits; progress is handed to the descendant on
// the worker thread, to show as it likes.
#pragma once

#include "platform/rtl/Thread.h"
#include "services/InterfacciaPostino.h"
#include "services/LibreriaMail.h"

namespace services {

class TThreadLibreriaMail : public rtl::TThread {
protected:
    TThreadLibreriaMail() = default;

    // The callbacks to give InviaMailDll, bound to this thread.
    CallbackMail Callback();

    // On the GUI thread: true when the user accepts the certificate; ricorda
    // tells whether it is to be kept.
    virtual bool ChiediConfermaCertificato(const StructCertificate& certificato, bool& ricorda) = 0;
    // On the worker thread: done of total steps of the send.
    virtual void MostraAvanzamento(int fatti, int totale) = 0;
    // On the GUI thread: true when the user wants to try again after a time-out.
    virtual bool ChiediRiprova() = 0;

private:
    static TVerifyChoice VerificaCertificatoDll(StructCertificate* certificato, void* contesto);
    static void AvanzamentoDll(int fatti, int totale, void* contesto);
    static void TimeoutDll(bool* riprova, void* contesto);

    TInvioInCorso inCorso_;
    // Written on the GUI thread, read by the worker after Synchronize returned.
    bool ricorda_ = false;
    bool accettato_ = false;
    bool riprova_ = false;
};

} // namespace services
