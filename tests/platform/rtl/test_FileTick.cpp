// A share's "now" is the share's own clock, however a touch with no times
// stamps a file there (as NFS, or as an SMB client does with this machine's
// clock); a clock stepped back settles nothing read in the span it repeats;
// a share whose time of change follows its time of data is told apart.
#include "platform/rtl/FileTick.h"
#include "tests/helpers/CartellaDiRete.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <thread>
#include <time.h>
#include <utility>

using namespace rtl;
using testsupport::CartellaDiRete;
using testsupport::Condivisione;
using testsupport::Ora;
using testsupport::Tempi;

namespace {

constexpr std::int64_t Secondo = 1000000000;

std::int64_t OraDellaMacchina()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

TEST(FileTick, OnAShareNowIsTheSharesClockWhicheverTimeATouchGives)
{
    const struct Caso {
        const char* nome;
        int scarto;
        Ora ora;
    } casi[] = {
        {"NFS in orario", 0, Ora::DelServer},       {"NFS indietro di 3 s", -3, Ora::DelServer},
        {"SMB indietro di 3 s", -3, Ora::DelClient}, {"SMB avanti di 3 s", 3, Ora::DelClient},
        {"SMB indietro di 60 s", -60, Ora::DelClient},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        dir.write("share/.blocco", "");
        const std::string cartella = dir.path() + "share/";
        CartellaDiRete share(cartella, Condivisione::SenzaFlag, Tempi::AlSecondo, caso.scarto, caso.ora);
        if (!share.Montata())
            GTEST_SKIP() << "FUSE cannot be mounted here";
        const std::int64_t prima = OraDellaMacchina() + caso.scarto * Secondo;
        const std::int64_t ora = FileSystemNow(cartella);
        const std::int64_t dopo = OraDellaMacchina() + caso.scarto * Secondo;
        // Cut to the second, from the kernel's coarse clock.
        EXPECT_GT(ora, prima - 2 * Secondo);
        EXPECT_LE(ora, dopo);
        // The file the time was read from is gone.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cartella), {}), 1);
    }
}

// Nothing is settled by times where none can be read, nor where a program
// that sets a file's time of data back sets its time of change with it.
TEST(FileTick, NoClockIsReadOnAShareWithoutTheLockOrWhoseTimeOfChangeFollowsItsTimeOfData)
{
    const struct Caso {
        const char* nome;
        bool blocco;
        testsupport::Cambio cambio;
        bool letto;
    } casi[] = {
        {"cambio proprio", true, testsupport::Cambio::Proprio, true},
        {"cambio come i dati", true, testsupport::Cambio::ComeDati, false},
        {"senza blocco", false, testsupport::Cambio::Proprio, false},
    };
    for (const Caso& caso : casi) {
        SCOPED_TRACE(caso.nome);
        testsupport::TempDir dir;
        dir.write(caso.blocco ? "share/.blocco" : "share/a", "");
        const std::string cartella = dir.path() + "share/";
        CartellaDiRete share(cartella, Condivisione::SenzaFlag, Tempi::AlSecondo, 0, Ora::DelServer, caso.cambio);
        if (!share.Montata())
            GTEST_SKIP() << "FUSE cannot be mounted here";
        for (int lettura = 0; lettura < 2; ++lettura)
            EXPECT_EQ(FileSystemNow(cartella) > 0, caso.letto);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(cartella), {}), 1);
    }
}

// A clock file that a program killed before removing it left in the folder is
// removed by a later reading once all its times lie more than a minute before
// the share's now; a colleague's fresh one, a link or a folder at such a name,
// and other names are left as they are, and no link is followed.
TEST(FileTick, AClockFileLeftOverIsRemovedOnceStale)
{
    testsupport::TempDir dir;
    dir.write("share/.blocco", "");
    dir.write("fuori", "");
    // Made with the disk's times, before the share's clock is stepped ahead.
    const std::vector<std::string> vecchi = {".blocco.ora-4242", ".blocco.ora-x-1", ".blocco.ora-4242-0", "ora-4242-3"};
    for (const std::string& nome : vecchi)
        dir.write("share/" + nome, "");
    const std::string cartella = dir.path() + "share/";
    std::filesystem::create_directory(cartella + ".blocco.ora-4242-1");
    std::filesystem::create_symlink(dir.path() + "fuori", cartella + ".blocco.ora-4242-2");
    // The step moves the times the disk gives from the clock's next tick on.
    struct stat ultimo {};
    ASSERT_EQ(::lstat((cartella + ".blocco.ora-4242-2").c_str(), &ultimo), 0);
    struct timespec ora {};
    while (::clock_gettime(CLOCK_REALTIME_COARSE, &ora) == 0 &&
           std::pair(ora.tv_sec, ora.tv_nsec) <= std::pair(ultimo.st_ctim.tv_sec, ultimo.st_ctim.tv_nsec))
        std::this_thread::yield();
    CartellaDiRete share(cartella, Condivisione::SenzaFlag, Tempi::AlSecondo);
    if (!share.Montata())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    share.SpostaOrologio(120);
    // Another program's, made on the share's clock as it is now.
    std::ofstream(cartella + ".blocco.ora-4343-0").put('x');
    EXPECT_GT(FileSystemNow(cartella), 0);
    std::set<std::string> rimasti;
    for (const auto& voce : std::filesystem::directory_iterator(cartella))
        rimasti.insert(voce.path().filename().string());
    EXPECT_EQ(rimasti, (std::set<std::string>{".blocco", ".blocco.ora-4242", ".blocco.ora-x-1", "ora-4242-3",
                                              ".blocco.ora-4242-1", ".blocco.ora-4242-2", ".blocco.ora-4343-0"}));
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "fuori"));
}

// Last: the span the stepped clock repeats holds for the rest of the process.
TEST(FileTick, AShareClockSteppedBackSettlesNothingReadInTheSpanItRepeats)
{
    testsupport::TempDir dir;
    dir.write("share/.blocco", "");
    dir.write("share/a", "");
    const std::string cartella = dir.path() + "share/";
    CartellaDiRete share(cartella, Condivisione::SenzaFlag, Tempi::AlSecondo);
    if (!share.Montata())
        GTEST_SKIP() << "FUSE cannot be mounted here";
    std::int64_t preso = 0;
    while (!StampSettled(StampOf(cartella + "a"), preso = FileSystemNow(cartella)))
        std::this_thread::yield();
    share.SpostaOrologio(-60);
    const std::int64_t dopo = FileSystemNow(cartella);
    EXPECT_LT(dopo, preso);
    EXPECT_FALSE(StampSettled(StampOf(cartella + "a"), preso));
    EXPECT_FALSE(NowHeld(preso));
    EXPECT_FALSE(NowHeld(dopo));
    EXPECT_TRUE(NowHeld(dopo - 1));
}

} // namespace
