// Assist's mail thread: the send and its synchronised steps.
#include "assist/InvioAssist.h"

#include "Support/UserDialogs.h"

namespace assist {

// The attachment paths are copied with AddStrings in the body, not in the initialiser list. The
// callbacks are moved in, and an empty callback is kept as it is and checked where it is used.
TMailThread::TMailThread(const std::string& fileEml, const rtl::TStringList& allegati,
                         const services::DatiInvioMail& dati, MostraStato mostraStato,
                         services::ConfermaCertificato conferma)
    : fileEml_(fileEml), dati_(dati), mostraStato_(std::move(mostraStato)), conferma_(std::move(conferma))
{
    allegati_.AddStrings(allegati);
}

// The three state fields are read inside the synchronised call, so the window gets the values set
// just before it. Without a status callback nothing is shown.
void TMailThread::SincronizzaStatoInvio()
{
    Synchronize([this] {
        if (mostraStato_)
            mostraStato_(statoInvio_, testoStato_, coloreStato_);
    });
}

// There are always at least two reports: "in progress" first, then "sent" or "failed", decided by
// whether InviaFileEml returned an empty error text. Progress reports may come in between.
void TMailThread::Execute()
{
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
    return services::InviaMailDll(dati_, fileEml_, &allegati_, Callback());
}

bool TMailThread::ChiediConfermaCertificato(const StructCertificate& certificato, bool& ricorda)
{
    // Without a confirmation callback the certificate is refused.
    return conferma_ && conferma_(certificato, ricorda);
}

void TMailThread::MostraAvanzamento(int fatti, int totale)
{
    // A progress report leaves statoInvio_ as it was and changes only the colour and the text.
    coloreStato_ = ColoreInCorso;
    testoStato_ = services::TestoAvanzamento(fatti, totale);
    SincronizzaStatoInvio();
}

// Only a Yes answer makes the library try the send again.
bool TMailThread::ChiediRiprova()
{
    return support::UserDialogs::Current().Message(
               "Il tempo a disposizione per l'invio della mail è scaduto. Si desidera riprovare?",
               "Timeout operazione", support::MB_YESNO | support::MB_ICONQUESTION) == support::IDYES;
}

void AvviaInvio(const std::string& fileEml, const rtl::TStringList& allegati, const services::DatiInvioMail& dati,
                TMailThread::MostraStato mostraStato, services::ConfermaCertificato conferma)
{
    auto* thread = new TMailThread(fileEml, allegati, dati, std::move(mostraStato), std::move(conferma));
    thread->FreeOnTerminate = true;
    thread->Start();
}

} // namespace assist
