// The composition window's checks and template, and the lines of the
// certificate question, without widgets.
#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "Support/ScriptedDialogs.h"
#include "platform/rtl/StringList.h"
#include "services/ComposizioneMail.h"
#include "services/ConfermaCertificatoTesto.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

using namespace services;

namespace {

// By this table, an address passes when the at sign's 1-based position is less than the length of
// the trimmed text. For example, "a@b " gives 2 < 3 and passes, "a@ " gives 2 < 2 and fails, and
// "@b" passes with nothing before the sign.
TEST(ComposizioneMail, AddressCheck)
{
    const std::pair<const char*, bool> indirizzi[] = {
        {"a@b", true}, {"mario@bianchi.it", true}, {"mario@", false}, {"mario", false}, {"", false},
        {" a@b", false}, // the at sign at 3 is not before the trimmed length 3
        {"a@b ", true},  {"@b", true}, {"a@ ", false},
    };
    for (const auto& [testo, valido] : indirizzi)
        EXPECT_EQ(VerificaIndirizzoMail(testo), valido) << "'" << testo << "'";
}

// The sender is checked before the recipient. An empty or invalid field ends the check with a
// single message, except an invalid sender, which asks a yes/no question.
TEST(ComposizioneMail, ConfirmChecksStopAtTheFirstFailure)
{
    struct Caso {
        const char* mittente;
        const char* destinatario;
        std::vector<int> risposte;
        bool esito;
        std::vector<std::string> messaggi;
    };
    const std::string domanda = "Il mittente indicato non sembra essere un indirizzo mail valido. Senza un indirizzo "
                                "mail valido non sarà possibile ottenere risposta. Si desidera continuare?";
    // IDNO at the sender question stops the check with false. IDYES goes on to the recipient,
    // which is valid here, so the result is true. An empty risposte means no question is expected.
    const Caso casi[] = {
        {"", "mario@bianchi.it", {}, false, {"E' necessario indicare un mittente"}},
        {"studio@", "mario@bianchi.it", {support::IDNO}, false, {domanda}},
        {"studio@", "mario@bianchi.it", {support::IDYES}, true, {domanda}},
        {"studio@rossi.it", "", {}, false, {"E' necessario indicare un destinatario"}},
        {"studio@rossi.it", "mario", {}, false, {"Il destinatario indicato non sembra essere un indirizzo mail valido."}},
        {"studio@rossi.it", "mario@bianchi.it", {}, true, {}},
    };
    for (const auto& caso : casi) {
        SCOPED_TRACE(std::string(caso.mittente) + " / " + caso.destinatario);
        // A fresh ScriptedDialogs for each case keeps one case's answers and calls out of the
        // next.
        support::ScriptedDialogs dialoghi;
        for (int r : caso.risposte)
            dialoghi.Answer(r);
        EXPECT_EQ(ControllaCampiMail(caso.mittente, caso.destinatario), caso.esito);
        std::vector<std::string> testi;
        for (const auto& c : dialoghi.calls)
            testi.push_back(c.text);
        // The messages are compared whole and in order, so an extra or repeated dialog fails the
        // case.
        EXPECT_EQ(testi, caso.messaggi);
    }
}

TEST(ComposizioneMail, TemplateKeepsSenderAndText)
{
    testsupport::TempDir dir;
    // The configuration lives under the temporary folder and is released at the end of the test,
    // so later tests start without it.
    support::InizializzaConfigurazioni("Ventoblu\\Pennaverde3", dir.path() + "prog/");
    support::CartellaCondivisa();
    // The sender goes to the user configuration under EMail/Mittente. The text goes line by line
    // into the file that PercorsoModelloMail names.
    SalvaModelloMail("studio@rossi.it", {"Buongiorno,", "cordiali saluti"});
    EXPECT_EQ(support::ConfigurazioneUtente()->ReadString("EMail", "Mittente", ""), "studio@rossi.it");
    rtl::TStringList testo;
    testo.LoadFromFile(PercorsoModelloMail());
    ASSERT_EQ(testo.Count(), 2);
    EXPECT_EQ(testo.Strings(1), "cordiali saluti");
    support::LiberaConfigurazioni();
}

StructCertificate Certificato(const unsigned char* seriale, int lunghezza)
{
    // Value-initialisation leaves the expiry hour, minute and second at zero, that is, at
    // midnight.
    StructCertificate c{};
    c.AnnoRilascio = 2025, c.MeseRilascio = 6, c.GiornoRilascio = 1, c.OraRilascio = 0, c.MinutoRilascio = 0;
    c.AnnoScadenza = 2027, c.MeseScadenza = 6, c.GiornoScadenza = 1;
    c.Seriale = seriale;
    c.LunghezzaSeriale = lunghezza;
    c.Nome = "mail.rossi.it";
    return c;
}

TEST(ConfermaCertificatoTesto, LinesOfAValidCertificate)
{
    // Each byte is shown as two upper-case hex digits joined by " - ": 1, 171, 255 become 01 - AB
    // - FF.
    const unsigned char seriale[] = {1, 171, 255};
    const StructCertificate c = Certificato(seriale, 3);
    const std::vector<std::string> attese = {
        "Il server ha risposto con un certificato <b>mail.rossi.it</b>.",
        "",
        "<b>Data rilascio:</b> 01/06/2025 00:00:00", // date and time always
        "<b>Data fine validità:</b> 01/06/2027",     // the time left out at midnight
        "<b>Seriale:</b> 01 - AB - FF",
        "",
        "Premere <b>Conferma</b> per accettare il certicato, <b>Annulla</b> per annullare l'operazione",
    };
    // 1/1/2026 falls between issue and expiry, so no warning is added and seven lines come back.
    EXPECT_EQ(RigheConfermaCertificato(c, rtl::EncodeDate(2026, 1, 1)), attese);
}

TEST(ConfermaCertificatoTesto, ExpiredCertificateAndEmptySerial)
{
    StructCertificate c = Certificato(nullptr, 0);
    c.OraScadenza = 13, c.MinutoScadenza = 5, c.SecondoScadenza = 9;
    // 2/6/2027 is past the expiry, so a warning line and a blank line are added, nine lines in
    // all. A non-midnight expiry shows its time, and a null serial of length 0 leaves nothing
    // after the label.
    const auto righe = RigheConfermaCertificato(c, rtl::EncodeDate(2027, 6, 2));
    ASSERT_EQ(righe.size(), 9u);
    EXPECT_EQ(righe[3], "<b>Data fine validità:</b> 01/06/2027 13:05:09");
    EXPECT_EQ(righe[4], "<b>Seriale:</b> ");
    EXPECT_EQ(righe[6], "<b>ATTENZIONE!</b> Il certificato risulta essere scaduto.");
    EXPECT_EQ(righe[7], "");
}

} // namespace
