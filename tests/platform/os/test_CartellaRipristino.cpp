// The restore's folder name: what it makes reads back as the folder and the
// process, and a name the restore never makes (no number, a sign, a number no
// process has, no leading dot, no folder) is not taken for one.
#include "platform/os/CartellaRipristino.h"

#include <gtest/gtest.h>

TEST(CartellaRipristino, IlNomeFattoSiRilegge)
{
    for (const std::string cartella : {"Utente", "Dati 2.old", "a.ripristino-1"}) {
        const std::string nome = os::NomeCartellaRipristino(cartella, 4321);
        EXPECT_EQ(nome, "." + cartella + ".ripristino-4321");
        const auto letto = os::LeggiNomeCartellaRipristino(nome);
        ASSERT_TRUE(letto) << nome;
        EXPECT_EQ(letto->cartella, cartella);
        EXPECT_EQ(letto->processo, 4321);
    }
}

TEST(CartellaRipristino, AltriNomiNonSonoDelRipristino)
{
    for (const char* nome : {".Utente.ripristino-", ".Utente.ripristino-12a", ".Utente.ripristino--12",
                             ".Utente.ripristino-+12", ".Utente.ripristino-99999999999999999999",
                             "Utente.ripristino-12", "..ripristino-12", ".Utente.istantanea-12-1", ".Utente.12.parziale",
                             ""})
        EXPECT_FALSE(os::LeggiNomeCartellaRipristino(nome)) << nome;
}
