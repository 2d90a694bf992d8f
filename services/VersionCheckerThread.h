// TVersionCheckerThread, the update check: one HTTP GET of the update list
// "/updates/updates.txt" on a worker thread (libcurl, redirects among http and
// https only, a time-out, at most 1 MiB however the server sends it), saved
// once as "updates.upd" in the per-user temporary folder (a failed or short
// download leaves nothing and keeps the last list); the entry of the product
// key (name compared without case, the first wins) is compared with the
// running version part by part as numbers. The result reaches the callback on
// the GUI thread: 1 a newer version is listed, 0 up to date, -1 no usable
// answer, with a text saying what happened and the address asked (errors are
// logged, never shown as boxes). Created suspended; it frees itself when it ends.
#pragma once

#include "platform/rtl/Thread.h"

#include <functional>
#include <optional>
#include <string>

namespace services {

// -1, 0, 1 as a is older, equal or newer than b, a missing part counting as 0;
// nothing when either is not a dotted number.
std::optional<int> ConfrontaVersioni(const std::string& a, const std::string& b);
// The value of the key's first line "key=value" (key without case), trimmed;
// "" when the file is missing or has no such line.
std::string LeggiVoceAggiornamenti(const std::string& file, const std::string& chiave);
// [Aggiornamenti] "Server" of the program-level settings: scheme and host of
// the maker's web server.
std::string ServerAggiornamenti();

class TVersionCheckerThread : public rtl::TThread {
public:
    // The result and what happened, for the main window's update panel.
    using Callback = std::function<void(int risultato, const std::string& descrizione)>;

    TVersionCheckerThread();

    void ImpostaControllo(const std::string& chiaveProdotto, const std::string& versione, Callback callback);
    // The list's address: ServerAggiornamenti() + "/updates/updates.txt" unless set.
    std::string Indirizzo;
    long TimeoutSecondi = 30;
    // The largest answer taken, whether the server declares its length or not.
    long long DimensioneMassima = 1 << 20;

    int ControllaVersione();
    // The local path, "" when the download failed (then Descrizione() says why).
    std::string ScaricaFile(const std::string& indirizzo, const std::string& percorsoLocale, bool sovrascrivi);
    // What the last check found, naming the address asked.
    const std::string& Descrizione() const { return descrizione_; }

protected:
    void Execute() override;

private:
    // The GET into the file; raises with the reason, in Italian, on a failure.
    void CaricaFileHTTP(const std::string& indirizzo, const std::string& file);
    void GuiUpdater();

    int risultato_ = -1;
    std::string chiaveProdotto_;
    std::string versione_;
    std::string descrizione_;
    Callback callback_;
};

// The main window's start of the check: "Pennaverde 3", the program version,
// and the callback that shows the result.
void AvviaControlloVersione(TVersionCheckerThread::Callback mostraStato);

} // namespace services
