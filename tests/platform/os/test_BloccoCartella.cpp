// The folder lock: held, it keeps out another thread and another program
// (util-linux's flock(1) tries it from outside); taken again by its own thread
// it nests, under any spelling of the folder; a waiter gets it once it is
// released; a lock file that is a symbolic link is refused; a read-only
// folder is held without a lock file it cannot make. While held, the folder
// is kept open for the calls of the operation, and only while held: a folder
// another program renamed, replaced or removed between two operations is met
// anew by the next, and one swapped while a program waited for its lock is
// refused to it.
#include "platform/os/BloccoCartella.h"
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"
#include "tests/helpers/CartellaSolaLettura.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

bool LiberoPerUnAltroProgramma(const std::string& cartella)
{
    return testsupport::RunCommand("flock -n " + testsupport::ShellQuoted(cartella + os::BloccoCartella::NomeFile) +
                                   " true")
               .exitCode == 0;
}

bool PresoDaUnAltroFilo(const std::string& cartella, std::chrono::milliseconds attesa)
{
    bool preso = false;
    std::thread([&] { preso = os::BloccoCartella(cartella, attesa).Preso(); }).join();
    return preso;
}

} // namespace

TEST(BloccoCartella, SiAnnidaNelSuoFiloETieneFuoriGliAltri)
{
    testsupport::TempDir dir;
    const std::string cartella = dir.path();
    {
        os::BloccoCartella blocco(cartella, 0ms);
        ASSERT_TRUE(blocco.Preso());
        EXPECT_FALSE(LiberoPerUnAltroProgramma(cartella));
        {
            os::BloccoCartella annidato(cartella + "./", 0ms);
            EXPECT_TRUE(annidato.Preso());
        }
        // The inner hold's end keeps the outer one.
        EXPECT_FALSE(LiberoPerUnAltroProgramma(cartella));
        EXPECT_FALSE(PresoDaUnAltroFilo(cartella, 20ms));
    }
    EXPECT_TRUE(LiberoPerUnAltroProgramma(cartella));
    EXPECT_TRUE(PresoDaUnAltroFilo(cartella, 0ms));
}

TEST(BloccoCartella, LeChiamateVannoAllaCartellaApertaSoloMentreETenuta)
{
    testsupport::TempDir dir;
    const std::string ditta = dir.path() + "Ditta";
    std::filesystem::create_directory(ditta);
    std::filesystem::create_directory_symlink(ditta, dir.path() + "Collegamento");
    {
        os::BloccoCartella blocco(ditta + "/", 0ms);
        ASSERT_TRUE(blocco.Preso());
        const int aperta = rtl::At(ditta + "/FT.DAT").dir;
        EXPECT_NE(aperta, AT_FDCWD);
        {
            // Nested holds by other spellings are the same folder, kept open once.
            os::BloccoCartella perCollegamento(dir.path() + "Collegamento", 0ms);
            os::BloccoCartella senzaBarra(ditta, 0ms);
            EXPECT_TRUE(perCollegamento.Preso());
            EXPECT_EQ(perCollegamento.Cartella(), blocco.Cartella());
            EXPECT_TRUE(os::BloccoCartella::TenutaDalPercorso(dir.path() + "Collegamento/"));
            EXPECT_EQ(rtl::At(dir.path() + "Collegamento/FT.DAT").dir, aperta);
        }
        EXPECT_EQ(rtl::At(ditta + "/FT.DAT").dir, aperta);
        rtl::AtomicSave(ditta + "/FT.DAT", std::string("salvato"));
    }
    EXPECT_EQ(rtl::At(ditta + "/FT.DAT").dir, AT_FDCWD);
    EXPECT_FALSE(os::BloccoCartella::TenutaDalPercorso(ditta));
    EXPECT_FALSE(os::BloccoCartella::Tenuta(ditta));
    EXPECT_EQ(testsupport::TempDir::read(ditta + "/FT.DAT"), "salvato");
}

// Another program changes the folder between two operations of this one:
// the second writes into the folder that is at the path then.
TEST(BloccoCartella, LaCartellaCambiataDaUnAltroProgrammaFraDueOperazioniSiRitrova)
{
    struct Caso {
        const char* nome;
        const char* comando; // run in the test's folder
        const char* primaFinisceIn; // where the first operation's file is after it
    };
    const Caso casi[] = {
        {"rinominata", "mv Ditta Vecchia && mkdir Ditta", "Vecchia/FT.DAT"},
        {"sostituita", "mkdir Nuova && mv Ditta Vecchia && mv Nuova Ditta", "Vecchia/FT.DAT"},
        {"rimossa e rifatta", "rm -r Ditta && mkdir Ditta", nullptr},
    };
    for (const Caso& c : casi) {
        SCOPED_TRACE(c.nome);
        testsupport::TempDir dir;
        const std::string ditta = dir.path() + "Ditta/";
        std::filesystem::create_directory(ditta);
        const auto operazione = [&](const std::string& testo) {
            os::BloccoCartella blocco(ditta, 0ms);
            ASSERT_TRUE(blocco.Preso());
            os::BloccoCartella annidato(ditta, 0ms);
            rtl::AtomicSave(ditta + "FT.DAT", testo);
        };
        operazione("prima");
        ASSERT_EQ(testsupport::RunCommand("cd " + testsupport::ShellQuoted(dir.path()) + " && " + c.comando).exitCode,
                  0);
        EXPECT_FALSE(std::filesystem::exists(ditta + "FT.DAT"));
        operazione("dopo");
        EXPECT_EQ(testsupport::TempDir::read(ditta + "FT.DAT"), "dopo");
        if (c.primaFinisceIn) {
            EXPECT_EQ(testsupport::TempDir::read(dir.path() + c.primaFinisceIn), "prima");
        }
    }
    // A folder removed for good is not held: its lock file cannot be made.
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.path() + "Ditta");
    { os::BloccoCartella blocco(dir.path() + "Ditta", 0ms); }
    ASSERT_EQ(testsupport::RunCommand("rm -r " + testsupport::ShellQuoted(dir.path() + "Ditta")).exitCode, 0);
    EXPECT_THROW(os::BloccoCartella(dir.path() + "Ditta", 0ms), rtl::EFOpenError);
    EXPECT_EQ(rtl::At(dir.path() + "Ditta/FT.DAT").dir, AT_FDCWD);
}

TEST(BloccoCartella, ChiAspettaLoPrendeQuandoSiLibera)
{
    testsupport::TempDir dir;
    std::optional<os::BloccoCartella> blocco;
    blocco.emplace(dir.path(), 0ms);
    bool preso = false;
    std::thread attesa([&] { preso = os::BloccoCartella(dir.path(), 60s).Preso(); });
    blocco.reset();
    attesa.join();
    EXPECT_TRUE(preso);
}

TEST(BloccoCartella, UnFileDiBloccoCheELinkSiRifiuta)
{
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() + "ditta");
    std::filesystem::create_symlink(dir.path() + "fuori", dir.path() + "ditta/" + os::BloccoCartella::NomeFile);
    EXPECT_THROW(os::BloccoCartella(dir.path() + "ditta/", 0ms), rtl::EFOpenError);
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "fuori"));
}

// A folder on a read-only medium or share: without a lock file it is held
// without one (no program can make one there through this way), with one it is
// locked as any other; either way the lock says that the folder is read-only.
TEST(BloccoCartella, UnaCartellaInSolaLetturaSiTieneESiDiceTale)
{
    testsupport::TempDir dir;
    const std::string cartella = dir.path() + "ditta/";
    std::filesystem::create_directories(cartella);
    for (const bool conFile : {false, true}) {
        SCOPED_TRACE(conFile ? "con il file di blocco" : "senza file di blocco");
        if (conFile)
            dir.write("ditta/" + std::string(os::BloccoCartella::NomeFile), "");
        std::string motivo;
        const auto esito = testsupport::InCartellaSolaLettura(
            cartella,
            [&] {
                os::BloccoCartella blocco(cartella, 0ms);
                os::BloccoCartella annidato(cartella, 0ms);
                return std::to_string(blocco.Preso()) + std::to_string(blocco.SolaLettura()) +
                       std::to_string(annidato.Preso()) + std::to_string(annidato.SolaLettura()) +
                       std::to_string(PresoDaUnAltroFilo(cartella, 0ms));
            },
            motivo);
        if (!esito)
            GTEST_SKIP() << "nessuna cartella in sola lettura: " << motivo;
        // The lock file, when there is one, keeps out another thread.
        EXPECT_EQ(*esito, conFile ? "11110" : "11111");
        EXPECT_EQ(std::filesystem::exists(cartella + os::BloccoCartella::NomeFile), conFile);
    }
    // A folder that can be written is not read-only.
    os::BloccoCartella blocco(cartella, 0ms);
    EXPECT_TRUE(blocco.Preso());
    EXPECT_FALSE(blocco.SolaLettura());
}

// Each hold for writing counts one change, however it nests, and leaves the
// lock file's text as it was; a hold for reading counts none. A lock file made
// anew is another folder's.
TEST(BloccoCartella, UnaPresaPerScrivereContaUnaModifica)
{
    using os::UsoCartella;
    testsupport::TempDir dir;
    const std::string cartella = dir.path();
    dir.write(os::BloccoCartella::NomeFile, "identita");
    const auto stato = [&] { return os::BloccoCartella(cartella, 0ms, UsoCartella::Lettura).Modifiche(); };
    struct Caso {
        const char* nome;
        UsoCartella esterna, interna;
        std::uint64_t contate;
    };
    for (const Caso& caso : {Caso{"lettura", UsoCartella::Lettura, UsoCartella::Lettura, 0},
                             Caso{"scrittura", UsoCartella::Scrittura, UsoCartella::Scrittura, 1},
                             Caso{"scrittura dentro una lettura", UsoCartella::Lettura, UsoCartella::Scrittura, 1}}) {
        SCOPED_TRACE(caso.nome);
        const os::StatoModifiche prima = stato();
        {
            os::BloccoCartella esterna(cartella, 0ms, caso.esterna);
            os::BloccoCartella interna(cartella, 0ms, caso.interna);
            os::BloccoCartella ancora(cartella, 0ms, caso.interna);
        }
        EXPECT_EQ(stato().modifiche, prima.modifiche + caso.contate);
        EXPECT_EQ(stato().file, prima.file);
    }
    EXPECT_EQ(testsupport::TempDir::read(cartella + os::BloccoCartella::NomeFile), "identita");
    {
        os::BloccoCartella blocco(cartella, 0ms, UsoCartella::Lettura);
        EXPECT_TRUE(blocco.ModificheContate());
    }
    // A restore puts a new lock file, whatever its count.
    const os::StatoModifiche vecchio = stato();
    std::filesystem::remove(cartella + os::BloccoCartella::NomeFile);
    { os::BloccoCartella blocco(cartella, 0ms); }
    EXPECT_NE(stato(), vecchio);
    // A lock file nobody may write: a change there could go uncounted.
    ASSERT_EQ(::chmod((cartella + os::BloccoCartella::NomeFile).c_str(), 0444), 0);
    os::BloccoCartella blocco(cartella, 0ms, UsoCartella::Lettura);
    EXPECT_FALSE(blocco.ModificheContate());
}

namespace {

// Whether the process has the file open.
bool HaAperto(pid_t processo, const std::string& file)
{
    std::error_code ec;
    for (const auto& voce : std::filesystem::directory_iterator("/proc/" + std::to_string(processo) + "/fd", ec)) {
        std::error_code letto;
        if (std::filesystem::read_symlink(voce.path(), letto).string() == file)
            return true;
    }
    return false;
}

} // namespace

// A folder swapped while another program waits for its lock (as a restore
// swaps the data under the locks it holds): the waiter, which opened the old
// folder, is refused once it gets the lock, instead of working in the folder
// moved aside while the path names the new one.
TEST(BloccoCartella, UnaCartellaSostituitaMentreSiAspettaIlBloccoSiRifiuta)
{
    testsupport::TempDir dir;
    const std::string ditta = dir.path() + "Ditta";
    std::filesystem::create_directory(ditta);
    // The restore's hold, as another program's: the lock file locked.
    const int ripristino = ::open((ditta + "/" + os::BloccoCartella::NomeFile).c_str(), O_RDWR | O_CREAT, 0666);
    ASSERT_EQ(::flock(ripristino, LOCK_EX), 0);
    int esito[2];
    ASSERT_EQ(::pipe(esito), 0);
    const pid_t altro = ::fork();
    if (altro == 0) {
        // The restore's lock is not this program's.
        ::close(ripristino);
        std::string testo = "salvato";
        try {
            os::BloccoCartella blocco(ditta, 60s);
            if (!blocco.Preso())
                testo = "non preso";
            else
                rtl::AtomicSave(ditta + "/FT.DAT", std::string("dell'altro"));
        } catch (const std::exception& e) {
            testo = e.what();
        }
        (void)!::write(esito[1], testo.data(), testo.size());
        ::_exit(0);
    }
    ::close(esito[1]);
    // The other program waits with the lock file open.
    while (!HaAperto(altro, ditta + "/" + os::BloccoCartella::NomeFile))
        std::this_thread::yield();
    ASSERT_EQ(testsupport::RunCommand("cd " + testsupport::ShellQuoted(dir.path()) +
                                      " && mkdir Nuova && mv Ditta Vecchia && mv Nuova Ditta")
                  .exitCode,
              0);
    ::close(ripristino);
    char letto[512];
    const ssize_t n = ::read(esito[0], letto, sizeof letto);
    ::close(esito[0]);
    ::waitpid(altro, nullptr, 0);
    EXPECT_EQ(std::string(letto, std::size_t(std::max<ssize_t>(n, 0))),
              "La cartella \"" + ditta + "\" è stata sostituita mentre si attendeva di usarla: riprovare.");
    EXPECT_FALSE(std::filesystem::exists(ditta + "/FT.DAT"));
    EXPECT_FALSE(std::filesystem::exists(dir.path() + "Vecchia/FT.DAT"));
}
