// Assist's mail thread: the send and its synchronised steps.
#include "assist/InvioAssist.h"

#include "Support/UserDialogs.h"

namespace assist {

TMailThread::TMailThread(const std::string& fileEml, const rtl::TStringList& allegati,
                         const services::DatiInvioMail& dati, MostraStato mostraStato,
                         services::ConfermaCertificato conferma)
    : fileEml_(fileEml), dati_(dati), mostraStato_(std::move(mostraStato)), conferma_(std::move(conferma))
{
    allegati_.AddStrings(allegati);
}

void TMailThread::SincronizzaStatoInvio()
{
    Synchronize([this] {
        if (mostraStato_)
            mostraStato_(statoInvio_, testoStato_, coloreStato_);
    });
}

void TMailThread::Execute()
{
    riprova_ = false;
    statoInvio_ = StatoInCorso;
    coloreStato_ = ColoreInCorso;
    testoStato_ = "Invio mail in corso...";
    SincronizzaStatoInvio();
    const std::string errore = InviaFileEml();
    if (errore.empty()) {
        statoInvio_ = StatoInviata;
        coloreStato_ = ColoreInviata;
        testoStato_ = "Mail inviata";
    } else {
        statoInvio_ = StatoFallita;
        coloreStato_ = ColoreFallita;
        testoStato_ = "Invio mail fallito\n" + errore;
    }
    SincronizzaStatoInvio();
}

std::string TMailThread::InviaFileEml()
{
    return services::InviaMailDll(dati_, fileEml_, &allegati_,
                                  {&TMailThread::VerificaCertificatoDll, &TMailThread::AvanzamentoDll,
                                   &TMailThread::TimeoutDll, this});
}

TVerifyChoice TMailThread::VerificaCertificatoDll(StructCertificate* certificato, void* contesto)
{
    auto* t = static_cast<TMailThread*>(contesto);
    t->certificato_ = certificato;
    Synchronize([t] {
        t->ricorda_ = false;
        t->accettato_ = false;
        bool ricorda = false;
        t->accettato_ = t->conferma_ && t->conferma_(*t->certificato_, ricorda);
        t->ricorda_ = t->accettato_ && ricorda;
    });
    t->certificato_ = nullptr;
    return t->ricorda_ ? vcAccettaERicorda : t->accettato_ ? vcAccettaUnaVolta : vcRifiuta;
}

void TMailThread::AvanzamentoDll(int fatti, int totale, void* contesto)
{
    auto* t = static_cast<TMailThread*>(contesto);
    t->fatti_ = fatti;
    t->totale_ = totale;
    t->coloreStato_ = ColoreInCorso;
    t->testoStato_ = services::TestoAvanzamento(fatti, totale);
    t->SincronizzaStatoInvio();
}

void TMailThread::TimeoutDll(bool* riprova, void* contesto)
{
    auto* t = static_cast<TMailThread*>(contesto);
    Synchronize([t] {
        t->riprova_ = false;
        t->riprova_ = support::UserDialogs::Current().Message(
                          "Il tempo a disposizione per l'invio della mail è scaduto. Si desidera riprovare?",
                          "Timeout operazione", support::MB_YESNO | support::MB_ICONQUESTION) == support::IDYES;
    });
    *riprova = t->riprova_;
}

void AvviaInvio(const std::string& fileEml, const rtl::TStringList& allegati, const services::DatiInvioMail& dati,
                TMailThread::MostraStato mostraStato, services::ConfermaCertificato conferma)
{
    auto* thread = new TMailThread(fileEml, allegati, dati, std::move(mostraStato), std::move(conferma));
    thread->FreeOnTerminate = true;
    thread->Start();
}

} // namespace assist
