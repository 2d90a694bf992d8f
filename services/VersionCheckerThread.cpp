// The update check thread.
#include "services/VersionCheckerThread.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/Versioni.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SystemErrorText.h"
#include "platform/rtl/TextCompare.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <unistd.h>
#include <vector>

namespace services {

namespace {

const char* const Unita = "VersionCheckerThread";

// Splits at dots into numbers: "3.10.2" gives 3, 10, 2. An empty text, an empty part ("3..1",
// "3."), a non-digit or a part over 15 digits makes it invalid; the 15-digit cap keeps stoll
// within long long.
std::vector<long long> PartiVersione(const std::string& versione, bool& valida)
{
    std::vector<long long> parti;
    valida = !versione.empty();
    std::string parte;
    for (std::size_t i = 0; valida && i <= versione.size(); ++i) {
        if (i == versione.size() || versione[i] == '.') {
            if (parte.empty() || parte.size() > 15) valida = false;
            else parti.push_back(std::stoll(parte));
            parte.clear();
        } else if (versione[i] >= '0' && versione[i] <= '9') {
            parte += versione[i];
        } else {
            valida = false;
        }
    }
    return parti;
}

// The receiving end of the GET: the file and the bytes taken so far. Past the
// cap the transfer is ended, whatever length the server declared, if any.
struct Ricezione {
    std::FILE* file = nullptr;
    long long ricevuti = 0;
    // The cap, DimensioneMassima, set by CaricaFileHTTP; oltre records that the callback stopped
    // the transfer at it.
    long long massimo = 0;
    bool oltre = false;
};

std::size_t ScriviFile(char* dati, std::size_t dimensione, std::size_t quanti, void* contesto)
{
    auto& ricezione = *static_cast<Ricezione*>(contesto);
    const std::size_t n = dimensione * quanti;
    // With massimo 100, 90 bytes taken and 20 more offered, the chunk is refused whole and nothing
    // of it is written.
    if (ricezione.ricevuti + static_cast<long long>(n) > ricezione.massimo) {
        ricezione.oltre = true;
        // Answering fewer bytes than offered makes curl end the transfer with a write error; oltre
        // tells MotivoErrore it was the cap.
        return 0;
    }
    ricezione.ricevuti += static_cast<long long>(n);
    return std::fwrite(dati, 1, n, ricezione.file);
}

// What went wrong with the GET, in the user's words.
std::string MotivoErrore(const std::string& indirizzo, CURLcode esito, long stato, const Ricezione& ricezione,
                         long timeout, const char* dettaglio)
{
    // Checked before the switch because a stop at the cap arrives as CURLE_WRITE_ERROR, which
    // would otherwise read as a disk problem.
    if (ricezione.oltre || esito == CURLE_FILESIZE_EXCEEDED)
        return "La risposta del server degli aggiornamenti (" + indirizzo + ") supera " +
               std::to_string(ricezione.massimo) + " byte e non è stata accettata.";
    switch (esito) {
    case CURLE_HTTP_RETURNED_ERROR:
        return "Il server degli aggiornamenti ha risposto alla richiesta di " + indirizzo + " con l'errore HTTP " +
               std::to_string(stato) + ".";
    case CURLE_PARTIAL_FILE:
        return "La risposta del server degli aggiornamenti (" + indirizzo +
               ") è incompleta: la connessione si è chiusa prima della fine.";
    case CURLE_OPERATION_TIMEDOUT:
        return "Il server degli aggiornamenti (" + indirizzo + ") non ha risposto entro " + std::to_string(timeout) +
               " secondi.";
    case CURLE_WRITE_ERROR: return "Impossibile scrivere la lista degli aggiornamenti nella cartella temporanea.";
    default: break;
    }
    std::string motivo;
    switch (esito) {
    case CURLE_COULDNT_RESOLVE_HOST: motivo = "indirizzo sconosciuto"; break;
    case CURLE_COULDNT_CONNECT: motivo = "connessione non riuscita"; break;
    case CURLE_UNSUPPORTED_PROTOCOL: motivo = "sono ammessi solo indirizzi http e https"; break;
    case CURLE_URL_MALFORMAT: motivo = "indirizzo non valido"; break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CACERT_BADFILE: motivo = "connessione sicura non riuscita"; break;
    case CURLE_TOO_MANY_REDIRECTS: motivo = "troppi rinvii"; break;
    // Any other code uses curl's error buffer when it holds text, else curl's generic text for the
    // code.
    default: motivo = dettaglio && *dettaglio ? dettaglio : curl_easy_strerror(esito); break;
    }
    return "Non è stato possibile connettersi al server degli aggiornamenti (" + indirizzo + "): " + motivo + ".";
}

// False for an answer that cannot be a text list: control characters other
// than line ends and tabs (random bytes hold them).
bool TestoLeggibile(const std::string& file)
{
    std::ifstream lista(file, std::ios::binary);
    // The whole file is read in binary, so no line-end conversion hides a byte.
    const std::string testo{std::istreambuf_iterator<char>(lista), std::istreambuf_iterator<char>()};
    return std::none_of(testo.begin(), testo.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return (u < 0x20 && u != '\r' && u != '\n' && u != '\t') || u == 0x7F;
    });
}

} // namespace

std::optional<int> ConfrontaVersioni(const std::string& a, const std::string& b)
{
    bool validaA = false, validaB = false;
    std::vector<long long> pa = PartiVersione(a, validaA), pb = PartiVersione(b, validaB);
    // Either text not a version gives no answer rather than an order.
    if (!validaA || !validaB) return std::nullopt;
    // The shorter list is padded with zeros, so "3.1" equals "3.1.0"; "3.9" against "3.10"
    // compares 9 with 10 and gives -1.
    pa.resize(std::max(pa.size(), pb.size()), 0);
    pb.resize(pa.size(), 0);
    for (std::size_t i = 0; i < pa.size(); ++i)
        if (pa[i] != pb[i]) return pa[i] < pb[i] ? -1 : 1;
    return 0;
}

std::string LeggiVoceAggiornamenti(const std::string& file, const std::string& chiave)
{
    std::ifstream lista(file, std::ios::binary);
    std::string riga;
    while (std::getline(lista, riga)) {
        const std::size_t uguale = riga.find('=');
        if (uguale == std::string::npos) continue;
        // The key is the text before the first '=' as it stands, so "Key =" with a space does not
        // match "Key"; case is ignored and the first match wins.
        if (rtl::SameText(riga.substr(0, uguale), chiave))
            return std::string(rtl::Trim(std::string_view(riga).substr(uguale + 1)));
    }
    return {};
}

std::string ServerAggiornamenti()
{
    const std::string predefinito = "https://www.pennaverde.it";
    auto* programma = support::ConfigurazioneApplicazione();
    // [Aggiornamenti] Server of the program's configuration, or the built-in server when there is
    // no configuration or no such entry.
    return programma ? programma->ReadString("Aggiornamenti", "Server", predefinito) : predefinito;
}

TVersionCheckerThread::TVersionCheckerThread() : Indirizzo(ServerAggiornamenti() + "/updates/updates.txt")
{
    // With FreeOnTerminate the thread is its own owner; AvviaControlloVersione keeps no pointer to
    // it after Start.
    FreeOnTerminate = true;
}

// To be called before Start: Execute reads these fields on the worker thread without a lock.
void TVersionCheckerThread::ImpostaControllo(const std::string& chiaveProdotto, const std::string& versione,
                                             Callback callback)
{
    chiaveProdotto_ = chiaveProdotto;
    versione_ = versione;
    callback_ = std::move(callback);
}

void TVersionCheckerThread::Execute()
{
    risultato_ = -1;
    risultato_ = ControllaVersione();
    // The callback runs on the GUI thread with the result and the description; it is skipped when
    // none was set.
    Synchronize([this] { GuiUpdater(); });
}

void TVersionCheckerThread::GuiUpdater()
{
    if (callback_) callback_(risultato_, descrizione_);
}

// Returns 1 when the server lists a newer version, 0 for the same or an older one, and -1 on any
// failure with the reason in descrizione_; with versione_ 3.2 and a listed 3.10 the comparison
// gives -1 and the answer is 1.
int TVersionCheckerThread::ControllaVersione()
{
    descrizione_.clear();
    const std::string locale = support::CartellaTemporanea() + "updates.upd";
    if (ScaricaFile(Indirizzo, locale, true).empty()) return -1;
    const std::string server = "Il server degli aggiornamenti (" + Indirizzo + ")";
    const std::string valore = LeggiVoceAggiornamenti(locale, chiaveProdotto_);
    if (valore.empty()) {
        // An empty value means either that the key is missing from a real list or that the answer
        // was not text at all; TestoLeggibile tells which.
        descrizione_ = TestoLeggibile(locale)
                           ? server + " ha risposto, ma la sua lista non indica la versione di \"" + chiaveProdotto_ +
                                 "\"."
                           : server + " ha risposto con un contenuto che non è una lista di aggiornamenti.";
        return -1;
    }
    const std::optional<int> confronto = ConfrontaVersioni(versione_, valore);
    if (!confronto) {
        descrizione_ = server + " indica per \"" + chiaveProdotto_ + "\" la versione \"" + valore.substr(0, 40) +
                       "\", che non è un numero di versione.";
        return -1;
    }
    return *confronto < 0 ? 1 : 0;
}

std::string TVersionCheckerThread::ScaricaFile(const std::string& indirizzo, const std::string& percorsoLocale,
                                               bool sovrascrivi)
{
    // Received beside the list under a name of its own, which takes the
    // list's name only once whole: one file, and the last good list stays
    // when the download fails.
    std::string ricevuto = percorsoLocale + ".XXXXXX";
    bool creato = false;
    try {
        // mkstemp replaces the six X's with unique characters and creates the file; the descriptor
        // is closed at once because the download reopens the file by name.
        const int fd = ::mkstemp(ricevuto.data());
        if (fd < 0)
            throw rtl::Exception("Impossibile creare un file per la lista degli aggiornamenti accanto a \"" +
                                 percorsoLocale + "\": " + rtl::SystemErrorText(errno) + ".");
        creato = true;
        ::close(fd);
        CaricaFileHTTP(indirizzo, ricevuto);
        // Checked only after the download; with sovrascrivi false an existing list makes the call
        // fail and the received file go.
        if (!sovrascrivi && ::access(percorsoLocale.c_str(), F_OK) == 0)
            throw rtl::Exception("Il file \"" + percorsoLocale + "\" esiste già.");
        // rename over an existing list in the same folder replaces it in one step, so readers see
        // the old list or the new one.
        if (std::rename(ricevuto.c_str(), percorsoLocale.c_str()) != 0)
            throw rtl::Exception("Impossibile salvare la lista degli aggiornamenti in \"" + percorsoLocale +
                                 "\": " + rtl::SystemErrorText(errno) + ".");
        return percorsoLocale;
    } catch (const std::exception& e) {
        // The received file goes on every failure once it exists; the reason also becomes
        // descrizione_ for the callback.
        if (creato) std::remove(ricevuto.c_str());
        descrizione_ = e.what();
        support::GestisciEccezione("", e, "ScaricaFile", __LINE__, Unita, 2);
        return {};
    }
}

void TVersionCheckerThread::CaricaFileHTTP(const std::string& indirizzo, const std::string& file)
{
    try {
        Ricezione ricezione;
        ricezione.massimo = DimensioneMassima;
        ricezione.file = std::fopen(file.c_str(), "wb");
        if (!ricezione.file) throw rtl::Exception("Impossibile creare \"" + file + "\".");
        CURL* curl = curl_easy_init();
        char errore[CURL_ERROR_SIZE] = {};
        CURLcode esito = CURLE_FAILED_INIT;
        long stato = 0;
        if (curl) {
            curl_easy_setopt(curl, CURLOPT_URL, indirizzo.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            // Only http and https are allowed, for the first request and for every redirect, which
            // is what MotivoErrore's UNSUPPORTED_PROTOCOL text says.
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
            // HTTP answers of 400 and above end as CURLE_HTTP_RETURNED_ERROR instead of being
            // saved as the list.
            curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
            curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, TimeoutSecondi);
            // A declared length past the cap is refused before any byte; the
            // write callback stops every other answer at the cap.
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(DimensioneMassima));
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errore);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ScriviFile);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, &ricezione);
            esito = curl_easy_perform(curl);
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &stato);
            curl_easy_cleanup(curl);
        }
        // The file is closed on every path before any error is raised; a transfer error wins over
        // a failed close.
        const bool chiuso = std::fclose(ricezione.file) == 0;
        if (esito != CURLE_OK)
            throw rtl::Exception(MotivoErrore(indirizzo, esito, stato, ricezione, TimeoutSecondi, errore));
        if (!chiuso) throw rtl::Exception("Impossibile scrivere \"" + file + "\".");
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "CaricaFileHTTP", __LINE__, Unita, 2);
        // Reported here and raised again, so ScaricaFile removes the received file and reports it
        // as well.
        throw;
    }
}

void AvviaControlloVersione(TVersionCheckerThread::Callback mostraStato)
{
    auto* thread = new TVersionCheckerThread();
    // The product key and the program's version fill the check; the callback is moved into the
    // thread.
    thread->ImpostaControllo("Pennaverde 3", support::VersioneProgramma, std::move(mostraStato));
    thread->Start();
}

} // namespace services
