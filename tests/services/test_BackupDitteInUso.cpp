// Backups and restores beside another program at work on the same company,
// that program a real child process stopped at a step of its operation (on
// pipes). A backup made after that program was killed half way holds the
// company as the recovery leaves it, in each of the three ways a backup is
// made ("Esporta Archivio", the background backup, the copy kept before a
// restore). While the program holds the company, the backups and the restore
// wait, then say which company is in use, and change nothing. A program whose
// company a restore replaced writes nothing into the restored one. While a
// backup packs, however long, nobody waits for it: it holds each company only
// while it fixes the company's files.
#include "tests/services/AlberoBackup.h"

#include "services/ZipBuilder.h"
#include "tests/helpers/CartellaSolaLettura.h"

#include <gtest/gtest.h>

#include <future>

using namespace backuptest;
using testsupport::AltroProgramma;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

const std::string InUso = "La ditta \"Esempio\" è in uso da un altro programma: riprovare tra qualche istante.";

struct DitteInUso : DitteAlLavoro, ::testing::Test {
    DitteInUso()
    {
        CreaArchivi("with zipfile.ZipFile(d+'solo.bkp','w') as z: z.writestr(ini,'[Avvio]\\r\\n')\n");
    }

    static std::string Elenco(const std::string& zip) { return RunCommand("unzip -l " + ShellQuoted(zip)).output; }

    std::string UltimoMessaggio() const { return dialoghi.calls.empty() ? "" : dialoghi.calls.back().text; }
};

} // namespace

TEST_F(DitteInUso, UnBackupDopoUnProgrammaUccisoTieneIlDocumentoMessoDaParte)
{
    ASSERT_TRUE(Istantanea().count(documento));
    struct Modo {
        const char* nome;
        std::function<std::string()> backup; // the archive made
    };
    const std::vector<Modo> modi = {
        {"Esporta Archivio",
         [&] {
             dialoghi.Answer(dir.path() + "esporta.bkp");
             services::CreaBackup();
             dialoghi.answers.clear();
             return dir.path() + "esporta.bkp";
         }},
        {"backup automatico",
         [&] {
             EXPECT_EQ(BackupAutomatico(utente, dir.path() + "automatico.bkp").back().second, 0x8000);
             return dir.path() + "automatico.bkp";
         }},
        // Last: the restore then replaces the data.
        {"copia prima del ripristino",
         [&] {
             EXPECT_TRUE(Importa(dir.path() + "solo.bkp", 6));
             return CopieDiSicurezza().empty() ? std::string() : CopieDiSicurezza().front();
         }},
    };
    for (const Modo& modo : modi) {
        SCOPED_TRACE(modo.nome);
        // Killed with the document moved aside into its journal's folder.
        auto altro = Elimina("file documento");
        ASSERT_TRUE(altro->Fermo());
        altro->Uccidi();
        ASSERT_FALSE(fs::exists(utente + documento));
        const std::string zip = modo.backup();
        EXPECT_TRUE(ContieneParte(Elenco(zip), documento)) << Elenco(zip);
        EXPECT_FALSE(ContieneParte(Elenco(zip), ".salvataggio")) << Elenco(zip);
    }
}

TEST_F(DitteInUso, BackupERipristinoAspettanoIlProgrammaAlLavoroEDiconoQualeDitta)
{
    const auto prima = Istantanea();
    // The other program holds the company half way through its delete.
    auto altro = Elimina("file documento");
    ASSERT_TRUE(altro->Fermo());

    dialoghi.Answer(dir.path() + "esporta.bkp");
    services::CreaBackup();
    dialoghi.answers.clear();
    EXPECT_FALSE(fs::exists(dir.path() + "esporta.bkp"));
    EXPECT_EQ(UltimoMessaggio(), InUso);

    EXPECT_EQ(BackupAutomatico(utente, dir.path() + "automatico.bkp").back(),
              (std::pair<std::string, int>{"Backup automatico fallito!", 255}));
    EXPECT_FALSE(fs::exists(dir.path() + "automatico.bkp"));

    EXPECT_FALSE(Importa(dir.path() + "solo.bkp", 6));
    EXPECT_EQ(UltimoMessaggio(), InUso + "\nIl backup non è stato ripristinato.");
    EXPECT_TRUE(CopieDiSicurezza().empty());

    // The other program completes its delete, in the data it works on.
    EXPECT_TRUE(altro->Prosegui());
    EXPECT_FALSE(fs::exists(utente + documento));
    EXPECT_TRUE(prima.count(documento));
}

// A save of a table every company shares holds the shared folder: a restore
// waits for it and is refused, so no such save runs while the restore
// extracts (it would go into the data the restore throws away).
TEST_F(DitteInUso, IlRipristinoAspettaIlSalvataggioDiUnaTabellaComune)
{
    const auto prima = Istantanea();
    AltroProgramma altro([this](const std::function<void()>& fermati) {
        const os::BloccoCartella blocco(dc->CartellaTabelle(true, "Data"), std::chrono::milliseconds(0));
        if (!blocco.Preso()) return false;
        fermati();
        return true;
    });
    ASSERT_TRUE(altro.Fermo());
    EXPECT_FALSE(Importa(dir.path() + "solo.bkp", 6));
    EXPECT_EQ(UltimoMessaggio(), "I dati comuni alle ditte sono in uso da un altro programma: riprovare tra qualche "
                                 "istante.\nIl backup non è stato ripristinato.");
    EXPECT_TRUE(altro.Prosegui());
    EXPECT_TRUE(Istantanea() == prima);
}

TEST_F(DitteInUso, UnProgrammaNonScriveNellaDittaCheUnRipristinoHaSostituito)
{
    const std::string completo = dir.path() + "completo.bkp";
    dialoghi.Answer(completo);
    services::CreaBackup();
    dialoghi.answers.clear();
    ASSERT_TRUE(fs::exists(completo));
    // The other program opened the invoices and is about to delete invoice 4.
    AltroProgramma altro([this](const std::function<void()>& fermati) {
        archivio.SelezionaArchivio("Fatture");
        archivio.CaricaElencoDocumenti(2025);
        fermati();
        return archivio.EliminaFattura(4, "", false);
    });
    ASSERT_TRUE(altro.Fermo());
    ASSERT_TRUE(Importa(completo, 6)) << UltimoMessaggio();
    const auto ripristinata = Istantanea();
    ASSERT_TRUE(ripristinata.count(documento));

    // Its delete is refused and the restored company stays as restored.
    EXPECT_FALSE(altro.Prosegui());
    EXPECT_TRUE(Istantanea() == ripristinata);
    // This program, which made the restore, is refused too, with the reason.
    try {
        archivio.SelezionaArchivio("Fatture");
        archivio.CaricaElencoDocumenti(2025);
        ADD_FAILURE() << "the restored company was opened";
    } catch (const archive::EDittaInUso& e) {
        EXPECT_EQ(std::string(e.what()),
                  "La ditta \"Esempio\" è stata sostituita dal ripristino di un backup: riavviare il programma.");
    }
    EXPECT_TRUE(Istantanea() == ripristinata);
}

TEST_F(DitteInUso, UnBackupCheImpacchettaNonFaAspettareNessuno)
{
    // A company whose packing takes longer than a save waits for it.
    const std::string grande = "Shared/Data/Esempio/Grande.bin";
    FileGrande(grande);
    const std::string esporta = dir.path() + "esporta.bkp";
    const std::string copie = utente + "BkgBackups/";
    struct Modo {
        const char* nome;
        std::string cartella, inizio; // where the archive is written, how its name begins
        std::function<std::string()> backup; // the archive made
    };
    const std::vector<Modo> modi = {
        {"Esporta Archivio", dir.path(), "esporta.bkp.",
         [&] {
             dialoghi.Answer(esporta);
             services::CreaBackup();
             dialoghi.answers.clear();
             return esporta;
         }},
        {"backup automatico", copie, "Bkg_",
         [&] {
             // This program opens the archive and pays while the backup packs.
             const std::string zip = services::PercorsoBackupBackground(rtl::Date());
             auto stati = std::async(std::launch::async, [&] { return BackupAutomatico(utente, zip); });
             EXPECT_TRUE(Aspetta([&] { return StaImpacchettando(copie, "Bkg_"); }));
             EXPECT_TRUE(Paga(3));
             EXPECT_EQ(stati.get().back().second, 0x8000);
             return zip;
         }},
        // Last: it restores the archive of the first.
        {"copia prima del ripristino", copie, "PrimaDelRipristino_",
         [&] {
             EXPECT_TRUE(Importa(esporta, 6)) << UltimoMessaggio();
             return CopieDiSicurezza().empty() ? std::string() : CopieDiSicurezza().front();
         }},
    };
    for (const Modo& modo : modi) {
        SCOPED_TRACE(modo.nome);
        auto altro = PagaQuando([&] { return StaImpacchettando(modo.cartella, modo.inizio); });
        const std::string zip = modo.backup();
        ASSERT_TRUE(altro->Fermo());
        EXPECT_TRUE(altro->Prosegui()) << "the other program paid while the backup packed";
        EXPECT_EQ(RunCommand("unzip -tq " + ShellQuoted(zip)).exitCode, 0) << zip;
        EXPECT_TRUE(ContieneParte(Elenco(zip), documento)) << Elenco(zip);
        EXPECT_TRUE(ContieneParte(Elenco(zip), grande)) << Elenco(zip);
    }
    // Nothing of the pictures is left beside the data.
    for (const std::string& nome : Nomi(dir.path()))
        EXPECT_EQ(nome.find("istantanea"), std::string::npos) << nome;
}

TEST_F(DitteInUso, UnaDittaDiSolaLetturaConUnSalvataggioInterrottoSiSalvaComE)
{
    auto ucciso = Elimina("file documento");
    ASSERT_TRUE(ucciso->Fermo());
    ucciso->Uccidi();
    const std::string ditta = utente + "Shared/Data/Esempio";
    const std::string zip = dir.path() + "sola.bkp";
    std::string motivo;
    const auto esito = testsupport::InCartellaSolaLettura(
        ditta,
        [&] {
            dialoghi.Answer(zip);
            services::CreaBackup();
            return UltimoMessaggio();
        },
        motivo);
    if (!esito) GTEST_SKIP() << "nessuna cartella in sola lettura: " << motivo;
    EXPECT_EQ(*esito, "Nella ditta \"Esempio\" c'è un salvataggio interrotto che questo programma non può "
                      "concludere: la cartella della ditta è di sola lettura. Il backup contiene la ditta com'è ora; "
                      "il salvataggio sarà concluso alla prossima apertura da un programma che può scrivere nella "
                      "cartella.");
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuoted(zip)).exitCode, 0);
    EXPECT_TRUE(ContieneParte(Elenco(zip), "Shared/Data/Esempio/Clienti.DAT")) << Elenco(zip);
    EXPECT_FALSE(ContieneParte(Elenco(zip), ".salvataggio")) << Elenco(zip);
    // Writable again, the company gets its document back at its next opening.
    EXPECT_TRUE(fs::exists(ditta + "/.salvataggio"));
    archivio.SelezionaArchivio("Fatture");
    archivio.CaricaElencoDocumenti(2025);
    EXPECT_TRUE(fs::exists(utente + documento));
}
