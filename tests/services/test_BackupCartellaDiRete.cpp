// Backups of a user data folder on a folder that behaves as many network
// shares do (no rename with flags, in one mode no hard links): the backup is
// made whole and read by unzip. A restore, which puts the new tree in place of
// the old one by exchanging the two folders at once, cannot do so there: it
// leaves the data as they were and nothing behind.
#include "tests/services/AlberoBackup.h"
#include "tests/helpers/CartellaDiRete.h"

#include <gtest/gtest.h>

using namespace backuptest;
using testsupport::Condivisione;

namespace {

struct BackupSuCartellaDiRete : ::testing::TestWithParam<Condivisione> {};

TEST_P(BackupSuCartellaDiRete, SalvataELettaIlRipristinoNonPerdeNulla)
{
    AlberoUtente a;
    const auto prima = a.Istantanea();
    const testsupport::CartellaDiRete rete(a.dir.path(), GetParam());
    if (!rete.Montata())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    const std::string archivio = a.dir.path() + "Salvataggi/Completo.bkp";
    fs::create_directories(a.dir.path() + "Salvataggi");
    {
        auto backup = a.Backup();
        ASSERT_TRUE(backup->Caricata());
        backup->AddPath(".\\");
        ASSERT_TRUE(backup->ComprimiBackup(support::ConfigurazioneUtente(), archivio, true));
    }
    EXPECT_EQ(testsupport::RunCommand("unzip -tq " + testsupport::ShellQuoted(archivio)).exitCode, 0);

    a.dir.write("Utente/Shared/Data/Esempio/Clienti.DAT", "rovinato");
    fs::remove(a.utente + "Shared/Data/Esempio/Articoli.DAT");
    const auto cambiata = a.Istantanea();
    const bool ripristinato = a.Backup()->EstraiBackup(archivio, true);
    EXPECT_EQ(a.Istantanea(), ripristinato ? prima : cambiata);
    EXPECT_FALSE(a.AvanziRipristino());
}

INSTANTIATE_TEST_SUITE_P(Condivisioni, BackupSuCartellaDiRete,
                         ::testing::Values(Condivisione::SenzaFlag, Condivisione::SenzaLink),
                         [](const ::testing::TestParamInfo<Condivisione>& modo) {
                             return modo.param == Condivisione::SenzaLink ? "SenzaLink" : "SenzaFlag";
                         });

} // namespace
