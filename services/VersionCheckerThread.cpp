// The update check thread.
#include "services/VersionCheckerThread.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/FileHelpers.h"
#include "Support/GestioneEccezioni.h"
#include "Support/Versioni.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/TextCompare.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

namespace services {

namespace {

const char* const Unita = "VersionCheckerThread";
const long DimensioneMassima = 1 << 20;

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

std::size_t ScriviFile(char* dati, std::size_t dimensione, std::size_t quanti, void* contesto)
{
    return std::fwrite(dati, dimensione, quanti, static_cast<std::FILE*>(contesto)) * dimensione;
}

// The document's name as the client takes it from the address: its last path
// part, "updates.txt" when that is empty or not a plain name.
std::string NomeDocumento(const std::string& indirizzo)
{
    std::string percorso = indirizzo.substr(0, indirizzo.find_first_of("?#"));
    const std::size_t barra = percorso.find_last_of('/');
    std::string nome = barra == std::string::npos ? percorso : percorso.substr(barra + 1);
    if (nome.empty() || nome == "." || nome == ".." || support::PosizioneCarattereNonValido(nome) > 0)
        nome = "updates.txt";
    return nome;
}

} // namespace

std::optional<int> ConfrontaVersioni(const std::string& a, const std::string& b)
{
    bool validaA = false, validaB = false;
    std::vector<long long> pa = PartiVersione(a, validaA), pb = PartiVersione(b, validaB);
    if (!validaA || !validaB) return std::nullopt;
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
        if (rtl::SameText(riga.substr(0, uguale), chiave))
            return std::string(rtl::Trim(std::string_view(riga).substr(uguale + 1)));
    }
    return {};
}

std::string ServerAggiornamenti()
{
    const std::string predefinito = "https://www.pennaverde.it";
    auto* programma = support::ConfigurazioneApplicazione();
    return programma ? programma->ReadString("Aggiornamenti", "Server", predefinito) : predefinito;
}

TVersionCheckerThread::TVersionCheckerThread() : Indirizzo(ServerAggiornamenti() + "/updates/updates.txt")
{
    FreeOnTerminate = true;
    OnTerminate = [this](rtl::TThread&) { fileScaricati_.clear(); };
}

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
    Synchronize([this] { GuiUpdater(); });
}

void TVersionCheckerThread::GuiUpdater()
{
    if (callback_) callback_(risultato_);
}

int TVersionCheckerThread::ControllaVersione()
{
    const std::string locale = support::CartellaTemporanea() + "updates.upd";
    if (ScaricaFile(Indirizzo, locale, true).empty()) return -1;
    const std::string valore = LeggiVoceAggiornamenti(locale, chiaveProdotto_);
    if (valore.empty()) return -1;
    const std::optional<int> confronto = ConfrontaVersioni(versione_, valore);
    return confronto && *confronto < 0 ? 1 : 0;
}

std::string TVersionCheckerThread::ScaricaFile(const std::string& indirizzo, const std::string& percorsoLocale,
                                               bool sovrascrivi)
{
    try {
        CaricaFileHTTP(indirizzo);
        if (!support::CopiaFile(fileDocumento_, percorsoLocale, !sovrascrivi))
            throw rtl::Exception("Impossibile copiare \"" + fileDocumento_ + "\" in \"" + percorsoLocale + "\".");
        return percorsoLocale;
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "ScaricaFile", __LINE__, Unita, 2);
        return {};
    }
}

void TVersionCheckerThread::CaricaFileHTTP(const std::string& indirizzo)
{
    // HttpClientDocBegin: the document file in the temporary folder.
    fileDocumento_ = support::CartellaTemporanea() + NomeDocumento(indirizzo);
    if (std::find(fileScaricati_.begin(), fileScaricati_.end(), fileDocumento_) == fileScaricati_.end())
        fileScaricati_.push_back(fileDocumento_);
    try {
        std::FILE* documento = std::fopen(fileDocumento_.c_str(), "wb");
        if (!documento) throw rtl::Exception("Impossibile creare \"" + fileDocumento_ + "\".");
        CURL* curl = curl_easy_init();
        char errore[CURL_ERROR_SIZE] = {};
        CURLcode esito = CURLE_FAILED_INIT;
        if (curl) {
            curl_easy_setopt(curl, CURLOPT_URL, indirizzo.c_str());
            curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
            curl_easy_setopt(curl, CURLOPT_FAILONERROR, 1L);
            curl_easy_setopt(curl, CURLOPT_NOPROXY, "*");
            curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(curl, CURLOPT_TIMEOUT, TimeoutSecondi);
            curl_easy_setopt(curl, CURLOPT_MAXFILESIZE, DimensioneMassima);
            curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errore);
            curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, ScriviFile);
            curl_easy_setopt(curl, CURLOPT_WRITEDATA, documento);
            esito = curl_easy_perform(curl);
            curl_easy_cleanup(curl);
        }
        // HttpClientDocEnd: the document file is closed.
        const bool chiuso = std::fclose(documento) == 0;
        if (esito != CURLE_OK)
            throw rtl::Exception(indirizzo + ": " + (errore[0] ? errore : curl_easy_strerror(esito)));
        if (!chiuso) throw rtl::Exception("Impossibile scrivere \"" + fileDocumento_ + "\".");
    } catch (const std::exception& e) {
        support::GestisciEccezione("", e, "CaricaFileHTTP", __LINE__, Unita, 2);
        throw;
    }
}

void AvviaControlloVersione(TVersionCheckerThread::Callback mostraStato)
{
    auto* thread = new TVersionCheckerThread();
    thread->ImpostaControllo("Pennaverde 3", support::VersioneProgramma, std::move(mostraStato));
    thread->Start();
}

} // namespace services
