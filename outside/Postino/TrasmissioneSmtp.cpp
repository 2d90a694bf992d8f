// The SMTP dialogue on libcurl (OpenSSL back end). The message is already
// built; curl reads it from memory, dot-stuffs it and sends the envelope.
#include "outside/Postino/TrasmissioneSmtp.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <mutex>

namespace postino {

namespace {

// The read callback's state for one transfer: the message, how far curl has read into it, and the
// last progress value reported.
struct Lettura {
    const std::string* dati = nullptr;
    std::size_t posizione = 0;
    Avanzamento avanzamento;
    // Starts at -1 so that the first call is reported even at position 0.
    int ultimoRiferito = -1;
};

void RiferisciAvanzamento(Lettura& l)
{
    const int fatti = static_cast<int>(l.posizione);
    // Reports only when the position has moved, so a later read that copies nothing does not
    // repeat the same value.
    if (!l.avanzamento.funzione || fatti == l.ultimoRiferito)
        return;
    l.ultimoRiferito = fatti;
    // Bytes done and total bytes, e.g. 4096 of a 10000-byte message.
    l.avanzamento.funzione(fatti, static_cast<int>(l.dati->size()), l.avanzamento.contesto);
}

std::size_t Leggi(char* buffer, std::size_t dimensione, std::size_t quanti, void* arg)
{
    auto& l = *static_cast<Lettura*>(arg);
    // Copies at most what curl's buffer holds or what is left; once the message is exhausted n is
    // 0, which tells curl the upload is over.
    const std::size_t n = std::min(dimensione * quanti, l.dati->size() - l.posizione);
    std::memcpy(buffer, l.dati->data() + l.posizione, n);
    l.posizione += n;
    RiferisciAvanzamento(l);
    return n;
}

// curl calls this while preparing the TLS context, so FiduciaServer can install its checks on the
// OpenSSL SSL_CTX before the handshake.
CURLcode ContestoTls(CURL*, void* contesto, void* arg)
{
    static_cast<FiduciaServer*>(arg)->Installa(static_cast<SSL_CTX*>(contesto));
    return CURLE_OK;
}

// The server's last reply when it refused something (a code from 400 on), as
// the server worded it: the reason the user reads when the dialogue fails
// there. curl hands every line the server sends to the debug function.
struct RispostaServer {
    std::string ultima;    // the reply being received, line by line
    std::string rifiuto;   // the last complete reply when it was a refusal
};

int RegistraRisposta(CURL*, curl_infotype tipo, char* dati, std::size_t quanti, void* arg)
{
    // Only text received from the server is kept; outgoing data and curl's own messages are
    // ignored.
    if (tipo != CURLINFO_HEADER_IN)
        return 0;
    auto& r = *static_cast<RispostaServer*>(arg);
    std::string riga(dati, quanti);
    while (!riga.empty() && (riga.back() == '\n' || riga.back() == '\r'))
        riga.pop_back();
    // "554-..." continues a reply, "554 ..." ends it.
    if (riga.size() < 3 || !std::isdigit(static_cast<unsigned char>(riga[0])))
        return 0;
    // The lines of a multi-line reply are joined with spaces into one text.
    r.ultima += (r.ultima.empty() ? "" : " ") + riga;
    if (riga.size() > 3 && riga[3] == '-')
        return 0;
    // Each complete reply replaces what is held: a code from 4xx up keeps it as the refusal, and
    // anything lower clears it, so "550 ..." followed by "221 ..." leaves rifiuto empty.
    r.rifiuto = riga[0] >= '4' ? r.ultima : std::string();
    r.ultima.clear();
    return 0;
}

// Only letters, digits, '.', '-' and '_' pass, so the name cannot bring a scheme, port, user or
// path into the URL built from it.
bool HostValido(const std::string& host)
{
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

std::string TestoErrore(CURLcode codice, const char* dettaglio, const std::string& rifiuto, const Connessione& c)
{
    std::string testo;
    // curl's error detail names the SMTP command that failed; "RCPT" and "MAIL failed" set a
    // refused recipient or sender apart from other broken dialogues.
    const bool destinatario = std::strstr(dettaglio, "RCPT") != nullptr;
    const bool mittente = std::strstr(dettaglio, "MAIL failed") != nullptr;
    switch (codice) {
    case CURLE_LOGIN_DENIED:
        testo = "Autenticazione rifiutata dal server SMTP: nome utente o password errati.";
        break;
    case CURLE_COULDNT_RESOLVE_HOST:
        testo = "Server SMTP non trovato: " + c.host + ".";
        break;
    case CURLE_COULDNT_CONNECT:
        testo = "Impossibile connettersi al server SMTP " + c.host + " sulla porta " + std::to_string(c.porta) + ".";
        break;
    case CURLE_USE_SSL_FAILED:
        testo = "Il server SMTP non offre una connessione cifrata (STARTTLS).";
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
        testo = "Connessione cifrata con il server SMTP non riuscita.";
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        // Checked in this order: recipient, then sender, then any refusal the server worded, then
        // a plain broken connection.
        testo = destinatario ? "Destinatario rifiutato dal server SMTP."
                : mittente   ? "Mittente rifiutato dal server SMTP."
                : !rifiuto.empty() ? "Il server SMTP ha rifiutato la mail."
                             : "La connessione con il server SMTP si è interrotta.";
        break;
    default:
        // Any other curl code is shown by its number.
        testo = "Invio della mail non riuscito (errore " + std::to_string(int(codice)) + ").";
    }
    // The server's own words say why, where it gave them; the transfer
    // library's reasons are English and stay out of the user's message.
    return rifiuto.empty() ? testo : testo + " Risposta del server: " + rifiuto;
}

// Deleters that release the handle and the recipient list on every return from Trasmetti.
struct LiberaCurl {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
struct LiberaLista {
    void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

} // namespace

EsitoInvio Trasmetti(const Connessione& c, const Messaggio& messaggio, FiduciaServer& fiducia,
                     const Avanzamento& avanzamento, std::string& errore)
{
    static std::once_flag avvio;
    // call_once runs the global initialisation a single time, even when several threads send at
    // once.
    std::call_once(avvio, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!HostValido(c.host)) {
        errore = "Nome del server SMTP non valido: '" + c.host + "'.";
        return EsitoInvio::Errore;
    }
    std::unique_ptr<CURL, LiberaCurl> h(curl_easy_init());
    if (!h) {
        errore = "Impossibile preparare la connessione SMTP.";
        return EsitoInvio::Errore;
    }
    std::unique_ptr<curl_slist, LiberaLista> destinatari;
    for (const auto& d : messaggio.destinatari)
        destinatari.reset(curl_slist_append(destinatari.release(), ("<" + d + ">").c_str()));

    // Port 465 uses TLS from the first byte; every other port starts in plain text, and STARTTLS
    // is then demanded.
    const std::string url = std::string(c.porta == 465 ? "smtps://" : "smtp://") + c.host + ":" +
                            std::to_string(c.porta);
    const std::string mittente = "<" + messaggio.mittente + ">";
    // The read state, error buffer and reply record live in this frame, which outlives
    // curl_easy_perform, the only call that uses them.
    Lettura lettura{&messaggio.dati, 0, avanzamento};
    char dettaglio[CURL_ERROR_SIZE] = {};
    RispostaServer risposta;
    CURL* e = h.get();
    curl_easy_setopt(e, CURLOPT_URL, url.c_str());
    // Keeps curl from using signals for its time-outs, so it can run on any thread.
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, dettaglio);
    curl_easy_setopt(e, CURLOPT_DEBUGFUNCTION, &RegistraRisposta);
    curl_easy_setopt(e, CURLOPT_DEBUGDATA, &risposta);
    // curl calls the debug function only in verbose mode, and that is how the server's replies
    // reach RegistraRisposta.
    curl_easy_setopt(e, CURLOPT_VERBOSE, 1L);
    if (c.porta != 465)
        curl_easy_setopt(e, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    // Without a user name no credentials are set, and curl does not authenticate.
    if (!c.utente.empty()) {
        curl_easy_setopt(e, CURLOPT_USERNAME, c.utente.c_str());
        curl_easy_setopt(e, CURLOPT_PASSWORD, c.password.c_str());
    }
    curl_easy_setopt(e, CURLOPT_MAIL_FROM, mittente.c_str());
    curl_easy_setopt(e, CURLOPT_MAIL_RCPT, destinatari.get());
    curl_easy_setopt(e, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(e, CURLOPT_READFUNCTION, &Leggi);
    curl_easy_setopt(e, CURLOPT_READDATA, &lettura);
    curl_easy_setopt(e, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(messaggio.dati.size()));
    // The server's name is checked by FiduciaServer with the chain, so that a
    // certificate the user accepted passes whatever name it carries.
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 0L);
    // With no cached TLS session each attempt makes a full handshake, so the certificate reaches
    // FiduciaServer's checks again.
    curl_easy_setopt(e, CURLOPT_SSL_SESSIONID_CACHE, 0L);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &ContestoTls);
    curl_easy_setopt(e, CURLOPT_SSL_CTX_DATA, &fiducia);
    // The same seconds bound the connection and any stall: under 1 byte per second for c.timeout
    // seconds ends with CURLE_OPERATION_TIMEDOUT.
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, c.timeout);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(e, CURLOPT_LOW_SPEED_TIME, c.timeout);

    // Drops the certificate held from an earlier attempt, so Presentato() below refers to this
    // attempt alone.
    fiducia.DimenticaPresentato();
    const CURLcode codice = curl_easy_perform(e);
    if (codice == CURLE_OK)
        return EsitoInvio::Inviata;
    // A certificate still held after a failure is taken as its cause, ahead of curl's own code.
    if (fiducia.Presentato()) {
        errore = "Certificato del server SMTP non riconosciuto (" + fiducia.MotivoRifiuto() + ").";
        return EsitoInvio::CertificatoNonFidato;
    }
    // A time-out carries curl's own detail; every other failure is worded by TestoErrore.
    errore = codice == CURLE_OPERATION_TIMEDOUT
                 ? "Tempo scaduto nella comunicazione con il server SMTP. (" + std::string(dettaglio) + ")"
                 : TestoErrore(codice, dettaglio, risposta.rifiuto, c);
    return codice == CURLE_OPERATION_TIMEDOUT ? EsitoInvio::Timeout : EsitoInvio::Errore;
}

} // namespace postino
