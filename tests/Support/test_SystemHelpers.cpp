// Running files and programs with the warning box of a failed start, and the
// special folders by their system numbers.
#include "Support/SystemHelpers.h"

#include "Support/UserDialogs.h"
#include "tests/helpers/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;
using namespace support;

namespace {

// While it lives, this object stands in for the warning box. The constructor makes it the current
// UserDialogs and the destructor clears it, so each Warning call is kept as a caption and text
// pair for the test to check.
class ScriptedDialogs : public UserDialogs {
public:
    ScriptedDialogs() { SetCurrent(this); }
    ~ScriptedDialogs() override { SetCurrent(nullptr); }
    void Warning(const std::string& caption, const std::string& text) override { shown.push_back({caption, text}); }
    std::vector<std::pair<std::string, std::string>> shown;
};

} // namespace

TEST(SystemHelpers, AFailedStartShowsTheFileAndTheSystemReason)
{
    ScriptedDialogs dialogs;
    testsupport::TempDir dir;
    const std::string missing = dir.file("Help/Guidarello");

    // On a failed start, Esegui returns 0 and shows one warning with the given caption. The text
    // names the file and then, after CR LF, the system's reason.
    EXPECT_EQ(Esegui("open", missing, {}, "", "Errore"), 0);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].first, "Errore");
    EXPECT_EQ(dialogs.shown[0].second, "Trying to open \"" + missing + "\"\r\nfile o cartella inesistente");

    // AvviaProcesso uses its own caption and puts the arguments after the program name inside the
    // same quotes.
    EXPECT_EQ(AvviaProcesso(missing, {"/data/Help/Main.htm"}), 0);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].first, "Error executing command");
    EXPECT_EQ(dialogs.shown[1].second,
              "Trying to open \"" + missing + " /data/Help/Main.htm\"\r\nfile o cartella inesistente");

    // This system's shell knows only "open".
    EXPECT_EQ(Esegui("print", "/bin/true", {}, "", "Stampa"), 0);
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[2].second, "Trying to open \"/bin/true\"\r\nargomento non valido");
}

TEST(SystemHelpers, ProgramsGetTheirArgumentsAndTheWaitEndsWithTheProgram)
{
    ScriptedDialogs dialogs;
    testsupport::TempDir dir;
    // The script writes each argument followed by "|" into seen.txt in its working folder. This
    // shows that the folder passed to EseguiEAttendi was used and that arguments arrive unsplit
    // and unexpanded: the one with spaces and "$(id)" come back literally.
    const std::string viewer = dir.write("Guidarello", "#!/bin/sh\nprintf '%s|' \"$@\" > \"$PWD/seen.txt\"\n");
    fs::permissions(viewer, fs::perms::owner_all);

    EseguiEAttendi("open", viewer, {"/data/Help/Pagina con spazi.htm", "$(id)"}, dir.path(), "Errore");
    // The file is read straight after the call, which relies on EseguiEAttendi returning only
    // after the program has ended. A successful AvviaProcesso returns a positive number.
    EXPECT_EQ(testsupport::TempDir::read(dir.file("seen.txt")), "/data/Help/Pagina con spazi.htm|$(id)|");
    EXPECT_GT(AvviaProcesso("true", {}), 0);
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST(SystemHelpers, SpecialFoldersByNumber)
{
    testsupport::TempDir dir;
    // The folders come from the XDG variables. CSIDL_APPDATA is the data home, the common folder
    // is CommonAppData inside it, an unknown number gives an empty path and DisplayName stays
    // empty.
    setenv("XDG_DATA_HOME", (dir.path() + "data").c_str(), 1);
    setenv("XDG_DOCUMENTS_DIR", (dir.path() + "Documenti").c_str(), 1);
    EXPECT_EQ(StructSysPathInfo(CSIDL_APPDATA).Path, dir.path() + "data");
    EXPECT_EQ(StructSysPathInfo(CSIDL_COMMON_APPDATA).Path, dir.path() + "data/CommonAppData");
    EXPECT_EQ(StructSysPathInfo(CSIDL_PERSONAL).Path, dir.path() + "Documenti");
    EXPECT_EQ(StructSysPathInfo(9999).Path, "");
    EXPECT_EQ(StructSysPathInfo(CSIDL_APPDATA).DisplayName, "");
}
