// A program that loaded a company's tables, its archive never opened, while
// another program restores a backup over the data: a registry save of the
// first writes nothing into the restored data, and says why, and its archive
// does not open on the restored company. The first program is a real child
// process, the restore the real "Importa backup".
#include "tests/services/AlberoBackup.h"

#include "archive/BloccoDitta.h"
#include "data/SupportDB.h"
#include "platform/db/Field.h"

#include <gtest/gtest.h>

using namespace backuptest;

namespace {

struct RipristinoTabelle : DitteAlLavoro, ::testing::Test {
    // A copy of the sample company that this program has never opened (the
    // sample's install opened the sample's archive).
    RipristinoTabelle()
    {
        fs::copy(utente + "Shared/Data/Esempio", utente + "Shared/Data/Nuova", fs::copy_options::recursive);
        auto& ditte = dc->TabellaDitta;
        ditte.Locate("DenominazioneBreve", db::Variant("Esempio"), {});
        const db::Variant riga = data::RecordComeVariant(ditte);
        ditte.Append();
        for (int i = 0; i < ditte.FieldCount(); ++i)
            if (!ditte.Fields()[i]->Calculated()) ditte.Fields()[i]->SetValue(riga.ArrayItem(i));
        ditte.FieldByName("DenominazioneBreve")->SetAsString("Nuova");
        ditte.Post();
        dc->SalvaTabella(ditte, "Data", "Ditta", 1);
    }

    static std::string Sostituita(const std::string& ditta)
    {
        return "La ditta \"" + ditta + "\" è stata sostituita dal ripristino di un backup: riavviare il programma.";
    }

    // A backup of the data as they are, and no lock file in any folder: no
    // program has locked the data yet.
    std::string Backup()
    {
        const std::string completo = dir.path() + "completo.bkp";
        dialoghi.Answer(completo);
        services::CreaBackup();
        dialoghi.answers.clear();
        EXPECT_TRUE(fs::exists(completo));
        for (const auto& voce : fs::recursive_directory_iterator(utente))
            if (voce.path().filename() == os::BloccoCartella::NomeFile) fs::remove(voce.path());
        return completo;
    }
    // The other program loads the company's tables, stops while the backup
    // is restored, then runs its work.
    void DopoIlRipristino(const std::string& ditta, const std::function<bool()>& lavoro)
    {
        const std::string completo = Backup();
        testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
            dc->TabellaDitta.Locate("DenominazioneBreve", db::Variant(ditta), {});
            dc->LoadTabelle();
            fermati();
            return lavoro();
        });
        ASSERT_TRUE(altro.Fermo());
        ASSERT_TRUE(Importa(completo, 6));
        const auto ripristinata = Istantanea();
        EXPECT_TRUE(altro.Prosegui());
        EXPECT_TRUE(Istantanea() == ripristinata);
    }
};

} // namespace

TEST_F(RipristinoTabelle, UnRegistroNonScriveNeiDatiCheUnRipristinoHaSostituito)
{
    DopoIlRipristino("Esempio", [this] {
        auto& clienti = dc->TabellaClienti;
        clienti.First();
        clienti.Edit();
        clienti.FieldByName("Telefono")->SetAsString("000 000");
        clienti.Post();
        try {
            dc->SalvaTabella(clienti, "Data", "Clienti", 1);
        } catch (const data::ECartellaSostituita& e) {
            return e.what() == Sostituita("Esempio");
        }
        return false;
    });
}

// A table every company shares lies in the shared data folder, which the
// restore replaces too.
TEST_F(RipristinoTabelle, UnaTabellaComuneNonScriveNeiDatiCheUnRipristinoHaSostituito)
{
    DopoIlRipristino("Esempio", [this] {
        auto& gruppi = dc->TabellaGruppi;
        gruppi.Append();
        gruppi.FieldByName("Gruppo")->SetAsString("Aggiunto prima del ripristino");
        gruppi.Post();
        try {
            dc->SalvaTabella(gruppi, "Data", "Gruppi", 1);
        } catch (const data::ECartellaSostituita& e) {
            return e.what() == Sostituita("Esempio");
        }
        return false;
    });
}

TEST_F(RipristinoTabelle, LArchivioNonSiApreSullaDittaCheUnRipristinoHaSostituito)
{
    DopoIlRipristino("Nuova", [this] {
        try {
            archivio.SelezionaArchivio("Fatture");
            archivio.CaricaElencoDocumenti(2025);
        } catch (const archive::EDittaInUso& e) {
            return e.what() == Sostituita("Nuova");
        }
        return false;
    });
}

// The registry's save and the archive refuse a replaced company with the one
// exception of a replaced folder, a company in use: the catcher of a company
// in use shows it, its message as it stands.
TEST_F(RipristinoTabelle, LaDittaSostituitaSiMostraComeUnaDittaInUsoDaOgniParte)
{
    DopoIlRipristino("Nuova", [this] {
        const std::function<void()> operazioni[] = {
            [this] {
                auto& clienti = dc->TabellaClienti;
                clienti.First();
                clienti.Edit();
                clienti.FieldByName("Telefono")->SetAsString("000 000");
                clienti.Post();
                dc->SalvaTabella(clienti, "Data", "Clienti", 1);
            },
            [this] {
                archivio.SelezionaArchivio("Fatture");
                archivio.CaricaElencoDocumenti(2025);
            }};
        for (const auto& operazione : operazioni) {
            dialoghi.calls.clear();
            archive::EseguiSullaDitta(operazione);
            if (dialoghi.calls.size() != 1 || dialoghi.calls[0].text != Sostituita("Nuova")) return false;
        }
        return true;
    });
}
