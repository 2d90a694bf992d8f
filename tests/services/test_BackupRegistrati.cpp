// Every folder a backup makes is recorded where the next start's clean-up
// finds it, or the backup is refused with a message: the backup library's own
// backup killed while it packs (its leftovers removed at the next start, and
// packed by no other backup meanwhile), more of them killed than there were
// places once, the program's settings read-only (nothing is recorded there), a
// recorded folder of another user who shares the program, a user data folder
// whose parent this user may not write, a read-only company with no save left
// half done, and the hook that cannot hand the whole path back to the library.
#include "tests/services/AlberoBackup.h"

#include "services/RimasugliBackup.h"
#include "services/ZipBuilder.h"
#include "platform/rtl/RecordFolders.h"
#include "tests/helpers/CartellaSolaLettura.h"
#include "tests/helpers/RegistroDiUnProgrammaFinito.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

extern "C" int PennaverdeFissaBackup(const char* radice, char* buffer, int dimensione);
extern "C" void PennaverdeRilasciaBackup(const char* cartella);

using namespace backuptest;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

std::vector<std::string> Registrati()
{
    return services::TemporaneiRegistrati();
}

// The names beside the user data folder and in it that a backup's run gives.
std::vector<std::string> Istantanee(const std::string& cartella)
{
    std::vector<std::string> trovate;
    for (const std::string& nome : Nomi(cartella))
        if (nome.find(".istantanea-") != std::string::npos) trovate.push_back(nome);
    return trovate;
}

// The text of the last message shown, "" when none was.
std::string UltimoMessaggio(const support::ScriptedDialogs& dialoghi)
{
    for (auto c = dialoghi.calls.rbegin(); c != dialoghi.calls.rend(); ++c)
        if (c->kind == "message") return c->text;
    return "";
}

} // namespace

TEST(BackupRegistrati, UnBackupDellaLibreriaUccisoNonResta)
{
    Importazione a;
    RunCommand("head -c 48M /dev/urandom > " + ShellQuoted(a.utente + "Shared/grande.bin"));
    fs::create_directories(a.utente + "BkgBackups");
    const std::string archivio = a.utente + "BkgBackups/Nuovo.bkp";
    // "Nuovo backup" of the library's window into the background backups'
    // folder, killed while it packs.
    ASSERT_TRUE(UccisoQuando(
        [&] {
            auto backup = a.Backup();
            backup->AddPath(".\\");
            backup->ComprimiBackup(nullptr, archivio, false);
        },
        [&] { return StaImpacchettando(a.utente + "BkgBackups", "Nuovo.bkp"); }));
    const auto rimasti = Nomi(a.utente + "BkgBackups");
    ASSERT_EQ(rimasti.size(), 1u);
    ASSERT_EQ(rimasti[0].rfind(".Nuovo.bkp.", 0), 0u) << rimasti[0];
    const std::string lavoro = a.utente + "BkgBackups/" + rimasti[0];
    // Until the next start no other backup packs what it left.
    const std::string automatico = a.dir.path() + "automatico.bkp";
    ASSERT_EQ(BackupAutomatico(a.utente, automatico).back().second, 0x8000);
    const auto elenco = RunCommand("unzip -l " + ShellQuoted(automatico)).output;
    EXPECT_TRUE(ContieneParte(elenco, "Shared/grande.bin")) << elenco;
    EXPECT_FALSE(ContieneParte(elenco, ".Nuovo.bkp")) << elenco;

    // The next start removes it, and the killed backup's picture.
    services::RimuoviRimasugliBackup();
    EXPECT_FALSE(fs::exists(lavoro));
    EXPECT_TRUE(Istantanee(a.dir.path()).empty());
    EXPECT_TRUE(Registrati().empty());
    EXPECT_EQ(Nomi(a.utente + "BkgBackups"), std::vector<std::string>{});
}

TEST(BackupRegistrati, PiuBackupUccisiDiQuantiNeContassePrimaNonFermanoIlProssimo)
{
    Importazione a;
    RunCommand("head -c 16M /dev/urandom > " + ShellQuoted(a.utente + "Shared/grande.bin"));
    fs::create_directories(a.dir.path() + "Uccisi");
    // Ten backups of the library's window, each killed while it packs, with
    // no start in between.
    for (int i = 0; i < 10; ++i) {
        const std::string nome = "Ucciso" + std::to_string(i) + ".bkp";
        ASSERT_TRUE(UccisoQuando(
            [&] {
                auto backup = a.Backup();
                backup->AddPath(".\\");
                backup->ComprimiBackup(nullptr, a.dir.path() + "Uccisi/" + nome, false);
            },
            [&] { return StaImpacchettando(a.dir.path() + "Uccisi", nome); }));
    }
    EXPECT_EQ(Nomi(a.dir.path() + "Uccisi").size(), 10u);
    EXPECT_EQ(Registrati().size(), 20u) << "each one's work folder and picture";
    // The next backups are made all the same, and leave out what the killed
    // ones left.
    a.dialoghi.Answer(a.dir.path() + "esporta.bkp");
    services::CreaBackup();
    a.dialoghi.answers.clear();
    EXPECT_EQ(UltimoMessaggio(a.dialoghi), "");
    ASSERT_EQ(BackupAutomatico(a.utente, a.dir.path() + "automatico.bkp").back().second, 0x8000);
    for (const char* archivio : {"esporta.bkp", "automatico.bkp"}) {
        const auto elenco = RunCommand("unzip -l " + ShellQuoted(a.dir.path() + archivio)).output;
        EXPECT_TRUE(ContieneParte(elenco, "Shared/grande.bin")) << elenco;
        EXPECT_FALSE(ContieneParte(elenco, "istantanea")) << elenco;
    }
    // The next start removes every one of them.
    services::RimuoviRimasugliBackup();
    EXPECT_TRUE(Nomi(a.dir.path() + "Uccisi").empty());
    EXPECT_TRUE(Istantanee(a.dir.path()).empty());
    EXPECT_TRUE(Registrati().empty());
}

TEST(BackupRegistrati, ImpostazioniDelProgrammaDiSolaLetturaNonFermanoBackupERipristini)
{
    Importazione a;
    const std::string impostazioni = fs::path(support::ConfigurazioneApplicazione()->FileIni()).parent_path().string();
    const std::string salvataggi = a.dir.path() + "Salvataggi/";
    fs::create_directories(salvataggi);
    std::string motivo;
    const auto esito = testsupport::InCartellaSolaLettura(
        impostazioni,
        [&] {
            a.dialoghi.Answer(salvataggi + "esporta.bkp");
            services::CreaBackup();
            std::string testo = UltimoMessaggio(a.dialoghi) + "|";
            auto backup = a.Backup();
            backup->AddPath(".\\");
            testo += backup->ComprimiBackup(nullptr, salvataggi + "libreria.bkp", false) ? "fatto" : "rifiutato";
            testo += "|" + BackupAutomatico(a.utente, salvataggi + "automatico.bkp").back().first;
            testo += a.Importa(salvataggi + "esporta.bkp", 6) ? "|ripristinato" : "|non ripristinato";
            return testo;
        },
        motivo);
    if (!esito) GTEST_SKIP() << "nessuna cartella in sola lettura: " << motivo;
    EXPECT_EQ(*esito, "|fatto|Backup automatico concluso con successo|ripristinato");
    for (const char* archivio : {"esporta.bkp", "libreria.bkp", "automatico.bkp"}) {
        const auto elenco = RunCommand("unzip -l " + ShellQuoted(salvataggi + archivio)).output;
        EXPECT_TRUE(ContieneParte(elenco, "Shared/Data/Esempio/Clienti.DAT")) << archivio << elenco;
    }
    EXPECT_TRUE(Istantanee(a.dir.path()).empty());
    EXPECT_TRUE(Registrati().empty());
}

TEST(BackupRegistrati, LaCartellaDiUnAltroUtenteRestaRegistrataPerLui)
{
    if (::geteuid() != 0) GTEST_SKIP() << "solo root può dare una cartella a un altro utente";
    AlberoUtente a;
    const std::string altrui = a.dir.path() + ".Utente.istantanea-4321-1";
    a.dir.write(".Utente.istantanea-4321-1/Shared/Data/Esempio/Clienti.DAT", "dell'altro utente");
    ASSERT_EQ(::chown(altrui.c_str(), 4242, 4242), 0);
    // The record of that user's program, which ended.
    a.dir.write("Utente/Shared/" + std::string(rtl::RecordFolderName) + "/" + testsupport::RegistroDiUnProgrammaFinito(),
                "+" + altrui + "\n");
    services::RimuoviRimasugliBackup();
    EXPECT_TRUE(fs::exists(altrui + "/Shared/Data/Esempio/Clienti.DAT"));
    EXPECT_EQ(Registrati(), std::vector<std::string>{altrui});
}

TEST(BackupRegistrati, LaCartellaUtenteDentroUnaCartellaDiSolaLetturaHaIlSuoBackup)
{
    Importazione a;
    testsupport::TempDir altrove;
    const std::string esporta = altrove.path() + "esporta.bkp";
    std::string motivo;
    const auto esito = testsupport::InCartellaSolaLettura(
        a.dir.path(),
        [&] {
            a.dialoghi.Answer(esporta);
            services::CreaBackup();
            return UltimoMessaggio(a.dialoghi) + "|" + std::to_string(Istantanee(a.utente).size());
        },
        motivo, {a.utente, a.dir.path() + "prog"});
    if (!esito) GTEST_SKIP() << "nessuna cartella in sola lettura: " << motivo;
    EXPECT_EQ(*esito, "|0");
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuoted(esporta)).exitCode, 0);
    const auto elenco = RunCommand("unzip -l " + ShellQuoted(esporta)).output;
    EXPECT_TRUE(ContieneParte(elenco, "Shared/Data/Esempio/Clienti.DAT")) << elenco;
    EXPECT_FALSE(ContieneParte(elenco, "istantanea")) << elenco;
    EXPECT_TRUE(Registrati().empty());
}

TEST(BackupRegistrati, UnaDittaDiSolaLetturaSenzaSalvataggiInterrottiNonNeParla)
{
    Importazione a;
    // What a finished save leaves: its save folder, empty.
    const std::string ditta = a.utente + "Shared/Data/Esempio";
    fs::create_directories(ditta + "/.salvataggio");
    const std::string zip = a.dir.path() + "sola.bkp";
    std::string motivo;
    const auto esito = testsupport::InCartellaSolaLettura(
        ditta,
        [&] {
            a.dialoghi.Answer(zip);
            services::CreaBackup();
            return UltimoMessaggio(a.dialoghi);
        },
        motivo);
    if (!esito) GTEST_SKIP() << "nessuna cartella in sola lettura: " << motivo;
    EXPECT_EQ(*esito, "");
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuoted(zip)).exitCode, 0);
}

TEST(BackupRegistrati, IlGancioRifiutaUnPercorsoCheNonPuoDareIntero)
{
    AlberoUtente a;
    EXPECT_EQ(PennaverdeFissaBackup(a.utente.c_str(), nullptr, 260), 0);
    char piccolo[16] = {};
    EXPECT_EQ(PennaverdeFissaBackup(a.utente.c_str(), piccolo, sizeof piccolo), 0);
    EXPECT_EQ(std::strlen(piccolo), sizeof piccolo - 1);
    EXPECT_TRUE(Istantanee(a.dir.path()).empty()) << "nothing of a refused picture stays";
    EXPECT_TRUE(Registrati().empty());

    std::vector<char> grande(8192, '\0');
    ASSERT_EQ(PennaverdeFissaBackup(a.utente.c_str(), grande.data(), int(grande.size())), 1);
    const std::string cartella = grande.data();
    EXPECT_TRUE(fs::exists(cartella + "/Shared/Data/Esempio/Clienti.DAT"));
    PennaverdeRilasciaBackup(cartella.c_str());
    EXPECT_FALSE(fs::exists(cartella));
    EXPECT_TRUE(Registrati().empty());
}
