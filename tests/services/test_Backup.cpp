// Backups of the user data folder through the backup library libs/Serbolino.so
// and the background backup thread: the sample company backed up, changed and
// restored byte for byte (checked by unzip -t and Python's zipfile too); bad
// archives (an empty zip, folders only) refused with the data tree unchanged;
// killed backups' temporary archives removed and never packed; what a killed restore leaves
// cleaned by the next one; the due dates of both backups.
#include "services/ComandiBackup.h"
#include "services/AziendaEsempio.h"
#include "services/Serbolino.h"
#include "services/ZipBuilder.h"
#include "services/ZipThread.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include "Support/Configurazione.h"
#include "Support/Configurazioni.h"
#include "data/DataModule.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/StringList.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

const std::string Librerie = PV_DIST_DIR "/libs/";

// The sample company in a user data folder that also holds the shared data.
struct AlberoUtente {
    testsupport::TempDir dir;
    std::string utente = dir.path() + "Utente/";
    std::unique_ptr<data::TDC> dc;

    AlberoUtente()
    {
        dir.write("prog/Config/Ventoblu/Pennaverde3.ini",
                  "[Avvio]\r\nUserDir=" + utente + "\r\nSharedDir=" + utente + "Shared/\r\n");
        dc = std::make_unique<data::TDC>(dir.path() + "prog/");
        services::InstallaAziendaEsempio(*dc, PV_SOURCE_DIR "/resources/Esempio/");
    }

    std::unique_ptr<services::TSerbolino> Backup(const std::string& librerie = Librerie) const
    {
        rtl::TStringList esclusioni;
        esclusioni.Add("*.bkp");
        return std::make_unique<services::TSerbolino>("Pennaverde", librerie, dir.path(), utente, "Pennaverde",
                                                      "bkp", esclusioni);
    }

    // Every file of the user data folder but the archives and the library's own note.
    std::map<std::string, std::string> Istantanea() const
    {
        std::map<std::string, std::string> file;
        for (const auto& voce : fs::recursive_directory_iterator(utente)) {
            const std::string relativo = fs::relative(voce.path(), utente).generic_string();
            if (voce.is_regular_file() && voce.path().extension() != ".bkp" && relativo != "Config/Serbolino.ini")
                file[relativo] = testsupport::TempDir::read(voce.path().string());
        }
        return file;
    }

    bool AvanziRipristino() const
    {
        for (const auto& voce : fs::directory_iterator(dir.path()))
            if (voce.path().filename().string().rfind(".Utente.ripristino-", 0) == 0) return true;
        return false;
    }
};

std::string Python(const std::string& codice)
{
    testsupport::TempDir cartella;
    const std::string script = cartella.write("script.py", codice);
    return RunCommand("/usr/bin/python3 " + ShellQuoted(script)).output;
}

} // namespace

TEST(Backup, AziendaEsempioSalvataModificataERipristinata)
{
    AlberoUtente a;
    a.dir.write("Utente/BkgBackups/Bkg_2011_3_5.bkp", "un archivio precedente");
    const auto prima = a.Istantanea();
    ASSERT_TRUE(prima.count("Shared/Data/Esempio/Clienti.DAT"));
    const std::string archivio = a.dir.path() + "Salvataggi/Completo.bkp";
    fs::create_directories(a.dir.path() + "Salvataggi");
    {
        auto backup = a.Backup();
        ASSERT_TRUE(backup->Caricata());
        EXPECT_EQ(backup->GetBackupPath(), "");
        backup->AddPath(".\\");
        ASSERT_TRUE(backup->ComprimiBackup(support::ConfigurazioneUtente(), archivio, true));
        EXPECT_EQ(backup->GetBackupPath(), a.dir.path() + "Salvataggi/");
    }
    EXPECT_EQ(services::LeggiUltimoBackup(*support::ConfigurazioneUtente()), rtl::Date());

    // Independent readers accept it; it holds every file and no archive.
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuoted(archivio)).exitCode, 0);
    const std::string nomi = Python("import zipfile\nz=zipfile.ZipFile('" + archivio + "')\nassert z.testzip() is None\nprint('\\n'.join(z.namelist()))");
    EXPECT_NE(nomi.find("Shared/Data/Esempio/Clienti.DAT"), std::string::npos) << nomi;
    EXPECT_EQ(nomi.find(".bkp"), std::string::npos) << nomi;

    // Changed, a file removed, one added: the restore brings back every byte.
    a.dir.write("Utente/Shared/Data/Esempio/Clienti.DAT", "rovinato");
    fs::remove(a.utente + "Shared/Data/Esempio/Articoli.DAT");
    a.dir.write("Utente/Shared/Data/Esempio/Nuovo.txt", "aggiunto dopo");
    ASSERT_TRUE(a.Backup()->EstraiBackup(archivio, true));
    EXPECT_EQ(a.Istantanea(), prima);
    EXPECT_FALSE(a.AvanziRipristino());
    // The archives kept beside the data stay.
    EXPECT_EQ(testsupport::TempDir::read(a.utente + "BkgBackups/Bkg_2011_3_5.bkp"), "un archivio precedente");
}

TEST(Backup, ArchiviGuastiRifiutatiConIDatiIntatti)
{
    AlberoUtente a;
    const std::string buono = a.dir.path() + "buono.bkp";
    {
        auto backup = a.Backup();
        backup->AddPath(".\\");
        ASSERT_TRUE(backup->ComprimiBackup(nullptr, buono, false));
    }
    const std::string d = a.dir.path();
    const std::string contenuto = testsupport::TempDir::read(buono);
    a.dir.write("danneggiato.bkp", "questo non è un archivio zip");
    a.dir.write("troncato.bkp", contenuto.substr(0, contenuto.size() / 2));
    a.dir.write("vuoto.bkp", "");
    Python("import zipfile,stat\n"
           "d='" + d + "'\n"
           "def crea(nome, voci):\n"
           "  with zipfile.ZipFile(d+nome,'w') as z:\n"
           "    for info,dati in voci: z.writestr(info,dati)\n"
           "crea('risale.bkp',[('Config/ok.txt','ok'),('../fuori.txt','fuori')])\n"
           "crea('assoluto.bkp',[('/tmp/assoluto_pv.txt','fuori')])\n"
           "crea('zipvuoto.bkp',[])\n"
           "crea('cartelle.bkp',[('Config/',''),('Shared/Data/','')])\n"
           "crea('rovescio.bkp',[('..\\\\fuori.txt','fuori')])\n"
           "crea('unita.bkp',[('C:/fuori.txt','fuori')])\n"
           "l=zipfile.ZipInfo('collegamento')\n"
           "l.external_attr=(stat.S_IFLNK|0o777)<<16\n"
           "l.create_system=3\n"
           "crea('collegamento.bkp',[(l,'/etc')])\n"
           "i=zipfile.ZipInfo('Config/dati.txt')\n"
           "crea('crc.bkp',[(i,'A'*200)])\n"
           "b=bytearray(open(d+'crc.bkp','rb').read())\n"
           "p=b.find(b'A'*200)\n"
           "b[p+100]=ord('B')\n"
           "open(d+'crc.bkp','wb').write(b)\n");
    const auto prima = a.Istantanea();
    ASSERT_EQ(fs::file_size(d + "zipvuoto.bkp"), 22u);
    for (const char* nome : {"zipvuoto.bkp", "cartelle.bkp", "danneggiato.bkp", "troncato.bkp", "vuoto.bkp", "mancante.bkp", "risale.bkp",
                             "assoluto.bkp", "rovescio.bkp", "unita.bkp", "collegamento.bkp", "crc.bkp"}) {
        SCOPED_TRACE(nome);
        EXPECT_FALSE(a.Backup()->EstraiBackup(d + nome, false)) << "the check alone refuses it";
        EXPECT_FALSE(a.Backup()->EstraiBackup(d + nome, true));
        EXPECT_EQ(a.Istantanea(), prima);
        EXPECT_FALSE(a.AvanziRipristino());
    }
    EXPECT_FALSE(fs::exists(d + "fuori.txt"));
    EXPECT_FALSE(fs::exists("/tmp/assoluto_pv.txt"));
    // The good archive passes the check alone without touching anything.
    a.dir.write("Utente/Shared/Data/Esempio/Nuovo.txt", "dopo");
    EXPECT_TRUE(a.Backup()->EstraiBackup(buono, false));
    EXPECT_TRUE(fs::exists(a.utente + "Shared/Data/Esempio/Nuovo.txt"));
}

TEST(Backup, RipristinoInterrottoLasciaIlVecchioAlbero)
{
    AlberoUtente a;
    const std::string archivio = a.dir.path() + "copia.bkp";
    std::string errore;
    ASSERT_TRUE(services::ComprimiCartella(a.utente, {"."}, {"*.bkp"}, archivio, "", errore)) << errore;
    const auto prima = a.Istantanea();
    // A restore killed while extracting leaves its folder beside the data; one
    // killed after the exchange leaves the old tree there. Neither is the data.
    a.dir.write(".Utente.ripristino-abc123/Shared/Data/Esempio/Clienti.DAT", "a metà");
    a.dir.write(".Utente.ripristino-def456/Config/vecchio.ini", "albero precedente");
    EXPECT_EQ(a.Istantanea(), prima);
    // The next restore clears both and completes.
    a.dir.write("Utente/Shared/Data/Esempio/Clienti.DAT", "cambiato");
    ASSERT_TRUE(services::RipristinaCartella(archivio, a.utente, {"*.bkp"}, errore)) << errore;
    EXPECT_EQ(a.Istantanea(), prima);
    EXPECT_FALSE(a.AvanziRipristino());

    // A restore killed at any moment: the folder is the old tree or the new one.
    for (int tentativo = 0; tentativo < 5; ++tentativo) {
        a.dir.write("Utente/Shared/Data/Esempio/Clienti.DAT", "cambiato");
        auto cambiata = a.Istantanea();
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            std::string e;
            services::RipristinaCartella(archivio, a.utente, {"*.bkp"}, e);
            ::_exit(0);
        }
        // Killed after a growing amount of the parent's own work, so that the
        // kill lands at different points of the child's restore.
        for (int i = 0; i < tentativo * 3; ++i)
            (void)a.AvanziRipristino();
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        const auto dopo = a.Istantanea();
        EXPECT_TRUE(dopo == prima || dopo == cambiata) << "a mix of the two trees";
    }
}

TEST(Backup, ScadenzeDeiBackup)
{
    AlberoUtente a;
    support::TConfigurazione& c = *support::ConfigurazioneUtente();
    const rtl::TDateTime oggi = rtl::Date();
    const struct {
        int giorni;
        double fa; // days ago; -1 never
        bool atteso;
    } periodici[] = {{7, 8, true}, {7, 7, false}, {1, -1, true}, {0, -1, false}, {0, 400, false}, {-3, 400, false}};
    for (const auto& p : periodici) {
        c.WriteInteger("Backup", "BackupAutomatico", p.giorni);
        c.WriteDate("Backup", "UltimoBackup", p.fa < 0 ? 0 : oggi - p.fa);
        EXPECT_EQ(services::BackupScaduto(c), p.atteso) << p.giorni << " " << p.fa;
    }
    const struct {
        int giorni;
        double fa;
        bool atteso;
    } automatici[] = {{7, 7, false}, {7, 8, true}, {0, 100, false}, {7, -1, true}};
    for (const auto& p : automatici) {
        c.WriteInteger("Backup", "BackupBackground", p.giorni);
        c.WriteDate("Backup", "UltimoBackupBackground", p.fa < 0 ? 0 : oggi - p.fa);
        EXPECT_EQ(services::BackupBackgroundScaduto(c), p.atteso) << p.giorni << " " << p.fa;
    }
    EXPECT_EQ(services::PercorsoBackupBackground(rtl::EncodeDate(2011, 3, 5)),
              a.utente + "BkgBackups/Bkg_2011_3_5.bkp");
}

TEST(Backup, SenzaLibreriaNienteAccade)
{
    AlberoUtente a;
    auto backup = a.Backup(a.dir.path() + "manca/");
    EXPECT_FALSE(backup->Caricata());
    backup->AddPath(".\\");
    backup->ShowModal();
    EXPECT_FALSE(backup->ComprimiBackup(support::ConfigurazioneUtente(), a.dir.path() + "x.bkp", true));
    EXPECT_FALSE(backup->EstraiBackup(a.dir.path() + "x.bkp", true));
    EXPECT_EQ(backup->GetBackupPath(), "");
    EXPECT_FALSE(fs::exists(a.dir.path() + "x.bkp"));
    EXPECT_EQ(services::LeggiUltimoBackup(*support::ConfigurazioneUtente()), 0);
    // A target folder that cannot be written: no archive, no date.
    auto vero = a.Backup();
    EXPECT_FALSE(vero->ComprimiBackup(support::ConfigurazioneUtente(), a.dir.path() + "manca/x.bkp", false));
    EXPECT_EQ(services::LeggiUltimoBackup(*support::ConfigurazioneUtente()), 0);
}

namespace {

// Runs the background backup and returns the statuses it showed, in order.
std::vector<std::pair<std::string, int>> BackupAutomatico(const std::string& radice, const std::string& archivio)
{
    std::vector<std::pair<std::string, int>> stati;
    std::promise<void> fine;
    rtl::TStringList inclusioni, esclusioni;
    inclusioni.Add(".\\");
    esclusioni.Add("*.bkp");
    auto* thread = new services::TZipThread(Librerie, esclusioni, inclusioni, radice, archivio);
    thread->MostraStatoServizi = [&](const std::string& testo, int colore) {
        stati.emplace_back(testo, colore);
        if (colore != 0xFFFF) fine.set_value();
    };
    thread->Start();
    fine.get_future().wait();
    return stati;
}

} // namespace

TEST(Backup, BackupAutomaticoInBackground)
{
    AlberoUtente a;
    support::TConfigurazione& c = *support::ConfigurazioneUtente();
    const std::string archivio = services::PercorsoBackupBackground(rtl::Date());
    a.dir.write("Utente/BkgBackups/Bkg_2011_3_5.bkp", "precedente");
    // What killed backups left: libzip's temporary archives, one long
    // abandoned, one that a run may still be writing, one elsewhere in the data.
    const std::string abbandonato = a.dir.write("Utente/BkgBackups/Bkg_2011_3_5.bkp.Ab12Cd", "vecchio");
    fs::last_write_time(abbandonato, fs::file_time_type::clock::now() - std::chrono::hours(24));
    const std::string recente = a.dir.write("Utente/BkgBackups/Bkg_2011_3_6.bkp.Zz99Yy", "in corso");
    a.dir.write("Utente/Shared/Manuale.BKP.q1W2e3", "altro");
    using Stati = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(BackupAutomatico(a.utente, archivio),
              (Stati{{"Backup automatico in corso", 0xFFFF}, {"Backup automatico concluso con successo", 0x8000}}));
    EXPECT_EQ(c.ReadDate("Backup", "UltimoBackupBackground", 0), rtl::Date());
    const std::string esame = Python("import zipfile\nz=zipfile.ZipFile('" + archivio +
                                     "')\nassert z.testzip() is None\nprint(z.comment.decode())\n"
                                     "print('\\n'.join(z.namelist()))");
    EXPECT_EQ(esame.rfind("Pennaverde_3.4.13\n", 0), 0u) << esame;
    EXPECT_NE(esame.find("Shared/Data/Esempio/Clienti.DAT"), std::string::npos);
    EXPECT_EQ(esame.find(".bkp"), std::string::npos) << "no archive packs another";
    EXPECT_EQ(esame.find(".BKP"), std::string::npos) << "nor its temporary copy";
    EXPECT_FALSE(fs::exists(abbandonato));
    EXPECT_TRUE(fs::exists(recente));
    // The same day writes the same archive again.
    EXPECT_EQ(BackupAutomatico(a.utente, archivio).back().second, 0x8000);

    // A failure shows the red light and leaves the date.
    c.WriteDate("Backup", "UltimoBackupBackground", rtl::Date() - 30);
    EXPECT_EQ(BackupAutomatico(a.dir.path() + "manca/", archivio).back(),
              (std::pair<std::string, int>{"Backup automatico fallito!", 255}));
    EXPECT_EQ(c.ReadDate("Backup", "UltimoBackupBackground", 0), rtl::Date() - 30);
}
