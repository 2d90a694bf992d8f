// Two Unix users of one group ("pvprova") working on the same shared data:
// the owner, whose shared folder (set-group-ID, group "pvprova") lies in
// their user data folder, and a colleague whose "SharedDir" points at it.
// Whoever restores an archive, with whatever umask, leaves every folder and
// file with the rights and group the shared folder gives, so that the other
// goes on working; the records of a save killed under umask 077 are read by
// the other user, whose backup leaves its temporary out and whose restore
// carries the record over; a record of an earlier release that the other user
// cannot read refuses the restore with the reason. A restore that could not
// give the shared folder's group and set-group-ID (its user is outside the
// group), or that would have to move a shared folder that is a mount point of
// its own (a share mounted there), is refused before its question, saying
// why, with nothing touched; one that cannot exchange the shared folder after
// it put the user's own in place puts that back, settings with it, and keeps
// the copy it made. Run as root, as the two users of
// scripts/utenti_di_prova.sh; skipped elsewhere.
#include "tests/services/ProgrammaDiUnUtente.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/RecordFolders.h"
#include "services/BloccoDitte.h"
#include "services/ZipBuilder.h"
#include "tests/helpers/SalvataggioInterrotto.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sched.h>
#include <sys/mount.h>

using namespace backuptest;
using testsupport::RunCommand;
using testsupport::ShellQuoted;

namespace {

bool Contiene(const std::string& testo, const std::string& parte)
{
    return testo.find(parte) != std::string::npos;
}

struct TraUtenti : ::testing::Test {
    // Both users reach the folder: it cannot lie in the test's private one.
    std::string base;
    testsupport::UtenteDiProva anna = testsupport::UtenteDiProvaN(1), bruno = testsupport::UtenteDiProvaN(2);
    gid_t gruppo = testsupport::GidGruppoDiProva();
    std::string proprietario, condivisa, ditta, archivi;

    void SetUp() override
    {
        if (const std::string motivo = testsupport::Mancanti(); !motivo.empty()) GTEST_SKIP() << motivo;
        char modello[] = "/tmp/pvutenti.XXXXXX";
        ASSERT_NE(::mkdtemp(modello), nullptr);
        base = std::string(modello) + "/";
        ASSERT_EQ(::chmod(base.c_str(), 01777), 0);
        proprietario = base + "A/";
        condivisa = proprietario + "Shared/";
        ditta = condivisa + "Data/Esempio/";
        archivi = base + "archivi/";
        Assegna(proprietario, anna, gruppo, 02770);
        Assegna(condivisa, anna, gruppo, 02770);
        Assegna(base + "B/", bruno, bruno.gid, 0700);
        Assegna(archivi, anna, gruppo, 03770);
        Programma('A', anna, "[Avvio]\r\nUserDir=" + proprietario + "\r\n");
        Programma('B', bruno, "[Avvio]\r\nUserDir=" + base + "B/\r\nSharedDir=" + condivisa + "\r\n");
        // The owner works with a umask that lets the group in.
        ASSERT_EQ(Come('A', 007,
                       [](Sessione& s) {
                           services::InstallaAziendaEsempio(s.dc, testsupport::CartellaSorgenti() + "resources/Esempio/");
                           return std::string("installata");
                       }),
                  "installata");
        ASSERT_EQ(Lavora('B'), "salvato") << "the colleague works before any restore";
    }

    void TearDown() override
    {
        std::error_code ec;
        if (!base.empty()) fs::remove_all(base, ec);
    }

    void Programma(char lettera, const testsupport::UtenteDiProva& utente, const std::string& impostazioni)
    {
        const std::string programma = base + "prog" + lettera + "/";
        fs::create_directories(programma + "Config/Ventoblu");
        fs::create_directories(programma + "libs");
        std::ofstream(programma + "Config/Ventoblu/Pennaverde3.ini", std::ios::binary) << impostazioni;
        fs::copy_file(Librerie + "Serbolino.so", programma + "libs/Serbolino.so");
        ASSERT_EQ(RunCommand("chown -R " + utente.nome + " " + ShellQuoted(programma)).exitCode, 0);
    }

    // The owner's "Esporta Archivio", with the umask that lets the group in;
    // "" when it failed.
    std::string ArchivioDelProprietario() const
    {
        const std::string archivio = archivi + "anna.bkp";
        return Come('A', 007, [&](Sessione& s) {
                   s.Esporta(archivio);
                   return std::string("esportato");
               }) == "esportato"
                   ? archivio
                   : std::string();
    }

    // Runs the work as the program of anna ('A') or bruno ('B') with the umask.
    std::string Come(char lettera, mode_t maschera, const std::function<std::string(Sessione&)>& lavoro) const
    {
        return ComeUtente(base, lettera, lavoro, lettera == 'A' ? &anna : &bruno, maschera);
    }

    // A user's work in the shared company: a table saved, a table written in
    // place, a folder made. "salvato", else what went wrong.
    std::string Lavora(char lettera) const
    {
        return Come(lettera, 022, [this, lettera](Sessione&) {
            rtl::AtomicSave(ditta + "Nota" + lettera + ".DAT", std::string(64, lettera));
            const int fd = ::open((ditta + "Clienti.DAT").c_str(), O_WRONLY | O_APPEND);
            if (fd < 0) return std::string("Clienti.DAT non scrivibile");
            ::close(fd);
            fs::create_directory(condivisa + "Data/Nuova" + lettera);
            return std::string("salvato");
        });
    }

    // The owner's save of "Nota.DAT" killed after its temporary was named,
    // under umask 077: its temporary and the record that names it.
    std::pair<std::string, std::string> SalvataggioUcciso() const
    {
        // The table is there, with the group's rights, before the save.
        const std::string nota = ditta + "Nota.DAT";
        EXPECT_EQ(Come('A', 007,
                       [&](Sessione&) {
                           rtl::AtomicSave(nota, "iniziale");
                           return std::string("salvato");
                       }),
                  "salvato");
        EXPECT_EQ(Come('A', 077,
                       [&](Sessione&) {
                           return std::string(testsupport::UccidiDuranteIlSalvataggio(
                                                  testsupport::Momento::Nominato,
                                                  [&](int i) { rtl::AtomicSave(nota, std::string(100, char('a' + i))); })
                                                  ? "ucciso"
                                                  : "non ucciso");
                       }),
                  "ucciso");
        std::pair<std::string, std::string> trovati;
        for (const auto& voce : fs::directory_iterator(ditta))
            if (voce.path().filename().string().rfind(".Nota.DAT.", 0) == 0) trovati.first = voce.path().string();
        for (const auto& voce : fs::directory_iterator(condivisa + rtl::RecordFolderName))
            if (Contiene(testsupport::TempDir::read(voce.path().string()), ".Nota.DAT."))
                trovati.second = voce.path().string();
        return trovati;
    }
};

TEST_F(TraUtenti, DopoIlRipristinoDiUnoLAltroLavoraAncora)
{
    const std::string archivio = ArchivioDelProprietario();
    ASSERT_FALSE(archivio.empty());
    // The owner's restore (the shared folder in their user data folder),
    // then the colleague's (the shared folder elsewhere), each with the
    // usual umask that leaves the group out.
    for (const char ripristina : {'A', 'B'}) {
        const char altro = ripristina == 'A' ? 'B' : 'A';
        SCOPED_TRACE(std::string("ripristino di ") + ripristina);
        const std::string esito = Come(ripristina, 022, [&](Sessione& s) { return s.Importa(archivio, 6); });
        ASSERT_TRUE(Contiene(esito, "\nripristinato")) << esito;
        EXPECT_EQ(FuoriPosto(condivisa, gruppo), "");
        struct stat stato {};
        ASSERT_EQ(::stat(condivisa.c_str(), &stato), 0);
        EXPECT_EQ(stato.st_mode & 07777, 02770u);
        EXPECT_EQ(stato.st_gid, gruppo);
        EXPECT_EQ(Lavora(altro), "salvato");
        EXPECT_EQ(Lavora(ripristina), "salvato");
    }
    // The owner's user data folder, and the settings the restore brought,
    // keep its rights and group too.
    for (const std::string& percorso : {proprietario, proprietario + "Config/Ventoblu/Pennaverde3.ini"}) {
        struct stat stato {};
        ASSERT_EQ(::stat(percorso.c_str(), &stato), 0);
        EXPECT_EQ(stato.st_gid, gruppo) << percorso;
        EXPECT_EQ(stato.st_mode & 07777, S_ISDIR(stato.st_mode) ? 02770u : 0660u) << percorso;
    }
}

TEST_F(TraUtenti, IRegistriDiUnSalvataggioUccisoLiLeggeAncheLAltroUtente)
{
    const auto [temporaneo, registro] = SalvataggioUcciso();
    ASSERT_FALSE(temporaneo.empty());
    ASSERT_FALSE(registro.empty());
    struct stat stato {};
    ASSERT_EQ(::stat(registro.c_str(), &stato), 0);
    EXPECT_EQ(stato.st_gid, gruppo);
    EXPECT_EQ(stato.st_mode & 0660, 0660u);

    // The colleague's backup leaves the temporary out, and their restore of
    // it carries the records over.
    const std::string archivio = archivi + "bruno.bkp";
    const std::string esito = Come('B', 022, [&](Sessione& s) {
        s.Esporta(archivio);
        return s.Importa(archivio, 6);
    });
    ASSERT_TRUE(Contiene(esito, "\nripristinato")) << esito;
    for (const std::string& voce : VociArchivio(archivio))
        EXPECT_FALSE(Contiene(voce, ".Nota.DAT.")) << voce;
    EXPECT_FALSE(fs::exists(temporaneo));
}

TEST_F(TraUtenti, UnRegistroCheLAltroNonPuoLeggereFermaIlRipristinoDicendoPerche)
{
    const std::string archivio = archivi + "bruno.bkp";
    ASSERT_EQ(Come('B', 022,
                   [&](Sessione& s) {
                       s.Esporta(archivio);
                       return std::string("esportato");
                   }),
              "esportato");
    // As an earlier release left it: readable by its user alone.
    const auto [temporaneo, registro] = SalvataggioUcciso();
    ASSERT_FALSE(registro.empty());
    ASSERT_EQ(::chmod(registro.c_str(), 0600), 0);
    const std::string nota = testsupport::TempDir::read(ditta + "Nota.DAT");

    const std::string esito = Come('B', 022, [&](Sessione& s) { return s.Importa(archivio, 6); });
    EXPECT_TRUE(Contiene(esito, "Impossibile conservare \"" + registro +
                                    "\", che registra i salvataggi in corso di un programma dell'utente \"pvprova1\": "
                                    "permesso negato. Il backup potrà essere ripristinato quando quell'utente avrà "
                                    "chiuso e riavviato Pennaverde."))
        << esito;
    EXPECT_TRUE(Contiene(esito, "\nnon ripristinato")) << esito;
    EXPECT_FALSE(Contiene(esito, "Permission denied")) << esito;
    EXPECT_EQ(testsupport::TempDir::read(ditta + "Nota.DAT"), nota);
    EXPECT_TRUE(fs::exists(temporaneo));
}

} // namespace

TEST_F(TraUtenti, UnUtenteFuoriDalGruppoDellaCartellaNonRipristinaEDiceIlPerche)
{
    const group* estraneo = ::getgrnam("nogroup");
    if (!estraneo) GTEST_SKIP() << "manca il gruppo nogroup";
    const std::string archivio = ArchivioDelProprietario();
    ASSERT_FALSE(archivio.empty());
    // The shared folder of a group the colleague is not in, open to all and
    // set-group-ID: the system would drop the bit from what the colleague
    // restores, without a word.
    const std::string cartella = condivisa.substr(0, condivisa.size() - 1);
    ASSERT_EQ(::chown(cartella.c_str(), anna.uid, estraneo->gr_gid), 0);
    ASSERT_EQ(::chmod(cartella.c_str(), 02777), 0);
    const std::string nota = testsupport::TempDir::read(ditta + "Clienti.DAT");

    const std::string esito = Come('B', 022, [&](Sessione& s) { return s.Importa(archivio, 6); });
    EXPECT_EQ(esito, "L'utente \"pvprova2\" non fa parte del gruppo \"nogroup\" della cartella \"" + cartella +
                         "\": il ripristino non potrebbe dare alle cartelle e ai file il gruppo della cartella né il suo "
                         "set-group-ID, e gli altri utenti del gruppo non potrebbero più lavorarci. Il backup può "
                         "essere ripristinato da un utente del gruppo \"nogroup\".\nnon ripristinato");
    struct stat stato {};
    ASSERT_EQ(::stat(cartella.c_str(), &stato), 0);
    EXPECT_EQ(stato.st_mode & 07777, 02777u);
    EXPECT_EQ(stato.st_gid, estraneo->gr_gid);
    EXPECT_EQ(testsupport::TempDir::read(ditta + "Clienti.DAT"), nota);
}

TEST_F(TraUtenti, UnaCartellaCondivisaMontataNonSiRipristinaENonSiTocca)
{
    const std::string archivio = ArchivioDelProprietario();
    ASSERT_FALSE(archivio.empty());
    // The shared folder becomes a file system of its own, as a share
    // mounted there, with what it held; the mount lives in this test's own
    // namespace and goes with it.
    const std::string cartella = condivisa.substr(0, condivisa.size() - 1);
    const std::string accanto = base + "contenuto";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "mount namespace: " << std::strerror(errno);
    ASSERT_EQ(RunCommand("cp -a " + ShellQuoted(cartella) + " " + ShellQuoted(accanto)).exitCode, 0);
    const std::string opzioni =
        "mode=2770,uid=" + std::to_string(anna.uid) + ",gid=" + std::to_string(gruppo);
    if (::mount("tmpfs", cartella.c_str(), "tmpfs", 0, opzioni.c_str()) != 0)
        GTEST_SKIP() << "tmpfs: " << std::strerror(errno);
    const std::shared_ptr<void> smonta(nullptr, [&](void*) { ::umount2(cartella.c_str(), MNT_DETACH); });
    ASSERT_EQ(RunCommand("cp -a " + ShellQuoted(accanto) + "/. " + ShellQuoted(cartella)).exitCode, 0);
    // A document more since the archive.
    const std::string inPiu = ditta + "Nota.DAT";
    rtl::AtomicSave(inPiu, "dopo il backup");

    // The colleague's restore (the shared folder elsewhere) and the owner's
    // (the shared folder in their user data folder): refused before the
    // question, nothing touched, no copy made.
    for (const char ripristina : {'B', 'A'}) {
        SCOPED_TRACE(std::string("ripristino di ") + ripristina);
        const std::string cartellaUtente = ripristina == 'A' ? proprietario : base + "B/";
        struct stat prima {};
        ASSERT_EQ(::stat(cartellaUtente.c_str(), &prima), 0);
        const std::string esito = Come(ripristina, 022, [&](Sessione& s) { return s.Importa(archivio, 6); });
        EXPECT_TRUE(Contiene(esito, "La cartella \"" + cartella + "\" è il punto di montaggio di un disco o di una "
                                    "cartella di rete: il ripristino, che la sostituisce per intero, non può farlo lì, "
                                    "e non ha toccato nulla."))
            << esito;
        EXPECT_FALSE(Contiene(esito, "Ripristinare il backup")) << esito;
        EXPECT_TRUE(Contiene(esito, "\nnon ripristinato")) << esito;
        EXPECT_EQ(testsupport::TempDir::read(inPiu), "dopo il backup");
        struct stat dopo {};
        ASSERT_EQ(::stat(cartellaUtente.c_str(), &dopo), 0);
        EXPECT_EQ(dopo.st_ino, prima.st_ino) << "the user data folder was replaced";
        EXPECT_FALSE(fs::exists(cartellaUtente + "BkgBackups") && !fs::is_empty(cartellaUtente + "BkgBackups"));
    }
    EXPECT_EQ(Lavora('B'), "salvato");
}

// The colleague's restore puts their user data folder in place, then cannot
// exchange the shared folder (the owner's folder that holds it keeps its
// entries to their owners): their folder goes back as it was, with their
// settings, and the copy made before the restore is kept and named.
TEST_F(TraUtenti, UnRipristinoCheNonSiConcludeLasciaTuttoComEraETieneLaCopia)
{
    const std::string archivio = ArchivioDelProprietario();
    ASSERT_FALSE(archivio.empty());
    ASSERT_EQ(::chmod(proprietario.c_str(), 03770), 0);
    const std::string inPiu = ditta + "Nota.DAT";
    rtl::AtomicSave(inPiu, "dopo il backup");
    const std::string collega = base + "B";
    struct stat prima {};
    ASSERT_EQ(::stat(collega.c_str(), &prima), 0);

    // The restore as the library runs it, which gives its reason, then
    // "Importa backup".
    const std::string esito = Come('B', 022, [&](Sessione& s) {
        support::ConfigurazioneUtente()->WriteString("EMail", "Mittente", "bruno@ditta.it");
        const std::string radice = support::CartellaUtente();
        std::string errore;
        if (services::RipristinaCartella(archivio, radice, {"*.bkp"}, services::DatiDentro(radice), errore,
                                         services::CondivisaFuori(radice)))
            return std::string("ripristinato dalla libreria");
        return errore + "\n" + s.Importa(archivio, 6) + "\n" +
               support::ConfigurazioneUtente()->ReadString("EMail", "Mittente", "");
    });
    EXPECT_TRUE(Contiene(esito, "I dati condivisi in \"" + condivisa.substr(0, condivisa.size() - 1) +
                                    "\" non sono stati ripristinati: Impossibile sostituire"))
        << esito;
    EXPECT_TRUE(Contiene(esito, ": operazione non permessa a questo utente. Anche la cartella \"" + collega + "\" è rimasta com'era.\n"))
        << esito;
    EXPECT_TRUE(Contiene(esito, "\nnon ripristinato\nbruno@ditta.it")) << esito;
    EXPECT_EQ(testsupport::TempDir::read(inPiu), "dopo il backup");
    struct stat dopo {};
    ASSERT_EQ(::stat(collega.c_str(), &dopo), 0);
    EXPECT_EQ(dopo.st_ino, prima.st_ino) << "the colleague's folder was left replaced";
    std::vector<std::string> copie;
    for (const auto& voce : fs::directory_iterator(collega + "/BkgBackups"))
        if (voce.path().filename().string().rfind("PrimaDelRipristino_", 0) == 0) copie.push_back(voce.path().string());
    ASSERT_EQ(copie.size(), 1u);
    EXPECT_TRUE(Contiene(esito, "I dati com'erano prima del ripristino sono conservati nel backup \"" + copie[0] + "\"."))
        << esito;
}
