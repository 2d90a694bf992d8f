// The one error entry: every handler that catches an error passes it here with
// a level, and the level alone decides what the user sees (0 or below: the
// error-report dialog; 1: a plain error box when the text is not empty; 2 and
// above: nothing, only a line in the log). A file that cannot be created or
// written (EFCreateError, EWriteError) is no anomaly of the program: given
// level 0 or below it is shown at level 1, its message (the file and the
// system's reason) after the handler's text. Also the process-wide registry
// of the report sender.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <source_location>
#include <string>

namespace support {

class IExceptSender;

// What a handler knows of a caught error, in the order the report lists it.
struct DatiEccezione {
    std::string testo;          // the sentence shown to the user, or empty
    std::string messaggio;      // the exception's message
    std::string funzione;       // the catching function, as a literal
    int riga = 0;               // the handler's line
    std::string fileSorgente;   // the handler's source file (its name, without folders)
    const std::exception* eccezione = nullptr;  // the caught exception, or null
    const void* indirizzo = nullptr;            // the code that raised it, when known (our exception classes)
    std::string tipoLanciato;   // class name of what was thrown
    std::string fileLancio;     // source file of the throw point, "" when unknown
    int rigaLancio = 0;         // line of the throw point, 0 when unknown
    std::int8_t livello = 1;
};

// Fills the exception fields of the report from a caught exception: message,
// class name and throw point (our exception classes record it). Source file
// names lose their folders.
DatiEccezione DatiDaEccezione(const std::string& testo, const std::exception* e,
                              const char* funzione, int riga, const char* fileSorgente,
                              std::int8_t livello);

// The error entry with the eleven values of a report.
void GestisciEccezione(const DatiEccezione& dati) noexcept;
// The usual call from a handler: GestisciEccezione("Testo", e, "Funzione", __LINE__, __FILE__, 1).
void GestisciEccezione(const std::string& testo, const std::exception& e, const char* funzione,
                       int riga, const char* fileSorgente, std::int8_t livello) noexcept;
// For a catch (...) that has no exception object.
void GestisciEccezioneSconosciuta(const std::string& testo, const char* funzione, int riga,
                                  const char* fileSorgente, std::int8_t livello) noexcept;
// Inside a catch block: reports the exception being handled, whatever its type.
void GestisciEccezioneCorrente(const std::string& testo, const char* funzione, int riga,
                               const char* fileSorgente, std::int8_t livello) noexcept;

// Runs a window's handler that catches nothing itself. An error it raises goes
// to the error entry named after the handler and the line and file of the call:
// by default as an error that no handler caught (level 0: the error-report
// dialog, and the program goes on); with AvvisoErrore::Messaggio at level 1,
// the user seeing the error's message in the plain error box.
enum class AvvisoErrore { Rapporto, Messaggio };
void EseguiGestore(const char* funzione, const std::function<void()>& gestore,
                   AvvisoErrore avviso = AvvisoErrore::Rapporto,
                   std::source_location chiamata = std::source_location::current());

// The registered sender (not owned); null until registered.
void ImpostaExceptSender(IExceptSender* sender);
IExceptSender* LeggiExceptSender();

// Shows a report with the given sender: the installed display, else the levels
// below. The program's window layer installs a display that brings reports of
// other threads to the user-interface thread; tests install one that records.
// An empty function returns to the levels.
using MostraEccezioneFn = std::function<void(const DatiEccezione&, IExceptSender*)>;
void ImpostaMostraEccezione(MostraEccezioneFn fn);
void MostraEccezione(const DatiEccezione& dati, IExceptSender* sender);

// The levels: 0 or below the report (then, when there is a text, an error box
// captioned "Errore nell'applicazione - (file,riga)"); 1 the log line and the
// plain box when the text is not empty; 2 and above the log line only. A
// report of level 0 that arrives while another is open is only logged.
void MostraEccezionePerLivello(const DatiEccezione& dati, IExceptSender* sender);
// The plain error box with the text; nothing for an empty text.
void MostraErroreSemplice(const std::string& testo);
// One line for the report in the log of the day ("Debug" folder); never raises,
// safe from any thread.
void ScriviLineaLogErrore(const DatiEccezione& dati) noexcept;

// The report of level 0 and below. The default writes the report files and the
// log without a window; the window layer installs the error-report dialog.
using MostraRapportoFn = std::function<void(const DatiEccezione&, IExceptSender*)>;
void ImpostaMostraRapportoErrore(MostraRapportoFn fn);

} // namespace support
