// The library's one export. Builds the message, then tries to send it: a
// certificate the checks refuse is written to the presented-certificate file
// and put to the user (the file is removed once answered), and an accepted one
// makes the send start again; a time-out asks whether to try again. No
// exception leaves the library.
#include "outside/Postino/Certificati.h"
#include "outside/Postino/MessaggioMime.h"
#include "outside/Postino/TrasmissioneSmtp.h"
#include "services/InterfacciaPostino.h"

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

namespace {

// Null pointers from the caller become empty strings, so every field below can be read without its
// own null check.
std::string Testo(const char* s)
{
    return s ? s : "";
}

std::string Invia(const StructSendMail& record, const std::string& fileFidati, const std::string& filePresentato,
                  TVerificaCertificatoDll verifica, TAvanzamentoDll avanzamento, TTimeoutDll timeout, void* contesto)
{
    using namespace postino;
    // A negative count, or a positive one with no array, is refused before any element is read; a
    // count of 0 with a null array is accepted.
    if (record.NumeroAllegati < 0 || (record.NumeroAllegati > 0 && !record.Allegati))
        return "Elenco degli allegati non valido.";
    std::vector<Allegato> allegati;
    for (int i = 0; i < record.NumeroAllegati; ++i) {
        const StructAllegato& a = record.Allegati[i];
        std::string nome = Testo(a.NomeFile);
        const std::string percorso = Testo(a.Percorso);
        if (nome.empty())
            nome = percorso.substr(percorso.find_last_of('/') + 1);
        allegati.push_back({percorso, nome});
    }
    // Only ports above 65535 are refused; zero or a negative port falls back to 25 on the next
    // lines, as a non-positive time-out falls back to 30 seconds.
    if (record.Porta > 65535)
        return "Porta del server SMTP non valida: " + std::to_string(record.Porta) + ".";

    const Messaggio messaggio = CostruisciMessaggio(Testo(record.FileEml), allegati);
    Connessione connessione{Testo(record.Server), record.Porta > 0 ? record.Porta : 25, Testo(record.Utente),
                            Testo(record.Password), record.Timeout > 0 ? record.Timeout : 30};
    // Built once, before the loop, so a certificate accepted in one round is still accepted when
    // the send starts again.
    FiduciaServer fiducia(connessione.host, fileFidati);
    // Each round is one full attempt; the loop ends only by returning, with an empty string on
    // success or with the error text.
    for (;;) {
        std::string errore;
        switch (Trasmetti(connessione, messaggio, fiducia, {avanzamento, contesto}, errore)) {
        case EsitoInvio::Inviata:
            return {};
        case EsitoInvio::CertificatoNonFidato: {
            if (!filePresentato.empty())
                ScriviPem(fiducia.Presentato(), filePresentato);
            DettagliCertificato dettagli;
            CompilaDettagli(fiducia.Presentato(), dettagli);
            // With no callback the answer is a refusal, and the send ends.
            const TVerifyChoice scelta = verifica ? verifica(&dettagli.record, contesto) : vcRifiuta;
            // The file was written for the question alone.
            if (!filePresentato.empty())
                std::remove(filePresentato.c_str());
            if (scelta != vcAccettaUnaVolta && scelta != vcAccettaERicorda)
                return "Certificato del server SMTP rifiutato.";
            // The flag tells FiduciaServer whether to remember the acceptance; the break then
            // starts a new attempt.
            fiducia.Accetta(scelta == vcAccettaERicorda);
            break;
        }
        case EsitoInvio::Timeout: {
            // Starts false, so a missing callback, or one that leaves it unchanged, ends with the
            // time-out text.
            bool riprova = false;
            if (timeout)
                timeout(&riprova, contesto);
            if (!riprova)
                return errore;
            break;
        }
        case EsitoInvio::Errore:
            return errore;
        }
    }
}

} // namespace

__attribute__((visibility("default"))) char* SendMail(StructSendMail mail, char* certificatoFidato,
                                                      char* certificatoPresentato, TVerificaCertificatoDll verifica,
                                                      TAvanzamentoDll avanzamento, TTimeoutDll timeout,
                                                      void* contesto)
{
    // Being thread_local, the text outlives the return: the pointer handed back stays valid until
    // the next SendMail call on the same thread overwrites it.
    thread_local std::string risultato;
    try {
        risultato = Invia(mail, Testo(certificatoFidato), Testo(certificatoPresentato), verifica, avanzamento,
                          timeout, contesto);
    } catch (const std::exception& e) {
        risultato = e.what();
    } catch (...) {
        risultato = "Errore imprevisto nell'invio della mail.";
    }
    return risultato.data();
}
