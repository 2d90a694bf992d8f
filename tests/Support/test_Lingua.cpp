// The language dictionary: loading with the English fallback, keyed look-ups,
// and the list of installed languages.
#include "Support/Lingua.h"
#include "tests/helpers/CartelleDiBuild.h"

#include "Support/ScriptedDialogs.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>
#include <filesystem>
#include <memory>

using namespace support;

namespace {

// Each test points the language folder at a "Langs" subfolder of its own temporary folder and
// records every message box in `dialogs.calls`, reading back text, caption and flags.
struct Dizionario : ::testing::Test {
    testsupport::TempDir dir;
    ScriptedDialogs dialogs;
    void SetUp() override { ImpostaCartellaLingue(dir.path() + "Langs"); }
    void TearDown() override
    {
        // Freeing the dictionary here means the next test's first look-up finds nothing loaded,
        // which the first check of LookUpsFollowTheFileRules relies on.
        LiberaLingua();
        ImpostaCartellaLingue("");
    }
};

} // namespace

TEST_F(Dizionario, LookUpsFollowTheFileRules)
{
    // Each line covers one rule. A "*" marks a message. The lower-case twin repeats a key in
    // another case. One key has empty text. One text holds a section sign. The component line has
    // no "*", and the last line has no "=".
    const std::string file = dir.write("Langs/Deutsch.lng",
                                       "; a note line\r\n"
                                       "*MsgErr.InUse=Programm läuft bereits\r\n"
                                       "*msgerr.inuse=second line loses\r\n"
                                       "*Message.Error=\r\n"
                                       "*MsgQst.DeleteRow=Löschen\u00A7Zeile löschen?\r\n"
                                       "FormMain.BtnOk.Caption=not a message\r\n"
                                       "*NoEquals\r\n");
    // Until CaricaLingua has run, every look-up returns the default it is given.
    EXPECT_EQ(TraduciMessaggio("MsgErr.InUse", "def"), "def") << "no dictionary before the first load";
    CaricaLingua(file);
    struct Caso { const char* chiave; const char* atteso; };
    // Every key is looked up with the default "Errore", so that result means the key yielded no
    // text. For example, "*Message.Error=" has an empty text and gives "Errore".
    const Caso casi[] = {
        {"MsgErr.InUse", "Programm läuft bereits"},
        {"MSGERR.INUSE", "Programm läuft bereits"},      // keys without case, first line wins
        {"Message.Error", "Errore"},                     // empty text: the default
        {"MsgQst.DeleteRow", "Löschen\u00A7Zeile löschen?"},
        {"FormMain.BtnOk.Caption", "Errore"},            // component lines are not messages
        {"NoEquals", "Errore"},
        {"Missing.Key", "Errore"},
    };
    // A file that loads shows no message box.
    for (const Caso& c : casi) EXPECT_EQ(TraduciMessaggio(c.chiave, "Errore"), c.atteso) << c.chiave;
    EXPECT_TRUE(dialogs.calls.empty());

    // After LiberaLingua the message list pointer is null, and look-ups go back to returning their
    // defaults.
    LiberaLingua();
    EXPECT_EQ(ListaMessaggi(), nullptr);
    EXPECT_EQ(TraduciMessaggio("MsgErr.InUse", "def"), "def");
}

TEST_F(Dizionario, AMissingFileFallsBackToEnglishOrShowsOneError)
{
    dir.write("Langs/English.lng", "*MsgErr.InUse=Already running\n");
    // Klingon.lng does not exist, so the loader falls back to English.lng in the same folder and
    // shows nothing.
    CaricaLingua(dir.file("Langs/Klingon.lng"));
    EXPECT_EQ(TraduciMessaggio("MsgErr.InUse", "In uso"), "Already running");
    EXPECT_TRUE(dialogs.calls.empty());

    // With English.lng gone as well, the fallback fails too. Exactly one error box is shown, and
    // look-ups return their defaults.
    std::filesystem::remove(dir.file("Langs/English.lng"));
    CaricaLingua(dir.file("Langs/Klingon.lng"));
    EXPECT_EQ(TraduciMessaggio("MsgErr.InUse", "In uso"), "In uso");
    ASSERT_EQ(dialogs.calls.size(), 1u);
    EXPECT_EQ(dialogs.calls[0].text, "Language file not found.\nUsing default language.");
    EXPECT_EQ(dialogs.calls[0].caption, "Error!");
    EXPECT_EQ(dialogs.calls[0].flags, MB_ICONERROR);
}

TEST_F(Dizionario, AWindows1252FileReadsAsText)
{
    // The byte 0xE9 is "é" in Windows-1252 and is written raw, not as UTF-8. The look-up must
    // return the UTF-8 "é".
    CaricaLingua(dir.write("Langs/Italiano.lng", "*Msg.Perche=Perch\xE9 no\r\n"));
    EXPECT_EQ(TraduciMessaggio("Msg.Perche", ""), "Perché no");
}

TEST_F(Dizionario, InstalledLanguagesAreTheLngFilesByName)
{
    // The folder does not exist yet. Listing it gives an empty list and creates the folder.
    std::unique_ptr<rtl::TStringList> vuoto(ElencoLingue());
    EXPECT_EQ(vuoto->Count(), 0);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("Langs"))) << "the folder is created";
    dir.write("Langs/English.lng", "");
    dir.write("Langs/Italiano.lng", "");
    // Lingua.lst is not a ".lng" file, so it stays out of the list. Names are listed without their
    // extension.
    dir.write("Langs/Lingua.lst", "");
    std::unique_ptr<rtl::TStringList> elenco(ElencoLingue());
    ASSERT_EQ(elenco->Count(), 2);
    EXPECT_EQ(elenco->Strings(0), "English");
    EXPECT_EQ(elenco->Strings(1), "Italiano");
    // FileLingua turns a listed name back into the full path of its ".lng" file.
    EXPECT_EQ(FileLingua("Italiano"), dir.file("Langs/Italiano.lng"));
}

TEST_F(Dizionario, TheShippedLanguagesLoad)
{
    // This points at the languages shipped with the program, of which exactly two are expected.
    ImpostaCartellaLingue(testsupport::CartellaSorgenti() + "resources/Langs");
    std::unique_ptr<rtl::TStringList> elenco(ElencoLingue());
    ASSERT_EQ(elenco->Count(), 2);
    CaricaLingua(FileLingua("Italiano"));
    // The Italian file leaves this key to the default passed by the caller.
    EXPECT_EQ(TraduciMessaggio("MsgQst.ExitPN", "Uscire?"), "Uscire?") << "Italian texts are the program's own";
    CaricaLingua(FileLingua("English"));
    EXPECT_EQ(TraduciMessaggio("Message.Error", "Errore"), "Error");
    EXPECT_EQ(TraduciMessaggio("MsgQst.ExitPN", "Uscire?"), "Quit the program?");
    // A section sign in a shipped English text would split off a caption, so no loaded entry may
    // contain one.
    for (int i = 0; i < ListaMessaggi()->Count(); ++i)
        EXPECT_EQ(ListaMessaggi()->Strings(i).find(SegnoSezione), std::string::npos) << "no caption without intent";
    EXPECT_TRUE(dialogs.calls.empty());
}
