// The backup's picture of a company, taken while a colleague saves into it.
// The picture is held still half way through its files: a table file of the
// company carries a lease, and the picture's copy of it waits until the test
// lets the lease go (the kernel tells the holder that an open waits). Meanwhile
// the colleague pays an invoice. The picture must hold the company as one
// moment had it, whatever the colleague did meanwhile; the company lock is held
// by the picture only where its count of changes cannot be trusted.
#include "tests/services/AlberoBackup.h"

#include "services/IstantaneaBackup.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>

using namespace backuptest;
using namespace std::chrono_literals;

namespace {

struct IstantaneaConCollega : DitteAlLavoro, ::testing::Test {
    const std::string ditta = utente + "Shared/Data/Esempio/";
    const std::string cartella = dir.path() + "istantanea/";

    // Every file of the company as the picture leaves it out: no lock file,
    // no journal.
    static std::map<std::string, std::string> FileDellaDitta(const std::string& radice)
    {
        std::map<std::string, std::string> file;
        for (const auto& voce : fs::recursive_directory_iterator(radice)) {
            const std::string relativo = fs::relative(voce.path(), radice).generic_string();
            if (voce.is_regular_file() && voce.path().filename() != os::BloccoCartella::NomeFile &&
                relativo.rfind(".salvataggio", 0) != 0)
                file[relativo] = testsupport::TempDir::read(voce.path().string());
        }
        return file;
    }

    // Takes the picture with a table file of the company under a lease; once
    // the picture waits on it, runs collega, then lets the picture go on.
    void FissaMentre(const std::function<void()>& collega)
    {
        const std::string tabella = ditta + "Trattenuta.DAT";
        std::ofstream(tabella) << "tabella";
        // The kernel's signal for the break is not needed: the test asks.
        const auto segnale = std::signal(SIGIO, SIG_IGN);
        const int fd = ::open(tabella.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::fcntl(fd, F_SETLEASE, F_WRLCK), 0) << std::strerror(errno);
        auto istantanea = std::async(std::launch::async, [&] {
            services::IstantaneaBackup fissata(utente, cartella, {}, {"*.bkp"});
            return FileDellaDitta(cartella + "Shared/Data/Esempio/");
        });
        // The lease is being broken: the picture opened the file to copy it.
        const bool attende = Aspetta([&] { return ::fcntl(fd, F_GETLEASE) != F_WRLCK; });
        if (attende) collega();
        ::close(fd);
        fissata = istantanea.get();
        std::signal(SIGIO, segnale);
        ASSERT_TRUE(attende);
    }

    std::map<std::string, std::string> fissata;
};

} // namespace

TEST_F(IstantaneaConCollega, UnCollegaPagaMentreSiFissanoIFileSenzaAttendereEDentroCiStaIlPagamento)
{
    const auto prima = FileDellaDitta(ditta);
    bool libera = false, pagato = false;
    FissaMentre([&] {
        libera = os::BloccoCartella(ditta, 0ms).Preso();
        try {
            pagato = Paga(3);
        } catch (const archive::EDittaInUso&) {
        }
    });
    EXPECT_TRUE(libera) << "the picture held the company lock while it fixed the files";
    EXPECT_TRUE(pagato);
    const auto dopo = FileDellaDitta(ditta);
    ASSERT_NE(dopo, prima);
    EXPECT_TRUE(fissata == dopo) << "the picture holds files of two moments";
}

TEST_F(IstantaneaConCollega, DoveUnCollegaNonPuoContareLeModificheIlBloccoSiTiene)
{
    // The lock file is read-only: whoever writes the company could not count
    // a change in it.
    { const os::BloccoCartella blocco(ditta, 0ms); }
    ASSERT_EQ(::chmod((ditta + os::BloccoCartella::NomeFile).c_str(), 0444), 0);
    bool libera = true;
    FissaMentre([&] { libera = os::BloccoCartella(ditta, 0ms).Preso(); });
    EXPECT_FALSE(libera);
    EXPECT_TRUE(fissata == FileDellaDitta(ditta));
}
