// What the main window decides without its controls: the settings it reads,
// its menu colour sets (default, company, custom) and which is active, the
// branding file with its enciphered entries, the web and assistance entries of
// the "&Help" menu, and the update panel's look for each update result.
#pragma once

#include "Support/Colori.h"

#include <string>
#include <utility>
#include <vector>

namespace data {
struct ErroreCaricamento;
}
namespace support {
class TConfigurazione;
}

namespace documents {

// ---- settings read at creation and after every settings window ----
struct ImpostazioniFinestra {
    bool MostraSuggerimenti = true;
    bool AvvisoAllarmi = false;
    std::string Valuta; // UTF-8: the euro sign and a full stop by default
    int DecimaliTotali = 2, DecimaliPrezzi = 2, DecimaliQuantita = 2, DecimaliTotaliRiga = 2;
};
ImpostazioniFinestra LeggiImpostazioni(const support::TConfigurazione& configurazione);
// The currency text the main window holds ("Valuta" of "Fatture"); the default
// without a configuration.
std::string ValutaImpostata(const support::TConfigurazione* configurazione);

// ---- menu colours ----
struct ColoriMenu {
    bool MenuColorati = false;
    support::TColor FondoSelezionato = 16564924, BordoSelezionato = 9507846;
    support::TColor FondoVoce = support::clWhite, BordoVoce = support::clBtnShadow;
};
enum class InsiemeColori { Predefinito, Azienda, Personalizzato };
struct ColoriFinestra {
    ColoriMenu Predefinito, Azienda, Personalizzato;
    InsiemeColori Attivo = InsiemeColori::Predefinito;
    const ColoriMenu& Attivi() const;
};
inline constexpr support::TColor ColoreAziendaPredefinito = 10441478;
// A company's "Colore": 0 means the default colour.
support::TColor ColoreAzienda(int colore);
// The three sets for the company colour and the settings of "Interfaccia".
ColoriFinestra CaricaColori(support::TColor coloreAzienda, const support::TConfigurazione& configurazione);

// ---- branding file "Custom.dat" ----
// The customer identifier on line 1 and the deciphered name=value entries.
struct Personalizzazione {
    bool Presente = false;
    std::string Identificativo;
    std::vector<std::pair<std::string, std::string>> Voci;
    std::string Valore(const std::string& nome) const;
    // The entries are for this customer: "CustomId" equals line 1.
    bool Valida() const;
};
// The key pair of a customer identifier: the configured keys for the one
// branded customer, two empty keys for any other.
std::pair<std::string, std::string> ChiaviPersonalizzazione(const std::string& identificativo,
                                                            const support::TConfigurazione* programma);
// Reads the file; absent when it does not exist. Lines that do not decipher to
// a name=value entry are skipped.
Personalizzazione CaricaPersonalizzazione(const std::string& percorso, const support::TConfigurazione* programma);
// "CustomColor" as a colour; false when empty or not a decimal integer.
bool ColorePersonalizzato(const Personalizzazione& p, support::TColor& colore);

// ---- web and assistance entries of the "&Help" menu ----
struct VoceMenu {
    std::string Didascalia; // before the first ";"
    std::string Suggerimento; // after it: the address, for assistance maybe ";" and a subject
};
// An entry text "caption;rest"; false without a ";".
bool DividiVoce(const std::string& testo, VoceMenu& voce);
// The branding entries whose upper-cased name begins with the prefix
// ("WEBLINK", "ASSIST"), then the built-in ones, as menu items.
std::vector<VoceMenu> VociWeb(const Personalizzazione& p);
std::vector<VoceMenu> VociAssistenza(const Personalizzazione& p, const std::string& identificativoInstallazione);
// The address and subject of an assistance item's hint.
std::pair<std::string, std::string> DestinatarioAssistenza(const std::string& suggerimento);

// ---- update panel ----
struct StatoAggiornamenti {
    std::string Suggerimento;
    support::TColor Colore;
    std::string Didascalia;
};
// The look for a result code (1 newer version, 0 up to date, -1 no answer);
// false for any other code, which changes nothing.
bool StatoPerCodice(int codice, StatoAggiornamenti& stato);

// ---- company tables not loaded ----
// The message for the tables whose files could not be read as a company was
// chosen: each file named once, on a line of its own before the reader's
// message unless that message names it already.
std::string TestoTabelleNonCaricate(const std::vector<data::ErroreCaricamento>& errori);

// The maker's addresses shown by the program.
inline constexpr const char* IndirizzoWebProduttore = "www.ventoblu.example";

} // namespace documents
