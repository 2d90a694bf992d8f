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
#include <sys/stat.h>
#include <thread>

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
