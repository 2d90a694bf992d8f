// The main window's settings, colour sets, branding entries, help-menu entries
// and update panel states (see FinestraPrincipale.h).
#include "documents/FinestraPrincipale.h"

#include "Support/CifraTesto.h"
#include "Support/Configurazione.h"
#include "Support/Versioni.h"
#include "data/DataModule.h"
#include "platform/rtl/Paths.h"
#include "platform/rtl/StringList.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace documents {
namespace {

const char* const Interfaccia = "Interfaccia";

// The one branded customer, and the keys of its branding file; the keys are
// settings of the program-level configuration whose defaults are these.
const char* const ClientePersonalizzato = "Studio Ventoblu Partner";
const char* const ChiavePredefinita = "5A3C9E1F7B2D4086A1C3E5F7092B4D6F";
const char* const SecondaChiavePredefinita = "PnBrand33Vb2026!";

std::string Maiuscolo(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    return s;
}

std::vector<VoceMenu> Voci(const Personalizzazione& p, const std::string& prefisso,
                           const std::vector<std::string>& predefinite)
{
    std::vector<VoceMenu> voci;
    VoceMenu v;
    // The name matches when its upper-cased form starts with the prefix, which callers pass in
    // upper case. So "WebLink1" matches "WEBLINK". Entries keep the file's order, and an entry
    // without ";" is dropped because DividiVoce leaves `v` alone and returns false.
    for (const auto& [nome, valore] : p.Voci)
        if (Maiuscolo(nome).rfind(prefisso, 0) == 0 && DividiVoce(valore, v))
            voci.push_back(v);
    // The built-in entries always follow the branding ones, so branding can add items but never
    // remove the built-in ones.
    for (const std::string& testo : predefinite)
        if (DividiVoce(testo, v))
            voci.push_back(v);
    return voci;
}

} // namespace

std::string ValutaImpostata(const support::TConfigurazione* c)
{
    const std::string predefinita = "\u20AC.";
    return c ? c->ReadString("Fatture", "Valuta", predefinita) : predefinita;
}

ImpostazioniFinestra LeggiImpostazioni(const support::TConfigurazione& c)
{
    ImpostazioniFinestra i;
    i.MostraSuggerimenti = c.ReadBool(Interfaccia, "MostraSuggerimenti", true);
    i.AvvisoAllarmi = c.ReadBool(Interfaccia, "AvvisoAllarmi", false);
    i.Valuta = ValutaImpostata(&c);
    i.DecimaliTotali = c.ReadInteger("Fatture", "DecimaliTotali", 2);
    i.DecimaliPrezzi = c.ReadInteger("Fatture", "DecimaliPrezzi", 2);
    i.DecimaliQuantita = c.ReadInteger("Fatture", "DecimaliQuantita", 2);
    // The per-line totals fall back to the totals' decimals as just read, not to a fixed 2.
    i.DecimaliTotaliRiga = c.ReadInteger("Fatture", "DecimaliTotaliRiga", i.DecimaliTotali);
    return i;
}

const ColoriMenu& ColoriFinestra::Attivi() const
{
    switch (Attivo) {
    case InsiemeColori::Azienda: return Azienda;
    case InsiemeColori::Personalizzato: return Personalizzato;
    default: return Predefinito;
    }
}

support::TColor ColoreAzienda(int colore)
{
    // Zero is the only value remapped to the default. Every other value becomes a colour
    // unchanged.
    return colore == 0 ? ColoreAziendaPredefinito : support::TColor(colore);
}

ColoriFinestra CaricaColori(support::TColor coloreAzienda, const support::TConfigurazione& c)
{
    ColoriFinestra f;
    // One "MenuColorati" setting is shared by the company and custom sets. The default set keeps
    // its own `false`.
    const bool colorati = c.ReadBool(Interfaccia, "MenuColorati", false);
    // The company set is derived from the single company colour. The selected fill is the colour
    // itself, the selected border is darkened by 40, the item fill is lightened by 80 and the item
    // border is darkened by 10.
    f.Azienda = {colorati, coloreAzienda, support::ScurisciColore(coloreAzienda, 40),
                 support::SchiarisciColore(coloreAzienda, 80), support::ScurisciColore(coloreAzienda, 10)};
    // Settings 3, 4, 1 and 2 fill the selected fill, selected border, item fill and item border,
    // in that order. The first two defaults equal ColoriMenu's own defaults.
    f.Personalizzato = {colorati, support::TColor(c.ReadInteger(Interfaccia, "ColoriPersonalizzati3", 16564924)),
                        support::TColor(c.ReadInteger(Interfaccia, "ColoriPersonalizzati4", 9507846)),
                        support::TColor(c.ReadInteger(Interfaccia, "ColoriPersonalizzati1", 16777215)),
                        support::TColor(c.ReadInteger(Interfaccia, "ColoriPersonalizzati2",
                                                      int(support::clBtnShadow)))};
    // "ColoriAzienda" wins when both switches are on. When neither is on, `Attivo` stays
    // Predefinito.
    if (c.ReadBool(Interfaccia, "ColoriAzienda", false))
        f.Attivo = InsiemeColori::Azienda;
    else if (c.ReadBool(Interfaccia, "ColoriPersonalizzati", false))
        f.Attivo = InsiemeColori::Personalizzato;
    return f;
}

std::string Personalizzazione::Valore(const std::string& nome) const
{
    // The first entry whose name matches exactly, with case counted, wins. A missing name gives an
    // empty string.
    for (const auto& [n, v] : Voci)
        if (n == nome)
            return v;
    return {};
}

bool Personalizzazione::Valida() const
{
    const std::string id = Valore("CustomId");
    return !id.empty() && id == Identificativo;
}

std::pair<std::string, std::string> ChiaviPersonalizzazione(const std::string& identificativo,
                                                            const support::TConfigurazione* programma)
{
    // Only the exact identifier gets keys. Any other identifier gets two empty strings.
    if (identificativo != ClientePersonalizzato)
        return {};
    // Without a program configuration, the built-in keys are used directly.
    if (!programma)
        return {ChiavePredefinita, SecondaChiavePredefinita};
    return {programma->ReadString("Personalizzazione", "Chiave", ChiavePredefinita),
            programma->ReadString("Personalizzazione", "SecondaChiave", SecondaChiavePredefinita)};
}

Personalizzazione CaricaPersonalizzazione(const std::string& percorso, const support::TConfigurazione* programma)
{
    Personalizzazione p;
    const std::string file = rtl::ResolvePathCase(percorso);
    // The path is first resolved to an existing file of any case. When none exists, `Presente`
    // stays false.
    if (!rtl::FileExists(file))
        return p;
    rtl::TStringList righe;
    righe.LoadFromFile(file);
    // The file counts as present even when it has no lines. Then the identifier and entries stay
    // empty.
    p.Presente = true;
    if (righe.Count() == 0)
        return p;
    p.Identificativo = righe.Strings(0);
    const auto [chiave, seconda] = ChiaviPersonalizzazione(p.Identificativo, programma);
    for (int i = 1; i < righe.Count(); ++i) {
        const std::string voce = support::DecifraTesto(righe.Strings(i), chiave, seconda);
        const auto uguale = voce.find('=');
        if (uguale != std::string::npos)
            p.Voci.emplace_back(voce.substr(0, uguale), voce.substr(uguale + 1));
    }
    return p;
}

bool ColorePersonalizzato(const Personalizzazione& p, support::TColor& colore)
{
    const std::string testo = p.Valore("CustomColor");
    long valore = 0;
    // The number must be decimal and fill the whole text. For example, "255" passes, while "255x",
    // " 255" and "+255" fail. The range check then rejects negatives and anything above 0xFFFFFF,
    // such as "16777216".
    const auto [fine, errore] = std::from_chars(testo.data(), testo.data() + testo.size(), valore);
    if (testo.empty() || errore != std::errc() || fine != testo.data() + testo.size() || valore < 0 ||
        valore > 0xFFFFFF)
        return false;
    colore = support::TColor(valore);
    return true;
}

bool DividiVoce(const std::string& testo, VoceMenu& voce)
{
    // The split is at the first ";", so the hint may carry further ";" parts. For example,
    // "Nome;indirizzo;oggetto" gives the caption "Nome" and the hint "indirizzo;oggetto".
    const auto separatore = testo.find(';');
    if (separatore == std::string::npos)
        return false;
    voce = {testo.substr(0, separatore), testo.substr(separatore + 1)};
    return true;
}

std::vector<VoceMenu> VociWeb(const Personalizzazione& p)
{
    return Voci(p, "WEBLINK",
                {"Pennaverde sul web;https://" + std::string(IndirizzoWebProduttore) + "/pennaverde",
                 "Consulta il forum;https://forum.ventoblu.example/"});
}

std::vector<VoceMenu> VociAssistenza(const Personalizzazione& p, const std::string& identificativoInstallazione)
{
    // The single built-in assistance entry is an address and a subject naming the product, the
    // version and this installation's identifier.
    return Voci(p, "ASSIST",
                {"Contatta assistenza Ventoblu;assistenza@ventoblu.example;Richiesta assistenza " +
                 std::string(support::TitoloProdotto) + " (" + support::VersioneProgramma + ", " +
                 identificativoInstallazione + ")"});
}

std::pair<std::string, std::string> DestinatarioAssistenza(const std::string& suggerimento)
{
    // Without ";", the whole hint is the address and the subject is the fixed "Richiesta
    // assistenza".
    const auto separatore = suggerimento.find(';');
    if (separatore == std::string::npos)
        return {suggerimento, "Richiesta assistenza"};
    return {suggerimento.substr(0, separatore), suggerimento.substr(separatore + 1)};
}

bool StatoPerCodice(int codice, StatoAggiornamenti& stato)
{
    // Codes 0 and -1 show the program version as the caption, while code 1 shows "Aggiorna". Any
    // other code returns false, and `stato` is not touched.
    switch (codice) {
    case 1:
        stato = {"E' disponibile una versione più recente del programma.", 255, "Aggiorna"};
        return true;
    case 0:
        stato = {"Il programma risulta essere aggiornato.", 32768, support::VersioneProgramma};
        return true;
    case -1:
        stato = {"Non è stato possibile connettersi al server degli aggiornamenti.", 33023,
                 support::VersioneProgramma};
        return true;
    default: return false;
    }
}

std::string TestoTabelleNonCaricate(const std::vector<data::ErroreCaricamento>& errori)
{
    std::string testo = "Alcune tabelle dell'azienda non sono state caricate perché i loro file non sono leggibili:";
    for (const data::ErroreCaricamento& e : errori) {
        testo += "\n\n";
        // The file gets its own line only when it is known and the message does not already
        // contain it. A blank line separates the errors.
        if (!e.file.empty() && e.messaggio.find(e.file) == std::string::npos) testo += e.file + "\n";
        testo += e.messaggio;
    }
    return testo;
}

} // namespace documents
