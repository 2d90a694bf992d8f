// TExMailSend, the program's sender of error reports and support requests: it
// never mails anything itself. It writes the request into four files of the
// per-user application-data folder and starts Assist on them, which shows the
// request and mails it; without mail settings it writes a ready ".eml" file in
// the per-user temporary folder and opens it with the system's mail client.
// The main window registers one as the error entry's sender.
#pragma once

#include "Support/IExceptSender.h"

#include <memory>
#include <string>
#include <vector>

namespace rtl {
class TStringList;
}
namespace support {
class TConfigurazione;
}

namespace services {

// Where the support requests and error reports go.
inline constexpr const char* IndirizzoAssistenza = "assistenza@ventoblu.example";

// The subject of an error report: "Errore runtime " + product, version and
// installation identifier.
std::string OggettoSegnalazione();

// The four request files, in the per-user application-data folder; each
// writer returns its file's path.
std::string ScriviMailHeader(const std::string& mittente, const std::string& destinatario,
                             const std::string& oggetto);
std::string ScriviAssistHeader(const std::string& oggetto);
// "Inserire il testo della richiesta" when there are no lines.
std::string ScriviMailText(const rtl::TStringList* righe);
std::string ScriviMailAttachments(const rtl::TStringList* allegati);

// True when [EMail] ServerSMTP and Username are both set.
bool ParametriMailDefiniti(const support::TConfigurazione& configurazione);
// Each line without its "<b>" and "</b>" marks.
std::unique_ptr<rtl::TStringList> RimuoviTagGrassetto(const rtl::TStringList& righe);
// The sender of a request: the [EMail] "Mittente" setting, else the current
// company's mail address when it looks like one, else "" (Assist asks for it).
std::string MittenteRichiesta();

// The eight arguments of Assist: the user settings' folder and name, the
// trusted and the presented certificate, the four request files. Each is
// handed over whole, so a path may hold any character.
std::vector<std::string> ArgomentiAssist(const std::string& mailHeader, const std::string& assistHeader,
                                         const std::string& mailText, const std::string& mailAttachments);
// The program folder's Assist.
std::string PercorsoAssist();

class TExMailSend : public support::IExceptSender {
public:
    void InviaRapportoA(const std::string& indirizzo, const rtl::TStringList& righe,
                        const rtl::TStringList& allegati) override;
    void InviaRapporto(const rtl::TStringList& righe, const rtl::TStringList& allegati) override;
    // Writes the four files, then starts Assist on them (a failed start is
    // reported to the user) or, without mail settings, after a warning opens
    // the fallback ".eml" file. File errors travel to the caller.
    void InviaRichiesta(const std::string& indirizzo, const std::string& oggetto, const rtl::TStringList& righe,
                        const rtl::TStringList& allegati) override;

    // The fallback ".eml" file last written, "" when none.
    const std::string& FileEml() const { return fileEml_; }

private:
    std::string destinatario_;
    std::string fileEml_;
};

} // namespace services
