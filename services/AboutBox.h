// What the about box shows, without its window: the credit lines, and the
// texts and link addresses after the branding list (the name=value entries
// the main window reads from its branding file) replaced what it names.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace services {

using VociPersonalizzazione = std::vector<std::pair<std::string, std::string>>;

inline constexpr const char* IndirizzoMailProduttore = "info@ventoblu.example";
inline constexpr const char* IndirizzoWebProdotto = "https://www.ventoblu.example/pennaverde/";

struct TestiAbout {
    std::string Segnalazioni = "Per eventuali segnalazioni scrivere a:";
    std::string Mail = IndirizzoMailProduttore;
    std::string MailUrl = std::string("mailto:") + IndirizzoMailProduttore;
    bool MailVisibile = true;
    std::string Donazioni = "Se si desidera fare una donazione, fare riferimento all'indirizzo web sotto riportato, "
                            "cliccando sull'icona 'Donate', in basso a sinistra nella pagina visualizzata.";
    std::string Indirizzo = IndirizzoWebProdotto;
    std::string IndirizzoUrl = IndirizzoWebProdotto;
    bool IndirizzoVisibile = true;
    std::vector<std::string> Avviso = {
        "Pennaverde è un programma gratuito, ma ogni contributo al suo sviluppo è bene accetto.",
        "Si può contribuire segnalando errori, o suggerendo migliorie e nuove funzioni, o si può incentivare il "
        "progetto effettuando una donazione."};
};

// Each branding value replaces its text when not empty; a blank "LblMailUrl"
// or "LblIndirizzoUrl" hides its link.
void ApplicaPersonalizzazioneAbout(TestiAbout& testi, const VociPersonalizzazione& voci);
// Appends the value of every "Credits" entry, in list order.
void AggiungiCreditiPersonalizzati(std::vector<std::string>& crediti, const VociPersonalizzazione& voci);
// The scrolling credits: product, versions, installation kind, the program
// file's date, the branding credits (null: none), the maker and thanks.
std::vector<std::string> CreditiAbout(const std::string& installazione, const std::string& dataOraProgramma,
                                      const VociPersonalizzazione* voci);

} // namespace services
