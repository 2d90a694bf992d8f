// The mail thread's body, its callbacks and their synchronised halves.
#include "services/MailThread.h"

#include "Support/Configurazioni.h"
#include "Support/GestioneEccezioni.h"
#include "Support/MessaggiChiave.h"
#include "Support/UserDialogs.h"
#include "documents/CodaMail.h"
#include "documents/StrutturaMail.h"

#include <mutex>

namespace services {

namespace {

// The mutex guards the certificate question, which the window layer can replace while a sending
// thread reads it. As a function-local static it is built on first use, so it exists before any
// caller needs it.
std::mutex& BloccoConferma()
{
    static std::mutex blocco;
    return blocco;
}

// Stays empty until ImpostaConfermaCertificato is called. While it is empty,
// ChiediConfermaCertificato refuses every certificate.
ConfermaCertificato& Conferma()
{
    static ConfermaCertificato conferma;
    return conferma;
}

} // namespace

void ImpostaConfermaCertificato(ConfermaCertificato conferma)
{
    std::lock_guard guardia(BloccoConferma());
    // The function is replaced under the lock. A thread that has already taken a copy keeps using
    // that copy.
    Conferma() = std::move(conferma);
}

std::string TestoAvanzamento(int fatti, int totale)
{
    // The ratio is computed in double and truncated. For example, 2 of 3 gives 66.67, shown as
    // "Invio mail in corso 66% (2/3)...". A total of zero or less gives 0 instead of dividing by
    // it.
    const int percentuale =
        totale > 0 ? static_cast<int>(static_cast<double>(fatti) / static_cast<double>(totale) * 100.0) : 0;
    return "Invio mail in corso " + std::to_string(percentuale) + "% (" + std::to_string(fatti) + "/" +
           std::to_string(totale) + ")...";
}

TMailThread::TMailThread(documents::TCodaMail& coda, documents::TStrutturaMail& mail) : coda_(coda), mail_(mail)
{
    // The settings are copied into dati_ here, so EseguiInvio reads only the thread's own copy.
    dati_.Server = coda.Impostazioni.ServerSMTP;
    dati_.Utente = coda.Impostazioni.Username;
    dati_.Password = coda.Impostazioni.Password;
    dati_.PortaSMTP = coda.Impostazioni.PortaSMTP;
    dati_.CertificatoFidato = support::CertificatoSmtp();
    dati_.CertificatoPresentato = support::CertificatoTemporaneo();
}

void TMailThread::MostraStato()
{
    // The status fields are written by Execute before this call and read by the lambda that runs
    // on the GUI thread.
    Synchronize([this] { coda_.MostraStatoServizi(testoStato_, coloreStato_); });
}

void TMailThread::Execute()
{
    coloreStato_ = documents::ColoreStatoOccupato;
    testoStato_ = "Invio mail in corso...";
    MostraStato();
    // An empty text means the mail was sent. It decides between Inviata and Fallita below.
    const std::string errore = EseguiInvio();
    // The outcome is written on the GUI thread, where the queue reads it.
    Synchronize([&] {
        documents::CambiaStatoInvio(mail_, errore.empty() ? documents::TStatoInvio::Inviata
                                                          : documents::TStatoInvio::Fallita,
                                    errore);
        coda_.MostraStatoServizi(testoStato_, coloreStato_);
    });
    // The record is written in its own synchronised call, and its exception is caught, so a failed
    // record does not prevent the queue step at the end.
    Synchronize([this] {
        try {
            coda_.RegistraInvioMail(mail_);
        } catch (const std::exception& e) {
            support::GestisciEccezione("Errore nella registrazione dell'invio della mail.", e, "Execute", __LINE__,
                                       __FILE__, 1);
        }
    });
    // This runs last, after the outcome and the record are written, because it moves the queue on
    // to the next mail.
    Synchronize([this] { coda_.AggiornaCodaMail(); });
}

std::string TMailThread::EseguiInvio()
{
    // The name is fixed in the temporary folder, so each send overwrites the previous file.
    const std::string percorso = support::CartellaTemp() + "Mail.eml";
    try {
        documents::ScriviFileEml(mail_, percorso);
    } catch (const std::exception& e) {
        // If the file cannot be written, the library is never called and the error text marks the
        // mail as failed.
        return std::string("Impossibile scrivere il file della mail: ") + e.what();
    }
    // The attachment list may be null, which means a mail without attachments.
    return InviaMailDll(dati_, percorso, mail_.Allegati.get(), Callback());
}

bool TMailThread::ChiediConfermaCertificato(const StructCertificate& certificato, bool& ricorda)
{
    ConfermaCertificato conferma;
    {
        std::lock_guard guardia(BloccoConferma());
        // Only a copy is taken under the lock, and it is called outside it. The lock is therefore
        // not held while the user answers, and ImpostaConfermaCertificato never waits on the
        // dialog.
        conferma = Conferma();
    }
    // With no function set, the answer is false and ricorda is left untouched.
    return conferma && conferma(certificato, ricorda);
}

void TMailThread::MostraAvanzamento(int fatti, int totale)
{
    Synchronize([this, fatti, totale] {
        coda_.MostraStatoServizi(TestoAvanzamento(fatti, totale), documents::ColoreStatoOccupato);
    });
}

bool TMailThread::ChiediRiprova()
{
    // Only IDYES asks for a retry; any other answer ends the wait.
    return support::MessaggioDomandaChiaveTitolo(
               "MsgQst.EmailTimeout",
               "Il tempo a disposizione per l'invio della mail è scaduto. Si desidera riprovare?",
               "Timeout operazione") == support::IDYES;
}

void AvviaMailThread(documents::TCodaMail& coda, documents::TStrutturaMail& mail)
{
    // The thread frees itself when it ends, so the caller keeps no pointer. FreeOnTerminate is set
    // before Start because the thread is created suspended.
    auto* thread = new TMailThread(coda, mail);
    thread->FreeOnTerminate = true;
    thread->Start();
}

} // namespace services
