// The mail library's callbacks of a sending thread and their synchronised halves.
#include "services/ThreadLibreriaMail.h"

namespace services {

CallbackMail TThreadLibreriaMail::Callback()
{
    // The thread itself is the context each static callback casts back, so it must outlive the
    // send.
    return {&TThreadLibreriaMail::VerificaCertificatoDll, &TThreadLibreriaMail::AvanzamentoDll,
            &TThreadLibreriaMail::TimeoutDll, this};
}

TVerifyChoice TThreadLibreriaMail::VerificaCertificatoDll(StructCertificate* certificato, void* contesto)
{
    auto* t = static_cast<TThreadLibreriaMail*>(contesto);
    // Synchronize holds the worker until the lambda has run on the GUI thread, so the fields read
    // after it hold the user's answer.
    Synchronize([t, certificato] {
        t->ricorda_ = false;
        t->accettato_ = false;
        bool ricorda = false;
        t->accettato_ = t->ChiediConfermaCertificato(*certificato, ricorda);
        t->ricorda_ = t->accettato_ && ricorda;
    });
    // Remembering needs acceptance, since ricorda_ is set true only together with accettato_.
    return t->ricorda_ ? vcAccettaERicorda : t->accettato_ ? vcAccettaUnaVolta : vcRifiuta;
}

void TThreadLibreriaMail::AvanzamentoDll(int fatti, int totale, void* contesto)
{
    // Progress goes straight to the descendant on the worker thread, with no Synchronize.
    static_cast<TThreadLibreriaMail*>(contesto)->MostraAvanzamento(fatti, totale);
}

void TThreadLibreriaMail::TimeoutDll(bool* riprova, void* contesto)
{
    auto* t = static_cast<TThreadLibreriaMail*>(contesto);
    Synchronize([t] {
        t->riprova_ = false;
        t->riprova_ = t->ChiediRiprova();
    });
    *riprova = t->riprova_;
}

} // namespace services
