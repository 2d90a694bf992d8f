// Paths inside a folder kept open go relative to it, by any of its names and
// only while it is kept open; the innermost folder kept open wins, and the
// folder itself or a neighbour sharing the start of its name stays a path.
#include "platform/rtl/OpenFolder.h"

#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>

using rtl::At;

TEST(OpenFolder, PathsInsideGoRelativeWhileKeptOpen)
{
    testsupport::TempDir dir;
    dir.write("Dati/Ditta/DT/Doc1.pnt", "documento");
    dir.write("Dati/Ditta2/x", "");
    const std::string dati = dir.path() + "Dati", ditta = dati + "/Ditta";
    std::filesystem::create_directory_symlink(ditta, dir.path() + "Collegamento");
    std::optional<rtl::OpenFolder> esterna(dati);
    std::optional<rtl::OpenFolder> interna(ditta + "/");
    interna->AlsoNamed(dir.path() + "Collegamento");
    ASSERT_GE(esterna->Fd(), 0);
    ASSERT_GE(interna->Fd(), 0);

    struct Caso {
        std::string percorso;
        int cartella;
        std::string nome;
    };
    const Caso casi[] = {
        {ditta + "/DT/Doc1.pnt", interna->Fd(), "DT/Doc1.pnt"},
        {ditta + "//DT/", interna->Fd(), "DT/"},
        {dir.path() + "Collegamento/DT", interna->Fd(), "DT"},
        {dati + "/Ditta2/x", esterna->Fd(), "Ditta2/x"},
        {ditta, esterna->Fd(), "Ditta"},
        {ditta + "/", esterna->Fd(), "Ditta/"},
        {dati, AT_FDCWD, dati},
        {dati + "//", AT_FDCWD, dati + "//"},
        {dir.path() + "Altro/Ditta/x", AT_FDCWD, dir.path() + "Altro/Ditta/x"},
        {"relativo/x", AT_FDCWD, "relativo/x"},
    };
    for (const Caso& c : casi) {
        const rtl::AtPath at = At(c.percorso);
        EXPECT_EQ(at.dir, c.cartella) << c.percorso;
        EXPECT_EQ(at.name, c.nome) << c.percorso;
    }
    // Calls that take no folder reach the file through the one kept open.
    std::ifstream letto(rtl::Reach(ditta + "/DT/Doc1.pnt"));
    std::string testo;
    std::getline(letto, testo);
    EXPECT_EQ(testo, "documento");
    EXPECT_EQ(rtl::Reach(dati), dati);

    interna.reset();
    EXPECT_EQ(At(ditta + "/DT").dir, esterna->Fd());
    EXPECT_EQ(At(dir.path() + "Collegamento/DT").dir, AT_FDCWD);
    esterna.reset();
    EXPECT_EQ(At(ditta + "/DT").dir, AT_FDCWD);
    EXPECT_EQ(rtl::Reach(ditta + "/DT"), ditta + "/DT");
}

TEST(OpenFolder, AFolderThatIsNotThereKeepsPathsAsTheyAre)
{
    testsupport::TempDir dir;
    const rtl::OpenFolder assente(dir.path() + "Assente");
    EXPECT_LT(assente.Fd(), 0);
    EXPECT_EQ(At(dir.path() + "Assente/x").dir, AT_FDCWD);
}
