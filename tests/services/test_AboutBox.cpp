// The about box's texts and credits after the branding list.
#include "services/AboutBox.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace services;

// With no branding entries the design texts stay; the credits begin with seven lines built from
// the arguments.
TEST(AboutBox, WithoutBrandingTheDesignTextsStay)
{
    TestiAbout testi;
    ApplicaPersonalizzazioneAbout(testi, {});
    EXPECT_EQ(testi.Segnalazioni, "Per eventuali segnalazioni scrivere a:");
    EXPECT_TRUE(testi.MailVisibile);
    EXPECT_TRUE(testi.IndirizzoVisibile);
    EXPECT_EQ(testi.Avviso.size(), 2u);
    const std::vector<std::string> crediti = CreditiAbout("Utente", "12/12/2026 10.00.00", nullptr);
    EXPECT_EQ(std::vector<std::string>(crediti.begin(), crediti.begin() + 7),
              (std::vector<std::string>{"Pennaverde 3.3", "Versione 3.3.2", "Archivi 3.4.13", "Installazione Utente",
                                        "", "Ultima Modifica", "12/12/2026 10.00.00"}));
    EXPECT_EQ(crediti[7], "");
    EXPECT_EQ(crediti[8], "Ventoblu web site");
}

TEST(AboutBox, BrandingReplacesHidesAndAddsCredits)
{
    // Both "Credits" entries are kept in order; a blank URL hides the link, spaces around a URL
    // are trimmed, and an empty value is ignored.
    const VociPersonalizzazione voci = {{"LblMail", "info@rivenditore.example"},
                                        {"LblMailUrl", "   "},
                                        {"LblIndirizzo", "Rivenditore"},
                                        {"LblIndirizzoUrl", " https://rivenditore.example/ "},
                                        {"Credits", "Distribuito da Rivenditore"},
                                        {"LblDonazioni", ""},
                                        {"Credits", "Assistenza locale"},
                                        {"HintBox", "Versione personalizzata."}};
    TestiAbout testi;
    ApplicaPersonalizzazioneAbout(testi, voci);
    EXPECT_EQ(testi.Mail, "info@rivenditore.example");
    EXPECT_FALSE(testi.MailVisibile); // a blank address hides the link
    EXPECT_EQ(testi.Indirizzo, "Rivenditore");
    EXPECT_TRUE(testi.IndirizzoVisibile);
    EXPECT_EQ(testi.IndirizzoUrl, "https://rivenditore.example/");
    EXPECT_EQ(testi.Donazioni.rfind("Se si desidera", 0), 0u); // an empty value leaves the design text
    // HintBox replaces the two-line notice with one line.
    EXPECT_EQ(testi.Avviso, (std::vector<std::string>{"Versione personalizzata."}));
    const std::vector<std::string> crediti = CreditiAbout("Utente", "x", &voci);
    EXPECT_EQ(crediti[7], "Distribuito da Rivenditore");
    EXPECT_EQ(crediti[8], "Assistenza locale");
}
