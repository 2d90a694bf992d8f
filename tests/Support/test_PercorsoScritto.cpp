// A name typed in a file dialog read as the toolkit's dialog reads it: the
// home folder and another user's for "~", relative names from the folder
// shown, "." and ".." resolved, a final "/" kept, an entry whose name starts
// with "~" in the folder shown taken as it is typed.
#include "Support/PercorsoScritto.h"

#include "platform/rtl/SpecialFolders.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>
#include <pwd.h>

#include <filesystem>

using support::PercorsoScritto;

TEST(PercorsoScritto, LeggeIlNomeComeIlDialogo)
{
    testsupport::TempDir dir;
    const std::string d = dir.path() + "Esporta"; // the folder shown, without its "/"
    std::filesystem::create_directories(d);
    dir.write("Esporta/~bozza", "");
    dir.write("Esporta/~root", ""); // an entry named as a user's home
    std::string casa = rtl::HomeFolder();
    casa.pop_back();
    const passwd* root = getpwuid(0);
    ASSERT_TRUE(root && root->pw_name && root->pw_dir);
    const std::string utente = root->pw_name, casaUtente = root->pw_dir;
    const std::string ignoto = "~nessunutente-pv3";
    struct Caso {
        std::string scritto, atteso;
    };
    const Caso casi[] = {
        {"", ""},
        {"copia", d + "/copia"},
        {"copia 16.12.bkp", d + "/copia 16.12.bkp"},
        {"Anno 2025/copia", d + "/Anno 2025/copia"},
        {"Anno 2025/", d + "/Anno 2025/"},
        {"./copia", d + "/copia"},
        {"../copia", dir.path() + "copia"},
        {"Anno 2025/../copia", d + "/copia"},
        {"/srv/backup/copia", "/srv/backup/copia"},
        {"/srv//backup/./copia", "/srv/backup/copia"},
        {"~", casa},
        {"~/", casa + "/"},
        {"~/A cartella 1.1", casa + "/A cartella 1.1"},
        {"~/A cartella 1.1/bk 1.2", casa + "/A cartella 1.1/bk 1.2"},
        {"~/A cartella 1.1/../bk", casa + "/bk"},
        {"~" + utente + "/copia", casaUtente + "/copia"},
        {ignoto + "/copia", d + "/" + ignoto + "/copia"},
        {ignoto, d + "/" + ignoto},
        {"~bozza", d + "/~bozza"},
        {"~root", d + "/~root"},
        {"copia~", d + "/copia~"},
        {"Anno/~/copia", d + "/Anno/~/copia"},
    };
    for (const Caso& c : casi) EXPECT_EQ(PercorsoScritto(d, c.scritto), c.atteso) << "typed: " << c.scritto;
    // The folder shown given with its final "/" reads the same.
    EXPECT_EQ(PercorsoScritto(d + "/", "copia"), d + "/copia");
    EXPECT_EQ(PercorsoScritto("/", "copia"), "/copia");
}
