// Backups of the user data folder through the backup library libs/Serbolino.so
// and the background backup thread: the sample company backed up, changed and
// restored byte for byte (checked by unzip -t and Python's zipfile too); bad
// archives (an empty zip, folders only) refused with the data tree unchanged;
// the user's files named as temporaries packed, kept and restored, the
// program's own files not packed; what a killed restore leaves cleaned by the
// next one; the due dates of both backups, which a restore keeps.
// "Importa backup" as the user runs it, answered by a script: save journals
// neither packed nor restored, killed saves' temporary files not packed,
// archives that do not fit the disk refused with the data unchanged, the
// replaced data kept and counted in the question; what killed backups and
// restores leave removed at the next start, and nothing but what they left.
#include "tests/services/AlberoBackup.h"
#include "tests/helpers/CartellaSolaLettura.h"
#include "tests/helpers/RegistroDiUnProgrammaFinito.h"

#include "services/RimasugliBackup.h"
#include "services/ZipBuilder.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>


using namespace backuptest;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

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
    ASSERT_TRUE(services::ComprimiCartella(a.utente, {"."}, {"*.bkp"}, archivio, "", "Shared/Data/", errore))
        << errore;
    const auto prima = a.Istantanea();
    // Folders beside the data named as a restore's: not the data, and not the
    // restore's to remove.
    a.dir.write(".Utente.ripristino-abc123/Shared/Data/Esempio/Clienti.DAT", "dell'utente");
    a.dir.write(".Utente.ripristino-def456/Config/vecchio.ini", "dell'utente");
    EXPECT_EQ(a.Istantanea(), prima);
    // The next restore completes and leaves nothing of its own, nor touches them.
    a.dir.write("Utente/Shared/Data/Esempio/Clienti.DAT", "cambiato");
    ASSERT_TRUE(services::RipristinaCartella(archivio, a.utente, {"*.bkp"}, "Shared/Data/", errore)) << errore;
    EXPECT_EQ(a.Istantanea(), prima);
    EXPECT_FALSE(a.AvanziRipristino());
    EXPECT_EQ(testsupport::TempDir::read(a.dir.path() + ".Utente.ripristino-def456/Config/vecchio.ini"),
              "dell'utente");

    // A restore killed at any moment: the folder is the old tree or the new one.
    for (int tentativo = 0; tentativo < 5; ++tentativo) {
        a.dir.write("Utente/Shared/Data/Esempio/Clienti.DAT", "cambiato");
        auto cambiata = a.Istantanea();
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            std::string e;
            services::RipristinaCartella(archivio, a.utente, {"*.bkp"}, "Shared/Data/", e);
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

// A backup that cannot be written where the user pointed (a folder that is
// not there, one this user cannot write in) says so naming the archive chosen
// and the system's reason, never the run's own hidden folder, and leaves
// nothing there.
TEST(Backup, UnArchivioCheNonSiScriveNominaIlFileScelto)
{
    AlberoUtente a;
    std::string errore;
    const std::string mancante = a.dir.path() + "Manca/copia.bkp";
    EXPECT_FALSE(services::ComprimiCartella(a.utente, {"."}, {"*.bkp"}, mancante, "", "Shared/Data/", errore));
    EXPECT_EQ(errore, "Impossibile scrivere \"" + mancante + "\": file o cartella inesistente.");
    EXPECT_FALSE(fs::exists(a.dir.path() + "Manca"));

    fs::create_directories(a.dir.path() + "Chiusa");
    const std::string chiuso = a.dir.path() + "Chiusa/copia.bkp";
    std::string motivo;
    const auto nelFiglio = testsupport::InCartellaSolaLettura(a.dir.path() + "Chiusa", [&] {
        std::string e;
        services::ComprimiCartella(a.utente, {"."}, {"*.bkp"}, chiuso, "", "Shared/Data/", e);
        return e;
    }, motivo);
    ASSERT_TRUE(nelFiglio) << motivo;
    EXPECT_EQ(nelFiglio->rfind("Impossibile scrivere \"" + chiuso + "\": ", 0), 0u) << *nelFiglio;
    EXPECT_EQ(nelFiglio->find("parziale"), std::string::npos) << *nelFiglio;
    EXPECT_TRUE(fs::is_empty(a.dir.path() + "Chiusa"));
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

TEST(Backup, BackupAutomaticoInBackground)
{
    AlberoUtente a;
    support::TConfigurazione& c = *support::ConfigurazioneUtente();
    const std::string archivio = services::PercorsoBackupBackground(rtl::Date());
    a.dir.write("Utente/BkgBackups/Bkg_2011_3_5.bkp", "precedente");
    // Files named as libzip's temporary archives: the user's, however old,
    // whatever their base name.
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
    EXPECT_EQ(esame.find(".bkp\n"), std::string::npos) << "no archive packs another";
    // The user's files named as temporary archives are the user's: packed.
    for (const std::string nome :
         {"BkgBackups/Bkg_2011_3_5.bkp.Ab12Cd\n", "BkgBackups/Bkg_2011_3_6.bkp.Zz99Yy\n", "Shared/Manuale.BKP.q1W2e3\n"})
        EXPECT_NE(esame.find(nome), std::string::npos) << nome << esame;
    EXPECT_TRUE(fs::exists(abbandonato));
    EXPECT_TRUE(fs::exists(recente));
    EXPECT_EQ(Nomi(a.utente + "BkgBackups"),
              (std::vector<std::string>{"Bkg_2011_3_5.bkp", "Bkg_2011_3_5.bkp.Ab12Cd", "Bkg_2011_3_6.bkp.Zz99Yy",
                                        fs::path(archivio).filename().string()}));
    // The same day writes the same archive again.
    EXPECT_EQ(BackupAutomatico(a.utente, archivio).back().second, 0x8000);

    // A failure shows the red light and leaves the date.
    c.WriteDate("Backup", "UltimoBackupBackground", rtl::Date() - 30);
    EXPECT_EQ(BackupAutomatico(a.dir.path() + "manca/", archivio).back(),
              (std::pair<std::string, int>{"Backup automatico fallito!", 255}));
    EXPECT_EQ(c.ReadDate("Backup", "UltimoBackupBackground", 0), rtl::Date() - 30);
    // Nothing to pack writes no archive: no success is claimed and the date stays.
    a.dir.write("SoloArchivi/vecchio.bkp", "archivio");
    EXPECT_EQ(BackupAutomatico(a.dir.path() + "SoloArchivi/", a.dir.path() + "vuoto.bkp").back(),
              (std::pair<std::string, int>{"Backup automatico fallito!", 255}));
    EXPECT_FALSE(fs::exists(a.dir.path() + "vuoto.bkp"));
    EXPECT_EQ(c.ReadDate("Backup", "UltimoBackupBackground", 0), rtl::Date() - 30);
}

namespace {

std::size_t ContaFile(const std::string& cartella, const std::string& estensione)
{
    std::size_t n = 0;
    for (const auto& voce : fs::recursive_directory_iterator(cartella))
        n += voce.is_regular_file() && voce.path().extension() == estensione;
    return n;
}

} // namespace

namespace {
std::function<void()> allaRinomina;
void FermaAllaRinomina(rtl::AtomicSaveStage stage)
{
    if (stage == rtl::AtomicSaveStage::Named && allaRinomina) allaRinomina();
}
} // namespace

// What the program keeps for itself in a company's own folder (its save
// journals, its lock file) and the temporary files of its saves are never
// packed nor restored. The same names anywhere else, and a user's file named
// as a temporary file, are the user's: packed by each kind of backup, left
// where they are, and restored.
TEST(Backup, SoloCioCheIlProgrammaHaFattoRestaFuoriDaBackupERipristini)
{
    Importazione a;
    // An interrupted save's journal whose paths no save wrote: the backup's
    // recovery sets it aside, in the company's own folder too.
    a.dir.write("Utente/Shared/Data/Esempio/.salvataggio/giornale", "../../../../fuori.txt");
    a.dir.write("Utente/Shared/Data/Esempio/.salvataggio/nuovo.pnt", "documento a metà");
    // Another program stopped right before the rename of a save replacing a
    // company's file (a file saved under a free name takes no temporary one).
    a.dir.write("Utente/Shared/Data/Esempio/Note.DAT", "nota di prima");
    testsupport::AltroProgramma altro([&](const std::function<void()>& fermati) {
        allaRinomina = fermati;
        rtl::SetAtomicSaveHook(&FermaAllaRinomina);
        rtl::AtomicSave(a.utente + "Shared/Data/Esempio/Note.DAT", std::string("nota"));
        return true;
    });
    ASSERT_TRUE(altro.Fermo());
    const auto temporanei = rtl::AtomicSaveTemporaries();
    ASSERT_EQ(temporanei.size(), 1u);
    const std::string temporaneo = fs::path(temporanei[0]).filename().string();
    const std::vector<std::string> dellUtente = {
        "Shared/Data/Esempio/.Listino.txt.4242.abcdef", "Shared/Data/Esempio/FT/.salvataggio/nota.txt",
        "Shared/Data/Esempio/Lavori/.blocco",           "Documenti/.salvataggio-scartato-2/tesi.odt",
        ".salvataggio/giornale",                        "Shared/.blocco"};
    for (const std::string& nome : dellUtente)
        a.dir.write("Utente/" + nome, "dell'utente: " + nome);

    const std::string esporta = a.dir.path() + "esporta.bkp", libreria = a.dir.path() + "libreria.bkp",
                      automatico = a.dir.path() + "automatico.bkp";
    a.dialoghi.Answer(esporta);
    services::CreaBackup();
    a.dialoghi.answers.clear();
    {
        auto backup = a.Backup();
        backup->AddPath(".\\");
        ASSERT_TRUE(backup->ComprimiBackup(nullptr, libreria, false));
    }
    ASSERT_EQ(BackupAutomatico(a.utente, automatico).back().second, 0x8000);
    for (const std::string& zip : {esporta, libreria, automatico}) {
        SCOPED_TRACE(zip);
        const auto elenco = RunCommand("unzip -l " + ShellQuoted(zip));
        EXPECT_EQ(elenco.exitCode, 0);
        EXPECT_TRUE(ContieneParte(elenco.output, "Shared/Data/Esempio/Clienti.DAT")) << elenco.output;
        for (const std::string& nome : dellUtente)
            EXPECT_TRUE(ContieneParte(elenco.output, nome)) << nome << elenco.output;
        EXPECT_FALSE(ContieneParte(elenco.output, "Esempio/.salvataggio")) << elenco.output;
        EXPECT_FALSE(ContieneParte(elenco.output, "Esempio/.blocco")) << elenco.output;
        EXPECT_FALSE(ContieneParte(elenco.output, temporaneo)) << elenco.output;
    }
    for (const std::string& nome : dellUtente)
        EXPECT_EQ(testsupport::TempDir::read(a.utente + nome), "dell'utente: " + nome);
    EXPECT_TRUE(fs::exists(temporanei[0])) << "the other program's save is at work";
    altro.Uccidi();

    // Gone from the data folder, the user's files come back with the restore.
    for (const std::string& nome : dellUtente)
        fs::remove(a.utente + nome);
    ASSERT_TRUE(a.Importa(esporta, 6));
    for (const std::string& nome : dellUtente)
        EXPECT_EQ(testsupport::TempDir::read(a.utente + nome), "dell'utente: " + nome);

    // A crafted backup bringing a company's own journals and lock file, in any
    // case: the rest is restored, they are not.
    a.CreaArchivi("with zipfile.ZipFile(d+'giornali.bkp','w') as z:\n"
                  "  z.writestr(ini,'[Avvio]\\r\\n')\n"
                  "  z.writestr('Shared/Data/Esempio/Clienti.DAT','clienti')\n"
                  "  z.writestr('Shared/Data/Esempio/.salvataggio/giornale','../../../../fuori.txt')\n"
                  "  z.writestr('Shared/Data/Esempio/.blocco','0123456789abcdef0123456789abcdef')\n"
                  "  z.writestr('Shared/Data/Altra/.SALVATAGGIO-scartato-3/eliminato','x')\n"
                  "  z.writestr('Shared/Data/Altra/.salvataggio/','')\n"
                  "  z.writestr('Shared/Data/Altra/FT/.salvataggio/nota.txt','della nota')\n");
    ASSERT_TRUE(a.Importa(a.dir.path() + "giornali.bkp", 6));
    EXPECT_EQ(testsupport::TempDir::read(a.utente + "Shared/Data/Esempio/Clienti.DAT"), "clienti");
    EXPECT_EQ(testsupport::TempDir::read(a.utente + "Shared/Data/Altra/FT/.salvataggio/nota.txt"), "della nota");
    for (const std::string ditta : {"Esempio", "Altra"})
        for (const auto& voce : fs::directory_iterator(a.utente + "Shared/Data/" + ditta)) {
            std::string nome = voce.path().filename().string();
            std::transform(nome.begin(), nome.end(), nome.begin(), ::tolower);
            EXPECT_FALSE(ContieneParte(nome, ".salvataggio")) << voce.path();
        }
    EXPECT_NE(testsupport::TempDir::read(a.utente + "Shared/Data/Esempio/.blocco"), "0123456789abcdef0123456789abcdef");
}

TEST(Backup, ImportaBackupRifiutaCioCheNonStaSulDisco)
{
    Importazione a;
    // bomba.bkp declares a petabyte (zip64, both headers agree); gonfia.bkp
    // declares 1000 bytes for an entry that inflates to 10 MB.
    a.CreaArchivi(
        "with zipfile.ZipFile(d+'bomba.bkp','w',zipfile.ZIP_DEFLATED) as z:\n"
        "  z.writestr(ini,'[Avvio]\\r\\n')\n"
        "  with z.open('Shared/Data/bomba.bin','w',force_zip64=True) as f: f.write(b'\\0'*1000)\n"
        "  info=z.filelist[-1]\n"
        "  info.file_size=1<<50\n"
        "b=bytearray(open(d+'bomba.bkp','rb').read())\n"
        "p=info.header_offset\n"
        "n,e=struct.unpack('<HH',b[p+26:p+30])\n"
        "x=p+30+n\n"
        "while struct.unpack('<H',b[x:x+2])[0]!=1: x+=4+struct.unpack('<H',b[x+2:x+4])[0]\n"
        "b[p+4:p+6]=struct.pack('<H',45)\n"
        "b[p+18:p+26]=b'\\xff'*8\n"
        "b[x+4:x+20]=struct.pack('<QQ',1<<50,info.compress_size)\n"
        "open(d+'bomba.bkp','wb').write(b)\n"
        "with zipfile.ZipFile(d+'gonfia.bkp','w',zipfile.ZIP_DEFLATED) as z:\n"
        "  z.writestr(ini,'[Avvio]\\r\\n')\n"
        "  z.writestr('Shared/Data/gonfia.bin',b'\\0'*(10<<20))\n"
        "  info=z.getinfo('Shared/Data/gonfia.bin')\n"
        "b=bytearray(open(d+'gonfia.bkp','rb').read())\n"
        "b[info.header_offset+22:info.header_offset+26]=struct.pack('<I',1000)\n"
        "c=b.find(b'PK\\x01\\x02')\n"
        "while b[c+46:c+46+len(info.filename)]!=info.filename.encode(): c=b.find(b'PK\\x01\\x02',c+4)\n"
        "b[c+24:c+28]=struct.pack('<I',1000)\n"
        "open(d+'gonfia.bkp','wb').write(b)\n");
    // Both are zips an independent reader lists with their declared sizes.
    EXPECT_TRUE(ContieneParte(RunCommand("unzip -l " + ShellQuoted(a.dir.path() + "bomba.bkp")).output,
                              "1125899906842624"));
    EXPECT_TRUE(ContieneParte(RunCommand("unzip -l " + ShellQuoted(a.dir.path() + "gonfia.bkp")).output, "1000"));
    const auto prima = a.Istantanea();

    // The petabyte is refused before the question: nothing was written.
    EXPECT_FALSE(a.Importa(a.dir.path() + "bomba.bkp", 6));
    EXPECT_EQ(a.Domanda(), nullptr);
    ASSERT_FALSE(a.dialoghi.calls.empty());
    EXPECT_TRUE(ContieneParte(a.dialoghi.calls.back().caption, "Importa backup"));
    EXPECT_TRUE(ContieneParte(a.dialoghi.calls.back().text, "Spazio su disco insufficiente"))
        << a.dialoghi.calls.back().text;
    // The restore itself refuses it too, whoever calls it.
    std::string errore;
    EXPECT_FALSE(
        services::RipristinaCartella(a.dir.path() + "bomba.bkp", a.utente, {"*.bkp"}, "Shared/Data/", errore));
    EXPECT_TRUE(ContieneParte(errore, "Spazio su disco insufficiente")) << errore;

    // The entry that lies about its size stops where its size ends.
    EXPECT_FALSE(
        services::RipristinaCartella(a.dir.path() + "gonfia.bkp", a.utente, {"*.bkp"}, "Shared/Data/", errore));
    EXPECT_TRUE(ContieneParte(errore, "il contenuto supera la dimensione dichiarata")) << errore;
    EXPECT_FALSE(a.Importa(a.dir.path() + "gonfia.bkp", 6));
    EXPECT_NE(a.Domanda(), nullptr);
    EXPECT_TRUE(a.Istantanea() == prima);
    EXPECT_FALSE(a.AvanziRipristino());
    // The copy made before it is kept, and the message says where.
    ASSERT_EQ(a.CopieDiSicurezza().size(), 1u);
    EXPECT_TRUE(ContieneParte(a.dialoghi.calls.back().text,
                              "I dati com'erano prima del ripristino sono conservati nel backup \"" +
                                  a.CopieDiSicurezza().front() + "\"."))
        << a.dialoghi.calls.back().text;
}

TEST(Backup, ImportaBackupConservaEContaIDatiSostituiti)
{
    Importazione a;
    const std::size_t documenti = ContaFile(a.utente + "Shared/Data/", ".pnt");
    ASSERT_GT(documenti, 1u);
    // A renamed company's old folder and one a rename set aside are no companies.
    a.dir.write("Utente/Shared/Data/Vecchio/.rinominata", "Esempio");
    a.dir.write("Utente/Shared/Data/Vecchio/FT/1.pnt", "copia");
    a.dir.write("Utente/Shared/Data/.Esempio.accantonata-1/FT/1.pnt", "lasciato");
    const auto prima = a.Istantanea();
    ASSERT_EQ(prima.count(a.impostazioni), 0u) << "no setting stored yet";
    // Only the settings file: it passes as a backup of the program.
    a.CreaArchivi("with zipfile.ZipFile(d+'solo.bkp','w') as z: z.writestr(ini,'[Avvio]\\r\\n')\n");

    // No leaves everything as it was; the question said what each side holds.
    EXPECT_FALSE(a.Importa(a.dir.path() + "solo.bkp", 7));
    ASSERT_NE(a.Domanda(), nullptr);
    const std::string domanda = a.Domanda()->text;
    EXPECT_EQ(domanda.rfind("Ripristinare il backup \"" + a.dir.path() + "solo.bkp\" del ", 0), 0u) << domanda;
    EXPECT_TRUE(ContieneParte(domanda, "? Le impostazioni, le aziende e i documenti attuali saranno sostituiti da "
                                       "quelli del backup.\n\n"));
    EXPECT_TRUE(ContieneParte(domanda, "Il backup contiene: nessuna azienda e nessun documento.\n")) << domanda;
    EXPECT_TRUE(ContieneParte(domanda, "Dati attuali: 1 azienda e " + std::to_string(documenti) + " documenti.\n"))
        << domanda;
    EXPECT_TRUE(ContieneParte(domanda, "conservati nel backup \"" + a.utente + "BkgBackups/PrimaDelRipristino_"))
        << domanda;
    EXPECT_TRUE(a.Istantanea() == prima);
    EXPECT_TRUE(a.CopieDiSicurezza().empty());

    // Yes: the data folder is what the archive holds, and the data it replaced
    // is kept as a backup of the program's own.
    ASSERT_TRUE(a.Importa(a.dir.path() + "solo.bkp", 6));
    EXPECT_EQ(ContaFile(a.utente, ".pnt"), 0u);
    const auto copie = a.CopieDiSicurezza();
    ASSERT_EQ(copie.size(), 1u);
    // The question of this restore names the copy it kept (the one answered No
    // named its own, by then removed, maybe a second earlier).
    ASSERT_NE(a.Domanda(), nullptr);
    EXPECT_TRUE(ContieneParte(a.Domanda()->text, "\"" + copie[0] + "\".")) << a.Domanda()->text;
    EXPECT_EQ(RunCommand("unzip -tq " + ShellQuoted(copie[0])).exitCode, 0);
    EXPECT_TRUE(ContieneParte(RunCommand("unzip -l " + ShellQuoted(copie[0])).output,
                              "Shared/Data/Esempio/Clienti.DAT"));

    // Restoring that copy brings every file back, and says so first.
    ASSERT_TRUE(a.Importa(copie[0], 6));
    ASSERT_NE(a.Domanda(), nullptr);
    EXPECT_TRUE(ContieneParte(a.Domanda()->text,
                              "Il backup contiene: 1 azienda e " + std::to_string(documenti) + " documenti.\n"
                              "Dati attuali: nessuna azienda e nessun documento.\n"))
        << a.Domanda()->text;
    // Where no settings were stored yet, an empty settings file went into the
    // copy, so that it is a backup the program accepts.
    // The settings then hold only the list of the copies kept.
    auto dopo = a.Istantanea();
    EXPECT_EQ(dopo[a.impostazioni].rfind("[Backup]\r\nCopiaPrimaDelRipristino1=" + a.utente + "BkgBackups/", 0), 0u)
        << dopo[a.impostazioni];
    dopo.erase(a.impostazioni);
    EXPECT_TRUE(dopo == prima);
    EXPECT_EQ(a.CopieDiSicurezza().size(), 2u) << "each restore keeps what it replaced";
}

TEST(Backup, AvanziDiBackupERipristiniUccisiRimossiAllAvvio)
{
    Importazione a;
    // Enough data for the archives to take a while to write.
    RunCommand("head -c 48M /dev/urandom > " + ShellQuoted(a.utente + "Shared/grande.bin"));
    ASSERT_EQ(fs::file_size(a.utente + "Shared/grande.bin"), 48u << 20);
    const std::string archivio = a.dir.path() + "grande.bkp";
    a.dialoghi.Answer(archivio);
    services::CreaBackup();
    ASSERT_TRUE(fs::exists(archivio));
    // A backup folder elsewhere, as a memory stick, and the folder that holds
    // the user data folder, with the user's files and folders whose names look
    // like the program's temporaries, long untouched.
    const std::string chiavetta = a.dir.path() + "Chiavetta/";
    for (const std::string nome : {"Copia.bkp.giugno", "Copia.bkp.Ab12Cd", "Altro.bkp.maggio", "Copia.bkp.1",
                                   ".Copia.bkp.parziale/tesi.odt", "Tesi.odt.bozza1"})
        a.dir.write("Chiavetta/" + nome, "dell'utente");
    a.dir.write(".Utente.ripristino-abc123/dati.txt", "dell'utente");
    a.dir.write(".Altro.ripristino-abc123/dati.txt", "di un'altra cartella");
    for (const auto& voce : fs::directory_iterator(chiavetta))
        fs::last_write_time(voce.path(), fs::file_time_type::clock::now() - std::chrono::hours(24));
    const auto inChiavetta = Nomi(chiavetta);
    const auto accanto = Nomi(a.dir.path());
    const auto prima = a.Istantanea();
    // A folder of a program's run at work in the folder: one that was not
    // there, whose name begins so, holding what the run writes.
    const auto lavoro = [](const std::string& cartella, const std::vector<std::string>& cerano,
                           const std::string& inizio) {
        return [=] {
            std::error_code ec;
            for (const auto& voce : fs::directory_iterator(cartella, ec)) {
                const std::string nome = voce.path().filename().string();
                if (nome.rfind(inizio, 0) == 0 && std::find(cerano.begin(), cerano.end(), nome) == cerano.end() &&
                    voce.is_directory(ec) && !fs::is_empty(voce.path(), ec))
                    return true;
            }
            return false;
        };
    };
    // While the run lives (stopped), the start-up cleanup of another program
    // leaves its folder alone.
    const auto lasciatoAlVivo = [&](const std::function<bool()>& cartella) {
        return [&, cartella] {
            services::RimuoviRimasugliBackup();
            EXPECT_TRUE(cartella());
        };
    };

    // "Esporta Archivio" killed while the library writes the archive.
    const auto backup = lavoro(chiavetta, inChiavetta, ".Copia.bkp.");
    a.dialoghi.Answer(chiavetta + "Copia.bkp");
    ASSERT_TRUE(UccisoQuando([] { services::CreaBackup(); }, backup, lasciatoAlVivo(backup)));
    ASSERT_TRUE(backup());
    // "Importa backup" killed while it keeps the current data, then while it
    // extracts the archive; the cleanup that ran while each was stopped
    // removed what the killed run before it left.
    const auto copia = lavoro(a.utente + "BkgBackups", {}, ".PrimaDelRipristino_");
    const auto ripristino = lavoro(a.dir.path(), accanto, ".Utente.ripristino-");
    a.dialoghi.answers.clear();
    a.dialoghi.Answer(archivio);
    a.dialoghi.Answer(6);
    ASSERT_TRUE(UccisoQuando([] { services::ImportaBackup(); }, copia, lasciatoAlVivo(copia)));
    EXPECT_FALSE(backup());
    ASSERT_TRUE(copia());
    ASSERT_TRUE(UccisoQuando([] { services::ImportaBackup(); }, ripristino, lasciatoAlVivo(ripristino)));
    a.dialoghi.answers.clear();
    EXPECT_FALSE(copia());
    ASSERT_TRUE(ripristino());

    // The next start removes the last, and nothing else ever went.
    services::RimuoviRimasugliBackup();
    EXPECT_FALSE(ripristino());
    EXPECT_EQ(Nomi(chiavetta), inChiavetta);
    EXPECT_EQ(Nomi(a.dir.path()), accanto);
    EXPECT_TRUE(a.Istantanea() == prima);
    for (const std::string& nome : Nomi(a.utente + "BkgBackups"))
        EXPECT_EQ(nome.rfind("PrimaDelRipristino_", 0), 0u) << nome << ": only the copy the last restore finished";
    for (int posto = 1; posto <= 8; ++posto)
        EXPECT_EQ(support::ConfigurazioneApplicazione()->ReadString("Backup", "Temporaneo" + std::to_string(posto), ""),
                  "")
            << "every folder is forgotten once removed";
    // A backup that ends leaves its archive alone and records nothing.
    a.dialoghi.Answer(chiavetta + "Copia.bkp");
    services::CreaBackup();
    EXPECT_TRUE(fs::exists(chiavetta + "Copia.bkp"));
    EXPECT_EQ(Nomi(chiavetta).size(), inChiavetta.size() + 1);
    EXPECT_EQ(support::ConfigurazioneApplicazione()->ReadString("Backup", "Temporaneo1", ""), "");
}

TEST(Backup, DelleCopiePrimaDelRipristinoRestanoLeUltimeCinque)
{
    Importazione a;
    a.CreaArchivi("with zipfile.ZipFile(d+'solo.bkp','w') as z: z.writestr(ini,'[Avvio]\\r\\n')\n");
    // Each restore's new copy (within one second a removed copy's name may
    // come again).
    std::vector<std::string> fatte;
    for (int i = 0; i < 7; ++i) {
        const auto prima = a.CopieDiSicurezza();
        ASSERT_TRUE(a.Importa(a.dir.path() + "solo.bkp", 6));
        for (const std::string& copia : a.CopieDiSicurezza())
            if (std::find(prima.begin(), prima.end(), copia) == prima.end()) fatte.push_back(copia);
        EXPECT_LE(a.CopieDiSicurezza().size(), 5u);
    }
    // The oldest went first: the five that remain are the last five made.
    ASSERT_EQ(fatte.size(), 7u);
    auto rimaste = a.CopieDiSicurezza();
    std::sort(rimaste.begin(), rimaste.end());
    std::vector<std::string> ultime(fatte.begin() + 2, fatte.end());
    std::sort(ultime.begin(), ultime.end());
    EXPECT_EQ(rimaste, ultime);
}

TEST(Backup, SpazioInsufficienteConCifreCheMostranoLaDifferenza)
{
    testsupport::TempDir d;
    // A few bytes short of what is free: the figures still say which is more.
    for (int prova = 0; prova < 5; ++prova) {
        const std::uintmax_t liberi = fs::space(d.path()).available;
        std::string errore;
        if (services::SpazioDisponibile(d.path(), liberi + 1000, errore)) continue; // the disk freed room meanwhile
        std::smatch cifre;
        ASSERT_TRUE(std::regex_search(errore, cifre, std::regex("servono ([0-9]+),([0-9]) MB, ne sono liberi ([0-9]+),([0-9])\\.$")))
            << errore;
        const auto decimi = [&](int i) { return std::stoull(cifre[i].str()) * 10 + std::stoull(cifre[i + 1].str()); };
        EXPECT_GT(decimi(1), decimi(3)) << errore;
        return;
    }
    FAIL() << "the free room kept changing";
}

TEST(Backup, IFileDellUtenteConNomiDaTemporaneoSiSalvanoESiRipristinano)
{
    Importazione a;
    const std::vector<std::string> dellUtente = {"Shared/Data/Esempio/Listino.bkp.maggio",
                                                 "BkgBackups/Bkg_2026_12_13.bkp.giugno",
                                                 ".Copia.bkp.123.parziale/nota.txt"};
    for (const std::string& nome : dellUtente)
        a.dir.write("Utente/" + nome, "dell'utente: " + nome);
    // The program's own: the settings' lock file and a mail in the making.
    support::TConfigurazione& c = *support::ConfigurazioneUtente();
    c.WriteDate("Backup", "UltimoBackupBackground", rtl::Date());
    ASSERT_TRUE(fs::exists(c.FileIni() + ".lock"));
    std::ofstream(support::CartellaTemp() + "Mail.eml") << "posta in preparazione";
    const std::string esporta = a.dir.path() + "esporta.bkp";
    a.dialoghi.Answer(esporta);
    services::CreaBackup();
    a.dialoghi.answers.clear();
    const std::string automatico = a.dir.path() + "automatico.bkp";
    EXPECT_EQ(BackupAutomatico(a.utente, automatico).back().second, 0x8000);
    for (const std::string& zip : {esporta, automatico}) {
        const auto elenco = RunCommand("unzip -l " + ShellQuoted(zip));
        EXPECT_EQ(elenco.exitCode, 0);
        for (const std::string& nome : dellUtente)
            EXPECT_TRUE(ContieneParte(elenco.output, nome)) << nome << elenco.output;
        EXPECT_FALSE(ContieneParte(elenco.output, ".ini.lock")) << elenco.output;
        EXPECT_FALSE(ContieneParte(elenco.output, "Mail.eml")) << elenco.output;
    }

    // A restore of an archive without them keeps them in its copy, and the
    // dates of the last backups: the background backup is not due again.
    a.CreaArchivi("with zipfile.ZipFile(d+'solo.bkp','w') as z: z.writestr(ini,'[Avvio]\\r\\n')\n");
    ASSERT_TRUE(a.Importa(a.dir.path() + "solo.bkp", 6));
    for (const std::string& nome : dellUtente)
        EXPECT_FALSE(fs::exists(a.utente + nome)) << nome;
    ASSERT_EQ(a.CopieDiSicurezza().size(), 1u);
    const auto copia = RunCommand("unzip -l " + ShellQuoted(a.CopieDiSicurezza()[0]));
    for (const std::string& nome : dellUtente)
        EXPECT_TRUE(ContieneParte(copia.output, nome)) << nome << copia.output;
    EXPECT_EQ(c.ReadDate("Backup", "UltimoBackup", 0), rtl::Date());
    EXPECT_EQ(c.ReadDate("Backup", "UltimoBackupBackground", 0), rtl::Date());
    EXPECT_FALSE(services::BackupBackgroundScaduto(c));

    // Restoring the backup brings them back.
    ASSERT_TRUE(a.Importa(esporta, 6));
    for (const std::string& nome : dellUtente)
        EXPECT_EQ(testsupport::TempDir::read(a.utente + nome), "dell'utente: " + nome);
}

TEST(Backup, LaPuliziaAllAvvioRimuoveSoloLeCartelleDelProgramma)
{
    AlberoUtente a;
    a.dir.write("Documenti/tesi.odt", "dell'utente");
    a.dir.write(".Documenti.parziale/tesi.odt", "dell'utente");
    a.dir.write(".Altro.bkp.99.parziale", "un file dell'utente");
    fs::create_directory_symlink(a.dir.path() + "Documenti", a.dir.path() + ".Link.bkp.7.parziale");
    // What killed runs left: a picture and an archive's folder.
    a.dir.write(".Utente.istantanea-4321-1/Shared/Data/Esempio/Clienti.DAT", "rimasuglio");
    a.dir.write(".Copia.bkp.4321.parziale/Copia.bkp.aB3xYz", "rimasuglio");
    const std::vector<std::string> registrati = {"Documenti", ".Documenti.parziale", ".Altro.bkp.99.parziale",
                                                 ".Link.bkp.7.parziale", ".Utente.istantanea-4321-1",
                                                 ".Copia.bkp.4321.parziale"};
    // As the record of a program that ended names them.
    std::string registro;
    for (const std::string& r : registrati)
        registro += "+" + a.dir.path() + r + "\n";
    a.dir.write("Utente/Shared/" + std::string(rtl::RecordFolderName) + "/" + testsupport::RegistroDiUnProgrammaFinito(),
                registro);
    services::RimuoviRimasugliBackup();
    EXPECT_EQ(testsupport::TempDir::read(a.dir.path() + "Documenti/tesi.odt"), "dell'utente");
    EXPECT_EQ(testsupport::TempDir::read(a.dir.path() + ".Documenti.parziale/tesi.odt"), "dell'utente");
    EXPECT_TRUE(fs::exists(a.dir.path() + ".Altro.bkp.99.parziale"));
    EXPECT_TRUE(fs::is_symlink(a.dir.path() + ".Link.bkp.7.parziale"));
    EXPECT_FALSE(fs::exists(a.dir.path() + ".Utente.istantanea-4321-1"));
    EXPECT_FALSE(fs::exists(a.dir.path() + ".Copia.bkp.4321.parziale"));
    EXPECT_TRUE(services::TemporaneiRegistrati().empty());
}
