// The error entry, its levels and the sender registry. Showing a report is a
// replaceable function so that this headless library needs no window: the
// window layer installs the error-report dialog at start.
#include "Support/GestioneEccezioni.h"

#include "Support/FileHelpers.h"
#include "Support/Log.h"
#include "Support/MessaggiChiave.h"
#include "Support/RapportoErrore.h"
#include "platform/rtl/Exceptions.h"

#include <atomic>
#include <mutex>
#include <typeinfo>

namespace support {

namespace {

std::atomic<IExceptSender*> senderRegistrato{nullptr};

std::mutex& MutexFunzioni()
{
    static std::mutex m;
    return m;
}

MostraEccezioneFn& FunzioneMostra()
{
    static MostraEccezioneFn fn;
    return fn;
}

MostraRapportoFn& FunzioneRapporto()
{
    static MostraRapportoFn fn;
    return fn;
}

std::string NomeFile(const char* percorso)
{
    if (!percorso) return {};
    const std::string p(percorso);
    const auto barra = p.find_last_of("/\\");
    return barra == std::string::npos ? p : p.substr(barra + 1);
}

// Without a window: the report files and the log entry, as the dialog writes them.
void RapportoSenzaFinestra(const DatiEccezione& d, IExceptSender*)
{
    const std::string cartella = CartellaRapportoErrore();
    EliminaFileRapportoErrore(cartella);
    ScriviRapportoErrore(cartella, TestoRapportoErrore(d, rtl::Now()));
}

} // namespace

DatiEccezione DatiDaEccezione(const std::string& testo, const std::exception* e,
                              const char* funzione, int riga, const char* fileSorgente,
                              std::int8_t livello)
{
    DatiEccezione d;
    d.testo = testo;
    d.funzione = funzione ? funzione : "";
    d.riga = riga;
    d.fileSorgente = NomeFile(fileSorgente);
    d.livello = livello;
    d.eccezione = e;
    if (!e)
        return d;
    d.messaggio = e->what();
    if (auto* ex = dynamic_cast<const rtl::Exception*>(e)) {
        d.indirizzo = ex->ThrowAddress();
        d.messaggio = ex->Message();
        d.tipoLanciato = ex->ClassName();
        d.fileLancio = NomeFile(ex->ThrowFile());
        d.rigaLancio = static_cast<int>(ex->ThrowLine());
    } else {
        d.tipoLanciato = typeid(*e).name();
    }
    return d;
}

namespace {

// A file that cannot be created or written (a missing folder, a refusal of
// rights, a full disk, a medium read-only) is a state of the files the
// message names with the system's reason, never an anomaly of the program:
// whatever level its handler gives it, the user reads it as a plain error.
DatiEccezione Classificata(const DatiEccezione& dati)
{
    const bool diFile = dynamic_cast<const rtl::EFCreateError*>(dati.eccezione) ||
                        dynamic_cast<const rtl::EWriteError*>(dati.eccezione);
    if (dati.livello > 0 || !diFile) return dati;
    DatiEccezione d = dati;
    d.livello = 1;
    d.testo = d.testo.empty() ? d.messaggio : d.testo + "\n\n" + d.messaggio;
    return d;
}

} // namespace

void GestisciEccezione(const DatiEccezione& dati) noexcept
{
    try {
        MostraEccezione(Classificata(dati), LeggiExceptSender());
    } catch (...) {
        ScriviLineaLogErrore(dati);
    }
}

void GestisciEccezione(const std::string& testo, const std::exception& e, const char* funzione,
                       int riga, const char* fileSorgente, std::int8_t livello) noexcept
{
    try {
        GestisciEccezione(DatiDaEccezione(testo, &e, funzione, riga, fileSorgente, livello));
    } catch (...) {
    }
}

void EseguiGestore(const char* funzione, const std::function<void()>& gestore, AvvisoErrore avviso,
                   std::source_location chiamata)
{
    try {
        gestore();
    } catch (const std::exception& e) {
        const bool messaggio = avviso == AvvisoErrore::Messaggio;
        GestisciEccezione(messaggio ? e.what() : "", e, funzione, static_cast<int>(chiamata.line()),
                          chiamata.file_name(), messaggio ? 1 : 0);
    }
}

void GestisciEccezioneSconosciuta(const std::string& testo, const char* funzione, int riga,
                                  const char* fileSorgente, std::int8_t livello) noexcept
{
    try {
        auto d = DatiDaEccezione(testo, nullptr, funzione, riga, fileSorgente, livello);
        d.messaggio = "Eccezione sconosciuta";
        GestisciEccezione(d);
    } catch (...) {
    }
}

void GestisciEccezioneCorrente(const std::string& testo, const char* funzione, int riga,
                               const char* fileSorgente, std::int8_t livello) noexcept
{
    try {
        throw;
    } catch (const std::exception& e) {
        GestisciEccezione(testo, e, funzione, riga, fileSorgente, livello);
    } catch (...) {
        GestisciEccezioneSconosciuta(testo, funzione, riga, fileSorgente, livello);
    }
}

void ImpostaExceptSender(IExceptSender* sender) { senderRegistrato = sender; }
IExceptSender* LeggiExceptSender() { return senderRegistrato; }

void ImpostaMostraEccezione(MostraEccezioneFn fn)
{
    std::lock_guard lock(MutexFunzioni());
    FunzioneMostra() = std::move(fn);
}

void ImpostaMostraRapportoErrore(MostraRapportoFn fn)
{
    std::lock_guard lock(MutexFunzioni());
    FunzioneRapporto() = std::move(fn);
}

void MostraEccezione(const DatiEccezione& dati, IExceptSender* sender)
{
    MostraEccezioneFn fn;
    {
        std::lock_guard lock(MutexFunzioni());
        fn = FunzioneMostra();
    }
    if (fn)
        fn(dati, sender);
    else
        MostraEccezionePerLivello(dati, sender);
}

void MostraEccezionePerLivello(const DatiEccezione& dati, IExceptSender* sender)
{
    if (dati.livello >= 2) {
        ScriviLineaLogErrore(dati);
        return;
    }
    if (dati.livello == 1) {
        ScriviLineaLogErrore(dati);
        MostraErroreSemplice(dati.testo);
        return;
    }
    // An error raised while a report is open (a window that fails at every
    // paint) is logged instead of opening report after report.
    static std::atomic<bool> rapportoAperto{false};
    if (rapportoAperto.exchange(true)) {
        ScriviLineaLogErrore(dati);
        return;
    }
    struct Chiusura {
        ~Chiusura() { rapportoAperto = false; }
    } chiusura;
    MostraRapportoFn rapporto;
    {
        std::lock_guard lock(MutexFunzioni());
        rapporto = FunzioneRapporto();
    }
    if (rapporto)
        rapporto(dati, sender);
    else
        RapportoSenzaFinestra(dati, sender);
    if (!dati.testo.empty())
        MostraErrore(dati.testo, "Errore nell'applicazione - (" + dati.fileSorgente + "," +
                                     std::to_string(dati.riga) + ")");
}

void MostraErroreSemplice(const std::string& testo)
{
    if (!testo.empty())
        MessaggioErrore(testo);
}

void ScriviLineaLogErrore(const DatiEccezione& d) noexcept
{
    try {
        TLog log(CartellaRapportoErrore());
        log.Scrivi("Errore livello " + std::to_string(d.livello) + " in " + d.funzione + " (" +
                   d.fileSorgente + ", " + std::to_string(d.riga) + "): " + d.tipoLanciato + " '" +
                   d.messaggio + "'" + (d.testo.empty() ? "" : " - " + d.testo));
    } catch (...) {
        // The log is the last resort: a failure to write it is not reported.
    }
}

} // namespace support
