// Backups of a user data folder on a folder that behaves as many network
// shares do (no rename with flags, in one mode no hard links): the backup is
// made whole and read by unzip, and a restore, which cannot exchange the two
// folders there, puts the new tree in place in two moves, through the library
// and through "Importa backup", and puts the old one back where the new one
// cannot follow, or where what follows the swap fails. A restore killed at any rename, link or unlink
// leaves, after the next start, the old tree or the restored one, whole, and
// nothing behind; the start puts back a data folder left moved aside before
// the data module makes one, past empty folders made at its name since, and
// keeps both trees where a folder holding files was made there.
#include "tests/services/AlberoBackup.h"
#include "tests/helpers/CartellaDiRete.h"
#include "tests/helpers/RegistroDiUnProgrammaFinito.h"

#include "services/RimasugliBackup.h"
#include "services/RipristinoInterrotto.h"
#include "services/SostituzioneCartella.h"
#include "services/ZipBuilder.h"

#include <gtest/gtest.h>

using namespace backuptest;
using testsupport::Condivisione;

namespace {

// A start of the program, as its entry makes it: the data module, with what
// a killed restore left put back before the user data folder is made, then
// the cleanup of what killed runs left.
void Avvio(AlberoUtente& a)
{
    a.dc.reset();
    support::ImpostaPrimaDelleCartelleDati(services::RimettiDatiDiUnRipristinoInterrotto);
    a.dc = std::make_unique<data::TDC>(a.dir.path() + "prog/");
    support::ImpostaPrimaDelleCartelleDati(nullptr);
    services::RimuoviRimasugliBackup();
}

std::vector<std::string> Registrati()
{
    return services::TemporaneiRegistrati();
}

struct BackupSuCartellaDiRete : ::testing::TestWithParam<Condivisione> {};

TEST_P(BackupSuCartellaDiRete, SalvataELettaIlRipristinoRiesce)
{
    Importazione a;
    // The settings the archive must hold to be the program's.
    support::ConfigurazioneUtente()->WriteInteger("Backup", "BackupAutomatico", 7);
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
    const auto accanto = Nomi(a.dir.path());

    const auto cambia = [&] {
        a.dir.write("Utente/Shared/Data/Esempio/Clienti.DAT", "rovinato");
        fs::remove(a.utente + "Shared/Data/Esempio/Articoli.DAT");
        ASSERT_NE(a.Istantanea(), prima);
    };
    cambia();
    ASSERT_TRUE(a.Backup()->EstraiBackup(archivio, true));
    EXPECT_EQ(a.Istantanea(), prima);
    EXPECT_EQ(Nomi(a.dir.path()), accanto);

    // "Importa backup" as the user runs it: the copy of the replaced data
    // kept, the archive's data in place, nothing left beside them.
    cambia();
    ASSERT_TRUE(a.Importa(archivio, 6)) << (a.dialoghi.calls.empty() ? "" : a.dialoghi.calls.back().text);
    EXPECT_EQ(a.CopieDiSicurezza().size(), 1u);
    // The settings keep the dates of the last backups.
    const auto senzaImpostazioni = [&](std::map<std::string, std::string> file) {
        file.erase(a.impostazioni);
        return file;
    };
    EXPECT_EQ(senzaImpostazioni(a.Istantanea()), senzaImpostazioni(prima));
    EXPECT_EQ(Nomi(a.dir.path()), accanto);
    EXPECT_TRUE(Registrati().empty());
}

// Every rename, link and unlink of a restore in turn is the last thing the
// program does (the refused exchange, the two moves, the old tree's removal,
// the records); the next start finds the old tree or the restored one.
TEST_P(BackupSuCartellaDiRete, UnRipristinoUccisoInOgniChiamataLasciaUnAlberoIntero)
{
    AlberoUtente a;
    const auto prima = a.Istantanea();
    const std::string archivio = a.dir.path() + "Completo.bkp";
    std::string errore;
    ASSERT_TRUE(services::ComprimiCartella(a.utente, {"."}, {"*.bkp"}, archivio, "", "Shared/Data/", errore))
        << errore;
    const auto cambia = [&] {
        a.dir.write("Utente/Shared/Data/Esempio/Clienti.DAT", "rovinato");
        fs::remove(a.utente + "Shared/Data/Esempio/Articoli.DAT");
    };
    cambia();
    const auto cambiata = a.Istantanea();
    const auto accanto = Nomi(a.dir.path());
    const testsupport::CartellaDiRete rete(a.dir.path(), GetParam());
    if (!rete.Montata())
        GTEST_SKIP() << "FUSE cannot be mounted here";

    bool mancava = false;
    for (int n = 1;; ++n) {
        SCOPED_TRACE("chiamata " + std::to_string(n));
        cambia();
        ASSERT_EQ(a.Istantanea(), cambiata);
        // The restore as "Importa backup" makes it: its folder recorded first.
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            rete.UccidiAlPasso(::getpid(), n);
            bool riuscito = false;
            {
                const services::TemporaneoRegistrato registro(services::CartellaTemporaneaRipristino(a.utente));
                riuscito = a.Backup()->EstraiBackup(archivio, true);
            }
            ::_exit(riuscito ? 0 : 1);
        }
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        rete.UccidiAlPasso(0, 0);
        if (!WIFSIGNALED(stato)) {
            EXPECT_TRUE(WIFEXITED(stato) && WEXITSTATUS(stato) == 0) << "the restore whole";
            EXPECT_EQ(a.Istantanea(), prima);
            EXPECT_EQ(Nomi(a.dir.path()), accanto);
            EXPECT_GE(n, 4);
            break;
        }
        mancava = mancava || !fs::exists(a.utente);
        Avvio(a);
        const auto dopo = a.Istantanea();
        EXPECT_TRUE(dopo == prima || dopo == cambiata) << "a tree neither old nor restored";
        EXPECT_EQ(Nomi(a.dir.path()), accanto);
        EXPECT_TRUE(Registrati().empty()) << Registrati()[0];
    }
    EXPECT_TRUE(mancava) << "no kill came between the two moves";
}

// The new tree cannot take the old one's place once the old one was moved
// aside (here the data folder lies inside the new tree, into which no folder
// moves): the old one goes back, and the reason is given.
TEST_P(BackupSuCartellaDiRete, UnaSostituzioneNonRiuscitaRimetteIlVecchioAlbero)
{
    testsupport::TempDir d;
    const std::string lavoro = d.path() + ".Dati.ripristino-1";
    const std::string cartella = services::AlberoRipristinato(lavoro).string() + "/Dati";
    d.write(".Dati.ripristino-1/ripristinato/Dati/segno.txt", "vecchio");
    const testsupport::CartellaDiRete rete(d.path(), GetParam());
    if (!rete.Montata())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    std::string errore;
    EXPECT_FALSE(services::SostituisciCartella(lavoro, cartella, errore));
    EXPECT_EQ(errore, "Impossibile sostituire \"" + cartella + "\": argomento non valido");
    EXPECT_EQ(testsupport::TempDir::read(cartella + "/segno.txt"), "vecchio");
    EXPECT_FALSE(fs::exists(services::AlberoPrecedente(lavoro)));
}

// A swap done, in one step on the disk or in two moves on the share, is
// undone when what follows it fails: the old tree back in place, the
// restored one back in the restore's folder.
TEST_P(BackupSuCartellaDiRete, UnaSostituzioneAnnullataRimetteIlVecchioAlbero)
{
    for (const bool condivisa : {false, true}) {
        SCOPED_TRACE(condivisa ? "condivisione" : "disco");
        testsupport::TempDir d;
        const std::string lavoro = d.path() + ".Dati.ripristino-1";
        const std::string cartella = d.path() + "Dati";
        d.write("Dati/segno.txt", "vecchio");
        d.write(".Dati.ripristino-1/ripristinato/segno.txt", "nuovo");
        std::unique_ptr<testsupport::CartellaDiRete> rete;
        if (condivisa) {
            rete = std::make_unique<testsupport::CartellaDiRete>(d.path(), GetParam());
            if (!rete->Montata()) GTEST_SKIP() << "FUSE cannot be mounted here";
        }
        std::string errore;
        ASSERT_TRUE(services::SostituisciCartella(lavoro, cartella, errore)) << errore;
        ASSERT_EQ(testsupport::TempDir::read(cartella + "/segno.txt"), "nuovo");
        EXPECT_EQ(fs::exists(services::AlberoPrecedente(lavoro)), condivisa);
        ASSERT_TRUE(services::RimettiCartella(lavoro, cartella, errore)) << errore;
        EXPECT_EQ(testsupport::TempDir::read(cartella + "/segno.txt"), "vecchio");
        EXPECT_EQ(testsupport::TempDir::read(services::AlberoRipristinato(lavoro).string() + "/segno.txt"), "nuovo");
        EXPECT_FALSE(fs::exists(services::AlberoPrecedente(lavoro)));
    }
}

INSTANTIATE_TEST_SUITE_P(Condivisioni, BackupSuCartellaDiRete,
                         ::testing::Values(Condivisione::SenzaFlag, Condivisione::SenzaLink),
                         [](const ::testing::TestParamInfo<Condivisione>& modo) {
                             return modo.param == Condivisione::SenzaLink ? "SenzaLink" : "SenzaFlag";
                         });

// What a restore killed half way leaves, as the start finds it: the old tree
// in the restore's folder ("precedente"), the new one there too until it took
// the data folder's place ("ripristinato").
TEST(RipristinoInterrotto, LAvvioRimetteIlVecchioAlberoOLoLasciaDovE)
{
    const struct {
        const char* caso;
        bool ripristinato, precedente;
        // The data folder at the start: missing (nullptr), empty folders
        // (""), or its file's text.
        const char* cartella;
        // After the start: the data folder's file, and whether the
        // restore's folder stays.
        const char* dati;
        bool resta;
    } casi[] = {
        {"ucciso tra le due mosse", true, true, nullptr, "vecchio", false},
        {"ucciso dopo la seconda mossa", false, true, "nuovo", "nuovo", false},
        {"ucciso prima delle mosse", true, false, "vecchio", "vecchio", false},
        {"cartelle vuote fatte dopo l'uccisione", true, true, "", "vecchio", false},
        {"una cartella con un file fatta dopo l'uccisione", true, true, "altro", "altro", true},
    };
    for (const auto& c : casi) {
        SCOPED_TRACE(c.caso);
        AlberoUtente a;
        const std::string lavoro = a.dir.path() + ".Utente.ripristino-4321/";
        fs::remove_all(a.utente);
        if (c.ripristinato) a.dir.write(".Utente.ripristino-4321/ripristinato/dati.txt", "nuovo");
        if (c.precedente) a.dir.write(".Utente.ripristino-4321/precedente/dati.txt", "vecchio");
        if (c.cartella && *c.cartella) a.dir.write("Utente/dati.txt", c.cartella);
        if (c.cartella && !*c.cartella) fs::create_directories(a.utente + "Shared/Data");
        // The killed restore's record of its folder, in the shared data of
        // the old tree (and of the new one, which the restore carried it to).
        const std::string registro =
            "Shared/" + std::string(rtl::RecordFolderName) + "/" + testsupport::RegistroDiUnProgrammaFinito();
        const std::string riga = "+" + lavoro.substr(0, lavoro.size() - 1) + "\n";
        if (c.precedente) a.dir.write(".Utente.ripristino-4321/precedente/" + registro, riga);
        if (c.cartella && *c.cartella) a.dir.write("Utente/" + registro, riga);
        Avvio(a);
        EXPECT_EQ(testsupport::TempDir::read(a.utente + "dati.txt"), c.dati);
        EXPECT_EQ(fs::exists(lavoro), c.resta);
        if (c.resta) {
            EXPECT_EQ(testsupport::TempDir::read(lavoro + "precedente/dati.txt"), "vecchio");
            // The next start finds it beside the data folder again.
            Avvio(a);
            EXPECT_EQ(testsupport::TempDir::read(lavoro + "precedente/dati.txt"), "vecchio");
        }
    }
}

} // namespace
