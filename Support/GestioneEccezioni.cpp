// The error entry and the sender registry. Showing a report is a replaceable
// function so that this headless library needs no window: the window layer
// installs the error-report dialog at start.
#include "Support/GestioneEccezioni.h"

#include "Support/FileHelpers.h"
#include "Support/Log.h"
#include "Support/MessaggiChiave.h"
#include "platform/rtl/Exceptions.h"

#include <mutex>
#include <typeinfo>

namespace support {

namespace {

IExceptSender* senderRegistrato = nullptr;

std::mutex& MutexMostra()
{
    static std::mutex m;
    return m;
}

MostraEccezioneFn& FunzioneMostra()
{
    static MostraEccezioneFn fn;
    return fn;
}

void ScriviLog(const DatiEccezione& d)
{
    try {
        TLog log(CartellaDatiUtente("Debug"));
        log.Scrivi("Errore livello " + std::to_string(d.livello) + " in " + d.funzione + " (" +
                   d.fileSorgente + ", " + std::to_string(d.riga) + "): " + d.messaggio +
                   (d.testo.empty() ? "" : " - " + d.testo));
    } catch (...) {
        // The log is the last resort: a failure to write it is not reported.
    }
}

// Until the window layer installs the report dialog: the log line for every
// level, and the plain box for levels 1 and below when there is a text.
void MostraPredefinito(const DatiEccezione& d, IExceptSender*)
{
    ScriviLog(d);
    if (d.livello <= 1 && !d.testo.empty())
        MessaggioErrore(d.testo);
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
    d.fileSorgente = fileSorgente ? fileSorgente : "";
    d.livello = livello;
    d.eccezione = e;
    d.indirizzo = e;
    if (!e) {
        d.tipoLanciato = "";
        return d;
    }
    d.messaggio = e->what();
    if (auto* ex = dynamic_cast<const rtl::Exception*>(e)) {
        d.messaggio = ex->Message();
        d.tipoLanciato = ex->ClassName();
        d.fileLancio = ex->ThrowFile();
        d.rigaLancio = static_cast<int>(ex->ThrowLine());
    } else {
        d.tipoLanciato = typeid(*e).name();
    }
    return d;
}

void GestisciEccezione(const DatiEccezione& dati) noexcept
{
    try {
        MostraEccezione(dati, LeggiExceptSender());
    } catch (...) {
        ScriviLog(dati);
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

void ImpostaExceptSender(IExceptSender* sender) { senderRegistrato = sender; }
IExceptSender* LeggiExceptSender() { return senderRegistrato; }

void ImpostaMostraEccezione(MostraEccezioneFn fn)
{
    std::lock_guard lock(MutexMostra());
    FunzioneMostra() = std::move(fn);
}

void MostraEccezione(const DatiEccezione& dati, IExceptSender* sender)
{
    MostraEccezioneFn fn;
    {
        std::lock_guard lock(MutexMostra());
        fn = FunzioneMostra();
    }
    if (fn)
        fn(dati, sender);
    else
        MostraPredefinito(dati, sender);
}

} // namespace support
