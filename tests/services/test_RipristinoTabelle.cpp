// A program that loaded a company's tables, its archive never opened, while
// another program restores a backup over the data: a registry save of the
// first writes nothing into the restored data, and says why. The first
// program is a real child process, the restore the real "Importa backup".
#include "tests/services/AlberoBackup.h"

#include <gtest/gtest.h>

using namespace backuptest;

namespace {

struct RipristinoTabelle : Importazione, ::testing::Test {};

} // namespace

TEST_F(RipristinoTabelle, UnRegistroNonScriveNeiDatiCheUnRipristinoHaSostituito)
{
    const std::string completo = dir.path() + "completo.bkp";
    dialoghi.Answer(completo);
    services::CreaBackup();
    dialoghi.answers.clear();
    ASSERT_TRUE(fs::exists(completo));
    // No program has locked the data yet: no folder holds a lock file.
    for (const auto& voce : fs::recursive_directory_iterator(utente))
        if (voce.path().filename() == os::BloccoCartella::NomeFile) fs::remove(voce.path());

    testsupport::AltroProgramma altro([this](const std::function<void()>& fermati) {
        dc->TabellaDitta.Locate("DenominazioneBreve", db::Variant("Esempio"), {});
        dc->LoadTabelle();
        fermati();
        auto& clienti = dc->TabellaClienti;
        clienti.First();
        clienti.Edit();
        clienti.FieldByName("Telefono")->SetAsString("000 000");
        clienti.Post();
        try {
            dc->SalvaTabella(clienti, "Data", "Clienti", 1);
        } catch (const data::ECartellaSostituita& e) {
            return e.what() ==
                   std::string("La ditta \"Esempio\" è stata sostituita dal ripristino di un backup: riavviare il "
                               "programma.");
        }
        return false;
    });
    ASSERT_TRUE(altro.Fermo());
    ASSERT_TRUE(Importa(completo, 6));
    const auto ripristinata = Istantanea();
    EXPECT_TRUE(altro.Prosegui());
    EXPECT_TRUE(Istantanea() == ripristinata);
}
