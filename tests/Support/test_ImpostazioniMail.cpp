// The outgoing-mail settings as the mail queue, the assistance request and
// Assist read them: their defaults, the enciphered password, and a password
// that cannot be deciphered here, which leaves the other settings readable.
#include "Support/ImpostazioniMail.h"

#include "Support/Configurazione.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace support;

namespace {

struct Impostazioni {
    testsupport::TempDir dir;
    std::string programma = dir.write("prog/.creata", "");
    TConfigurazione c{dir.path() + "cfg/", "Prova", TConfigurazione::ModalitaIni, dir.path() + "prog/"};
};

} // namespace

TEST(ImpostazioniMail, PredefinitiEValoriScritti)
{
    Impostazioni i;
    ImpostazioniMail m = LeggiImpostazioniMail(i.c);
    EXPECT_EQ(m.ServerSMTP, "");
    // Only the port has a default, "smtp". Server, user and password start out empty.
    EXPECT_EQ(m.PortaSMTP, "smtp");
    EXPECT_EQ(m.Username, "");
    EXPECT_EQ(m.Password, "");

    i.c.WriteString("EMail", "ServerSMTP", "smtp.rossi.it");
    i.c.WriteString("EMail", "PortaSMTP", "465");
    i.c.WriteString("EMail", "Username", "mario");
    // The password goes under "Email" while the others go under "EMail". All are read back below.
    ASSERT_TRUE(i.c.WriteCryptedString("Email", "Password", "segreta"));
    // The stored value does not contain the password in plain text.
    EXPECT_EQ(i.c.ReadString("Email", "Password", "").find("segreta"), std::string::npos);
    m = LeggiImpostazioniMail(i.c);
    EXPECT_EQ(m.ServerSMTP, "smtp.rossi.it");
    EXPECT_EQ(m.PortaSMTP, "465");
    EXPECT_EQ(m.Username, "mario");
    EXPECT_EQ(m.Password, "segreta");
}

TEST(ImpostazioniMail, PasswordIndecifrabileLasciaGliAltriValori)
{
    Impostazioni i;
    i.c.WriteString("EMail", "ServerSMTP", "smtp.rossi.it");
    i.c.WriteString("EMail", "Username", "mario");
    ASSERT_TRUE(i.c.WriteCryptedString("Email", "Password", "segreta"));
    // Without Support.dat in the program folder the password can no longer be deciphered. It comes
    // back empty, while the plain settings are still read.
    std::filesystem::remove(i.dir.path() + "prog/Support.dat");
    const ImpostazioniMail m = LeggiImpostazioniMail(i.c);
    EXPECT_EQ(m.ServerSMTP, "smtp.rossi.it");
    EXPECT_EQ(m.Username, "mario");
    EXPECT_EQ(m.Password, "");
}
