// The main window's mail queue, headless: the queued mails in their order, the
// status message and light of the status bar, the start of the next waiting
// mail (one at a time), the record of a mailing in TabellaAltroFatture, and the
// mail settings with the password asked for once per run. The main window
// forwards its MostraStatoServizi, RegistraInvioMail and AggiornaCodaMail here
// and shows the status through OnStatoServizi. Everything runs on the GUI
// thread; the mail thread reaches it only through synchronised calls.
#pragma once

#include "Support/ImpostazioniMail.h"
#include "documents/StrutturaMail.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace db {
class TDataSet;
}
namespace rtl {
class TStringList;
}

namespace documents {

// Status colour codes of the services (mail thread, background backup).
constexpr int ColoreStatoOccupato = 65535; // yellow light
constexpr int ColoreStatoErrore = 255;     // red light
constexpr int ColoreStatoFatto = 32768;    // green light

enum class TLuceStato { Nessuna, Gialla, Rossa, Verde };
// The light of a colour code; any other code shows none.
TLuceStato LuceDaColore(int colore);

class TCodaMail {
public:
    // The table of mailing dates (TabellaAltroFatture), borrowed.
    explicit TCodaMail(db::TDataSet& tabellaAltroFatture);
    ~TCodaMail();
    TCodaMail(const TCodaMail&) = delete;
    TCodaMail& operator=(const TCodaMail&) = delete;

    // Starts the mail thread on a mail already marked as sending (the program
    // sets services::AvviaMailThread). Set before the first mail is queued.
    std::function<void(TStrutturaMail&)> AvviaThread;
    // Called whenever the status text or light changes.
    std::function<void(const std::string& testo, TLuceStato luce)> OnStatoServizi;

    support::ImpostazioniMail Impostazioni;

    // Appends the mail under its document name and runs AggiornaCodaMail.
    void AccodaMail(std::unique_ptr<TStrutturaMail> mail);
    // Removes the sent mails (and their exported files), counts the others,
    // writes the status text and light, and starts the first waiting mail when
    // none is sending.
    void AggiornaCodaMail();
    // Shows a status text with the light of the colour code.
    void MostraStatoServizi(const std::string& testo, int colore);
    // Records in TabellaAltroFatture that the mail's document was mailed now:
    // only for a mail that was sent; a failed or unsent mail records nothing.
    void RegistraInvioMail(const TStrutturaMail& mail);
    // The password held for the run; when empty it is first asked for
    // ("Autenticazione", "Password", masked) and kept even when left empty.
    const std::string& PasswordMail();
    // Deletes the exported file of every queued mail (the program is closing).
    void EliminaAllegatiCoda();
    // One line per queued mail: its caption, "=" and 0 (sent), 1 (waiting or
    // sending) or 2 (failed).
    std::unique_ptr<rtl::TStringList> ElencoStatoCoda() const;

    int Conteggio() const { return static_cast<int>(coda_.size()); }
    TStrutturaMail& Mail(int indice) const { return *coda_.at(static_cast<std::size_t>(indice)); }
    // The last mail handed to the mail thread, or null.
    const TStrutturaMail* MailInCorso() const { return mailInCorso_; }
    const std::string& TestoStato() const { return testo_; }
    TLuceStato Luce() const { return luce_; }

private:
    void AvviaInvioMail(TStrutturaMail& mail);
    void Notifica();

    db::TDataSet& altroFatture_;
    std::vector<std::unique_ptr<TStrutturaMail>> coda_;
    const TStrutturaMail* mailInCorso_ = nullptr;
    std::string testo_ = "Nessuna mail inviata";
    TLuceStato luce_ = TLuceStato::Verde;
};

} // namespace documents
