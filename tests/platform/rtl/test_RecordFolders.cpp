// The records of what programs are writing, as programs that share a data
// folder keep them: a save of one user killed half way is seen and cleared
// by another user's program (another HOME), each process's work folders are
// recorded with no limit of places, and a record is trusted only for
// temporary files of its own process, of the temporary's shape, inside its
// own data folder (the user's own record: inside a data folder): whatever
// else a damaged or crafted record names stays.
#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/RecordFolders.h"

#include "tests/helpers/SalvataggioInterrotto.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::Momento;

namespace {

std::string Host()
{
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    return host;
}

// The program of one user: its own HOME and data home, the data folders given.
struct Utente {
    Utente(const std::string& home, const std::vector<std::string>& dati)
    {
        fs::create_directories(home);
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + ".local/share").c_str(), 1);
        rtl::SetDataFolders(dati);
    }
    ~Utente() { rtl::SetDataFolders({}); }
};

std::vector<std::string> Temporanei(const std::string& cartella)
{
    std::vector<std::string> trovati;
    for (const auto& e : fs::directory_iterator(cartella))
        if (e.path().filename().string().rfind(".Clienti.DAT.", 0) == 0) trovati.push_back(e.path().string());
    return trovati;
}

bool Contiene(const std::vector<std::string>& elenco, const std::string& voce)
{
    return std::find(elenco.begin(), elenco.end(), voce) != elenco.end();
}

} // namespace

TEST(RecordFolders, IlSalvataggioUccisoDiUnUtenteLoVedeELoTogliePureUnAltro)
{
    testsupport::TempDir dir;
    const std::string dati = dir.path() + "Condivisa/";
    const std::string ditta = dati + "Data/Esempio/";
    fs::create_directories(ditta);
    const std::string tabella = ditta + "Clienti.DAT";
    {
        // The owner's save killed right before its rename.
        const Utente a(dir.path() + "homeA/", {dati});
        ASSERT_TRUE(testsupport::UccidiDuranteIlSalvataggio(
            Momento::Nominato, [&](int i) { rtl::AtomicSave(tabella, std::string(1000, char('a' + i))); }));
    }
    const auto lasciati = Temporanei(ditta);
    ASSERT_EQ(lasciati.size(), 1u);
    {
        // A colleague's program sees it as a temporary of a save (a backup
        // leaves it out), and its clean-up removes it.
        const Utente b(dir.path() + "homeB/", {dati});
        EXPECT_TRUE(Contiene(rtl::AtomicSaveTemporaries(), lasciati[0]));
        rtl::RemoveAtomicSaveLeftovers();
        EXPECT_TRUE(Temporanei(ditta).empty());
        EXPECT_TRUE(fs::is_empty(dati + rtl::RecordFolderName)) << "the ended save's record went with it";
    }
    EXPECT_EQ(testsupport::TempDir::read(tabella), std::string(1000, 'b'));
}

TEST(RecordFolders, UnRegistroNominaSoloITemporaneiDelSuoProcessoNellaSuaCartella)
{
    testsupport::TempDir dir;
    const std::string dati = dir.path() + "Dati/";
    const std::string fuori = dir.path() + "Fuori/";
    fs::create_directories(dati + "Ditta");
    fs::create_directories(fuori);
    fs::create_directory_symlink(fuori, dati + "Collegamento");
    const Utente u(dir.path() + "home/", {dati});
    const std::string giusto = dir.write("Dati/Ditta/.Clienti.DAT.4242.abc123", "lasciato");
    const std::vector<std::string> restano = {
        dir.write("Fuori/importante.txt", "dell'utente"),
        dir.write("Fuori/.lettera.odt.4242.abc123", "fuori dai dati"),
        dir.write("Dati/Ditta/Clienti.DAT", "la tabella"),
        dir.write("Dati/Ditta/.Clienti.DAT.4243.abc123", "di un altro processo"),
        dir.write("Dati/Ditta/.Clienti.DAT.4242.abc12", "nome troppo corto"),
        dir.write("Fuori/.via.txt.4242.abc123", "fuori per un collegamento"),
    };
    // A record of an ended process of the data folder, and one of the user's
    // own, damaged or crafted.
    dir.write("Dati/" + std::string(rtl::RecordFolderName) + "/" + Host() + ".4242",
              "+" + giusto + "\n+" + restano[0] + "\n+" + restano[1] + "\n+" + restano[2] + "\n+" + restano[3] +
                  "\n+" + restano[4] + "\n+" + dati + "Ditta/../../Fuori/.via.txt.4242.abc123\n+" + dati +
                  "Collegamento/.via.txt.4242.abc123\nspazzatura\n-\n");
    // The user's own record of an ended process names files of its shape: one
    // in a data folder (a save whose data folder took no record), and one
    // outside every data folder, which may be anybody's.
    const std::string nellaDitta = dir.write("Dati/Ditta/.Articoli.DAT.4343.xyz789", "lasciato");
    const std::string fuoriDaiDati = dir.write("Fuori/.lettera.odt.4343.xyz789", "fuori dai dati");
    dir.write("home/.local/share/Ventoblu/SalvataggiInCorso/" + Host() + ".4343",
              "+" + restano[0] + "\n+" + restano[2] + "\n+" + nellaDitta + "\n+" + fuoriDaiDati + "\n");

    auto temporanei = rtl::AtomicSaveTemporaries();
    std::sort(temporanei.begin(), temporanei.end());
    EXPECT_EQ(temporanei, (std::vector<std::string>{nellaDitta, giusto}));
    rtl::RemoveAtomicSaveLeftovers();
    EXPECT_FALSE(fs::exists(giusto));
    EXPECT_FALSE(fs::exists(nellaDitta));
    EXPECT_TRUE(fs::exists(fuoriDaiDati));
    for (const std::string& file : restano)
        EXPECT_TRUE(fs::exists(file)) << file;
}

TEST(RecordFolders, LeCartelleDiLavoroNonHannoUnNumeroDiPosti)
{
    testsupport::TempDir dir;
    const std::string dati = dir.path() + "Dati/";
    fs::create_directories(dati);
    const Utente u(dir.path() + "home/", {dati});
    std::vector<std::string> cartelle;
    for (int i = 0; i < 40; ++i) {
        cartelle.push_back(dir.path() + ".lavoro-" + std::to_string(i));
        ASSERT_TRUE(rtl::WorkFolderTaken(cartelle.back()));
    }
    EXPECT_EQ(rtl::RecordedWorkFolders().size(), cartelle.size());
    // A process at work keeps its record: no clean-up touches it.
    rtl::RemoveEndedWorkFolders([](const std::string&) {
        ADD_FAILURE() << "the record of a living process";
        return true;
    });
    for (const std::string& c : cartelle)
        rtl::WorkFolderDone(c);
    EXPECT_TRUE(rtl::RecordedWorkFolders().empty());
}
