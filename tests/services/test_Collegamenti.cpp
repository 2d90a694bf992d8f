// Desktop links: the entry's text, the desktop as the default folder, a target
// without a file name, and a folder where nothing can be written.
#include "services/Collegamenti.h"

#include "Support/ScriptedDialogs.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace services;

// Name holds the entry's text and Comment the target's bare file name. In the URL each space
// becomes %20, while the hyphens and parentheses stay as they are.
TEST(Collegamenti, EntryPointsAtTheTarget)
{
    EXPECT_EQ(TestoCollegamento("/dati/Ditta/Doc 12 - Rossi (1-2-2026).pnt", "Fattura 12"),
              "[Desktop Entry]\nVersion=1.0\nType=Link\nName=Fattura 12\nComment=Doc 12 - Rossi (1-2-2026).pnt\n"
              "URL=file:///dati/Ditta/Doc%2012%20-%20Rossi%20(1-2-2026).pnt\n");
}

TEST(Collegamenti, WrittenInTheFolderOrOnTheDesktop)
{
    testsupport::TempDir dir;
    support::ScriptedDialogs dialoghi;
    const std::string target = dir.write("Documenti/Preventivo.pdf", "%PDF");
    // Links does not exist yet at this call. Whatever it records is already in chiamate when that
    // count is taken, so only the calls from the trailing-slash case on are compared.
    CreaCollegamento(target, "Preventivo Rossi", dir.path() + "Links/");
    std::filesystem::create_directories(dir.path() + "Links");
    CreaCollegamento(target, "Preventivo Rossi", dir.path() + "Links/");
    EXPECT_EQ(testsupport::TempDir::read(dir.file("Links/Preventivo Rossi.desktop")),
              TestoCollegamento(target, "Preventivo Rossi"));

    std::filesystem::create_directories(dir.path() + "Scrivania");
    ::setenv("XDG_DESKTOP_DIR", (dir.path() + "Scrivania").c_str(), 1);
    // With no folder given, the link lands on the desktop, which XDG_DESKTOP_DIR points at
    // Scrivania for this test.
    CreaCollegamento(target, "Sulla scrivania", "");
    EXPECT_TRUE(std::filesystem::exists(dir.file("Scrivania/Sulla scrivania.desktop")));

    const std::size_t chiamate = dialoghi.calls.size();
    // A target ending in a slash has no file name, so no file is written and no dialog is shown.
    CreaCollegamento(dir.path() + "Documenti/", "Niente", dir.path() + "Links/");
    EXPECT_FALSE(std::filesystem::exists(dir.file("Links/Niente.desktop")));
    EXPECT_EQ(dialoghi.calls.size(), chiamate) << "nothing made, nothing said";

    // Manca/ is never created, so writing there fails and the failure is reported with a message.
    CreaCollegamento(target, "Perso", dir.path() + "Manca/");
    ASSERT_GT(dialoghi.calls.size(), chiamate);
    EXPECT_EQ(dialoghi.calls.back().text, "Could not create shortcut");
}
