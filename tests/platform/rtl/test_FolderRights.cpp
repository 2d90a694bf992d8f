// What is made in a set-group-ID data folder under a umask that leaves the
// group out takes the folder's group and rights, whoever makes it and however
// (a folder, an atomic save, a stream, an open that creates), and a file that
// is there keeps its own; outside the data folders the umask rules.
#include "platform/rtl/FolderRights.h"

#include "platform/rtl/AtomicSave.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/RecordFolders.h"
#include "platform/rtl/Streams.h"
#include "platform/rtl/SystemErrorText.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Modo {
    mode_t modo;
    gid_t gruppo;
};

Modo Di(const std::string& percorso)
{
    struct stat info {};
    EXPECT_EQ(::lstat(percorso.c_str(), &info), 0) << percorso;
    return {mode_t(info.st_mode & 07777), info.st_gid};
}

struct FolderRights : ::testing::Test {
    testsupport::TempDir dir;
    std::string dati = dir.path() + "dati/";
    std::string fuori = dir.path() + "fuori/";
    // As root a group that is not the process's own shows the change of group.
    gid_t gruppo = ::geteuid() == 0 && ::getgrnam("nogroup") ? ::getgrnam("nogroup")->gr_gid : ::getegid();
    mode_t maschera = ::umask(077);

    void SetUp() override
    {
        ASSERT_EQ(::mkdir(dati.c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(fuori.c_str(), 0777), 0);
        ASSERT_EQ(::chown(dati.c_str(), uid_t(-1), gruppo), 0);
        ASSERT_EQ(::chmod(dati.c_str(), 02770), 0);
        rtl::SetDataFolders({dati});
    }
    void TearDown() override
    {
        rtl::SetDataFolders({});
        ::umask(maschera);
    }
};

TEST_F(FolderRights, CioCheSiFaNellaCartellaDeiDatiNePrendeGruppoEDiritti)
{
    rtl::MakeFolders(dati + "Ditta/FT/");
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> modi = {
        {"salvataggio", [](const std::string& f) { rtl::AtomicSave(f, "x"); }},
        {"flusso", [](const std::string& f) { rtl::TFileStream(f, rtl::fmCreate).WriteBuffer("x", 1); }},
        {"apertura", [](const std::string& f) { ::close(rtl::OpenCreating(f, O_WRONLY)); }},
    };
    for (const std::string& cartella : {dati + "Ditta/", dati + "Ditta/FT/"}) {
        EXPECT_EQ(Di(cartella).modo, 02770u) << cartella;
        EXPECT_EQ(Di(cartella).gruppo, gruppo) << cartella;
    }
    for (const auto& [nome, fai] : modi) {
        SCOPED_TRACE(nome);
        const std::string file = dati + "Ditta/FT/" + nome + ".DAT";
        fai(file);
        EXPECT_EQ(Di(file).modo, 0660u);
        EXPECT_EQ(Di(file).gruppo, gruppo);
        // A file that is there keeps its rights, written in place or replaced.
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        fai(file);
        EXPECT_EQ(Di(file).modo, 0640u);
        EXPECT_EQ(Di(file).gruppo, gruppo);
    }
    // A private folder keeps what is made in it private.
    ASSERT_EQ(::chmod((dati + "Ditta/").c_str(), 0700), 0);
    rtl::AtomicSave(dati + "Ditta/privato.DAT", "x");
    rtl::MakeFolders(dati + "Ditta/Privata");
    EXPECT_EQ(Di(dati + "Ditta/privato.DAT").modo, 0600u);
    EXPECT_EQ(Di(dati + "Ditta/Privata").modo, 0700u);
}

TEST_F(FolderRights, FuoriDalleCartelleDeiDatiValeLaMaschera)
{
    rtl::MakeFolders(fuori + "a/b");
    rtl::AtomicSave(fuori + "a/b/esportato.pdf", "x");
    EXPECT_EQ(Di(fuori + "a/b").modo, 0700u);
    EXPECT_EQ(Di(fuori + "a/b/esportato.pdf").modo, 0600u);
}

TEST_F(FolderRights, UnaCartellaCheNonSiPuoFareDiceDoveEPerche)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root ignora i permessi";
    ASSERT_EQ(::chmod(fuori.c_str(), 0500), 0);
    try {
        rtl::MakeFolders(fuori + "nuova/sotto");
        ADD_FAILURE() << "made";
    } catch (const rtl::EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Impossibile creare la cartella \"" + fuori + "nuova\": permesso negato "
                                              "all'utente \"",
                                              0),
                  0u)
            << e.what();
        EXPECT_NE(std::string(e.what()).find("(la cartella \"" + fuori.substr(0, fuori.size() - 1) + "\" è dell'utente"),
                  std::string::npos)
            << e.what();
    }
    ASSERT_EQ(::chmod(fuori.c_str(), 0700), 0);
}

TEST_F(FolderRights, UnRipristinoCheNonPuoDareIlGruppoDicePerche)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root può dare ogni gruppo";
    const std::string file = dati + "nuovo";
    const int fd = ::open(file.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // A group this user is not in (root's).
    const std::string perche = rtl::GiveRights(fd, file, {0, 02770, 0660});
    ::close(fd);
    EXPECT_EQ(perche, "Impossibile dare a \"" + file + "\" il gruppo \"" + rtl::GroupName(0) +
                          "\" della cartella dei dati: l'utente \"" + rtl::UserName(::geteuid()) +
                          "\" non fa parte del gruppo.");
}

} // namespace
