// The binding to the mail library "libs/Postino.so", shared by the program's
// mail thread and by Assist: loaded once on the first send and kept loaded,
// released when the window that sends closes; the send record filled from the
// settings and the attachment list; the three callbacks passed through.
#pragma once

#include "services/InterfacciaPostino.h"

#include <string>

namespace rtl {
class TStringList;
}

namespace services {

// What a send needs besides the ".eml" file and the attachments.
struct DatiInvioMail {
    std::string Server;
    std::string Utente;
    std::string Password;
    std::string PortaSMTP = "smtp";    // the setting: a number or a service name
    std::string CertificatoFidato;     // "Smtp.cer"
    std::string CertificatoPresentato; // "Temp.cer"
};

struct CallbackMail {
    TVerificaCertificatoDll Verifica = nullptr;
    TAvanzamentoDll Avanzamento = nullptr;
    TTimeoutDll Timeout = nullptr;
    void* Contesto = nullptr;
};

// Word 8 of the record: the port of the setting PortaSMTP. A number is taken as
// it is; "smtp" is 25, "submission" 587, "smtps" and "submissions" 465; any
// other text gives -1, which the library reads as 25.
int PortaDaImpostazione(const std::string& porta);

// The library's path: the program's "libs" folder + "Postino.so" unless set.
std::string PercorsoLibreriaMail();
void ImpostaPercorsoLibreriaMail(const std::string& percorso); // "" returns to the default

// Loads the library once per process; a failed load leaves it unloaded.
void CaricaLibreriaMail();
bool LibreriaMailCaricata();
// Releases the library; while a send is running it stays loaded until the
// next call, since the running send still executes its code.
void ScaricaLibreriaMail();
// True while a send runs or a sending thread lives: the window that owns the
// queue waits for it to end before it goes away.
bool InvioMailInCorso();

// Held by a sending thread for its whole life (and by each send).
class TInvioInCorso {
public:
    TInvioInCorso();
    ~TInvioInCorso();
    TInvioInCorso(const TInvioInCorso&) = delete;
    TInvioInCorso& operator=(const TInvioInCorso&) = delete;
};

// Sends the ".eml" file with the attachments (full paths; none or null for a
// mail without attachments). The error text, empty when the mail was sent:
// "Dll handle is NULL" when the library cannot be loaded, "Non è stata
// definita alcuna password." without a password (nothing is sent), "DoSendMail
// is NULL" when the export is missing (the library is released), otherwise
// the library's own text.
std::string InviaMailDll(const DatiInvioMail& dati, const std::string& percorsoEml, const rtl::TStringList* allegati,
                         const CallbackMail& callback);

} // namespace services
