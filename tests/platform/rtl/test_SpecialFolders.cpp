// System folders from the XDG variables and HOME (set per test by the runner).
#include "platform/rtl/SpecialFolders.h"

#include "tests/helpers/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace rtl;

TEST(SpecialFolders, FollowTheEnvironment)
{
    testsupport::TempDir dir;
    setenv("HOME", (dir.path() + "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir.path() + "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir.path() + "config").c_str(), 1);
    setenv("TMPDIR", (dir.path() + "tmp/").c_str(), 1);
    unsetenv("XDG_DOCUMENTS_DIR");
    unsetenv("XDG_DESKTOP_DIR");

    EXPECT_EQ(HomeFolder(), dir.path() + "home/");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::AppData), dir.path() + "data/");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::CommonAppData), dir.path() + "data/CommonAppData/");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::Temp), dir.path() + "tmp/");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::Documents), dir.path() + "home/Documents/");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::Desktop), dir.path() + "home/Desktop/");

    // The desktop's own list of user folders, as an Italian desktop writes it.
    dir.write("config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Documenti\"\n"
                                       "XDG_DESKTOP_DIR=\"/srv/Scrivania\"\n");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::Documents), dir.path() + "home/Documenti/");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::Desktop), "/srv/Scrivania/");
    setenv("XDG_DESKTOP_DIR", "/x/Desk", 1);
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::Desktop), "/x/Desk/");

    // Relative XDG values are not valid and are ignored.
    setenv("XDG_DATA_HOME", "relative", 1);
    unsetenv("TMPDIR");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::AppData), dir.path() + "home/.local/share/");
    EXPECT_EQ(SpecialFolderPath(SpecialFolder::Temp), "/tmp/");
}
