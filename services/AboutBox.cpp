// The about box's texts and credits.
#include "services/AboutBox.h"

#include "Support/Versioni.h"
#include "platform/rtl/TextCompare.h"

namespace services {

namespace {

// The value of the first entry with that name; a missing entry and an empty value both give an
// empty text.
std::string Valore(const VociPersonalizzazione& voci, const std::string& nome)
{
    for (const auto& [n, v] : voci)
        if (n == nome)
            return v;
    return {};
}

} // namespace

void ApplicaPersonalizzazioneAbout(TestiAbout& testi, const VociPersonalizzazione& voci)
{
    // An empty or missing value keeps the default text.
    const auto testo = [&](const char* nome, std::string& destinazione) {
        const std::string v = Valore(voci, nome);
        if (!v.empty())
            destinazione = v;
    };
    // Only the first entry with the name counts; its trimmed value decides visibility, a blank one
    // hiding the link and keeping the old address. With no such entry, both the address and its
    // visibility stay as they were.
    const auto indirizzo = [&](const char* nome, std::string& destinazione, bool& visibile) {
        for (const auto& [n, v] : voci)
            if (n == nome) {
                const std::string pulito(rtl::Trim(v));
                visibile = !pulito.empty();
                if (visibile)
                    destinazione = pulito;
                return;
            }
    };
    testo("LblSegnalazioni", testi.Segnalazioni);
    testo("LblMail", testi.Mail);
    indirizzo("LblMailUrl", testi.MailUrl, testi.MailVisibile);
    testo("LblDonazioni", testi.Donazioni);
    testo("LblIndirizzo", testi.Indirizzo);
    indirizzo("LblIndirizzoUrl", testi.IndirizzoUrl, testi.IndirizzoVisibile);
    // A non-empty notice replaces both default paragraphs with one.
    const std::string avviso = Valore(voci, "HintBox");
    if (!avviso.empty())
        testi.Avviso = {avviso};
}

void AggiungiCreditiPersonalizzati(std::vector<std::string>& crediti, const VociPersonalizzazione& voci)
{
    for (const auto& [n, v] : voci)
        if (n == "Credits")
            crediti.push_back(v);
}

std::vector<std::string> CreditiAbout(const std::string& installazione, const std::string& dataOraProgramma,
                                      const VociPersonalizzazione* voci)
{
    // Lines in display order: title, two versions, installation, a blank, the heading and the
    // program's date and time.
    std::vector<std::string> righe = {support::TitoloProdotto,
                                      std::string("Versione ") + support::VersioneProgramma,
                                      std::string("Archivi ") + support::VersioneArchivi,
                                      "Installazione " + installazione,
                                      "",
                                      "Ultima Modifica",
                                      dataOraProgramma};
    // Branding credits come right after the date line, before the fixed lines.
    if (voci)
        AggiungiCreditiPersonalizzati(righe, *voci);
    // The fixed lines always close the list, after any branding credits.
    for (const char* riga : {"", "Ventoblu web site", "www.ventoblu.example", "", "Per il prezioso contributo",
                             "un ringraziamento a:", "", "Marta Ferraris", "Luca Bellandi", "Giorgio Santoro", "",
                             "Per la preziosa stesura", "della guida un grazie a:", "", "Elena Marchesi"})
        righe.push_back(riga);
    return righe;
}

} // namespace services
