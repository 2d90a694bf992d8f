// Folders of the program and the user, names, listings, stamps, copies and the
// numbered backup copies kept per file.
#include "Support/FileHelpers.h"

#include "Support/OwnedLists.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace support;

namespace {

// Copies each name into a vector in the list's own order and frees the list before returning. The
// expectations below therefore also check the listing's order, which is byte-wise: 'S' and '['
// sort before lowercase letters.
std::vector<std::string> Listed(const std::string& pattern, bool foldersOnly = false, bool fullPaths = false)
{
    rtl::TStringList* list = ElencoFilesFiltrato(pattern, foldersOnly, fullPaths);
    std::vector<std::string> names;
    for (int i = 0; i < list->Count(); ++i)
        names.push_back((*list)[i]);
    LiberaStringListConOggetti(list);
    return names;
}

// Reads the folder straight from disk and sorts the names. What a deletion left behind is then
// checked without going through the helpers under test.
std::vector<std::string> Names(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

TEST(FileHelpers, NamesAndDates)
{
    // The true form is year_month_day and the false form is day_month_year, both without zero
    // padding. The 0.75 of a day added on the next line does not show in the name.
    EXPECT_EQ(DataPerNomeFile(rtl::EncodeDate(2011, 5, 3), true), "2011_5_3");
    EXPECT_EQ(DataPerNomeFile(rtl::EncodeDate(2011, 5, 3) + 0.75, false), "3_5_2011");
    EXPECT_EQ(DataPerNomeFile(rtl::EncodeDate(2024, 12, 31), true), "2024_12_31");

    // Only the last dot of the file name is cut. A dot in a folder name, as in "/a.x/b", leaves
    // the name "b" whole.
    EXPECT_EQ(NomeFileSenzaEstensione("/a/b.c.txt"), "b.c");
    EXPECT_EQ(NomeFileSenzaEstensione("/a/b"), "b");
    EXPECT_EQ(NomeFileSenzaEstensione("/a.x/b"), "b");

    // 0 means no forbidden character. Any other value is the 1-based position of the one found, so
    // "a/b" gives 2 and "<x>" gives 1.
    const std::pair<const char*, int> positions[] = {
        {"Rossi", 0}, {"a/b", 2}, {"a\\b", 2}, {"ab:", 3}, {"a|b", 2}, {"<x>", 1},
        {"x*y\\z", 4}, // the backslash is tried first, wherever it stands
        {"Società?", 8},  // counted in characters
    };
    for (const auto& [name, position] : positions)
        EXPECT_EQ(PosizioneCarattereNonValido(name), position) << name;
}

TEST(FileHelpers, FoldersAreMadeWhereTheyBelong)
{
    testsupport::TempDir dir;
    // Points the user data root into the temporary folder, so that every AppData folder below is
    // made there and can be checked by full path.
    setenv("XDG_DATA_HOME", (dir.path() + "data").c_str(), 1);
    const std::string exe = NomeFileSenzaEstensione(PercorsoEseguibile() + "x");
    // The executable's folder ends with '/', so each expected path below is built by plain
    // concatenation.
    ASSERT_EQ(PercorsoEseguibile().back(), '/');

    // The process id keeps the subfolder apart from other runs. It is removed again once checked.
    const std::string sub = "pvtest-" + std::to_string(getpid());
    // The backslash in the argument becomes '/', and the result ends with '/'. The folder is
    // created, and a second call for the same name returns the same path.
    const std::string help = CartellaApplicazione(sub + "\\Help");
    EXPECT_EQ(help, PercorsoEseguibile() + sub + "/Help/");
    EXPECT_TRUE(fs::is_directory(help));
    EXPECT_EQ(CartellaApplicazione(sub + "\\Help"), help);
    fs::remove_all(PercorsoEseguibile() + sub);

    EXPECT_EQ(CartellaAppData(), dir.path() + "data/");
    EXPECT_EQ(CartellaAppDataComune(), dir.path() + "data/CommonAppData/");
    // An identifier the helper does not know gives the root folder.
    EXPECT_EQ(CartellaSpeciale(12345), "/");
    // The program's own data folder is named after the test executable. The user, Temp and common
    // subfolders are created on request, as the loop after them checks.
    const std::string own = dir.path() + "data/Support_test_FileHelpers/";
    EXPECT_EQ(CartellaDatiApplicazione(), own);
    EXPECT_EQ(CartellaDatiUtente("Debug"), own + "Debug/");
    EXPECT_EQ(CartellaTempDatiUtente(), own + "Temp/");
    EXPECT_EQ(CartellaDatiComuni(), dir.path() + "data/CommonAppData/Support_test_FileHelpers/");
    for (const std::string& f : {own + "Debug", own + "Temp", dir.path() + "data/CommonAppData/Support_test_FileHelpers"})
        EXPECT_TRUE(fs::is_directory(f)) << f;

    // The current folder comes back without the trailing '/' that the other folders carry.
    EXPECT_EQ(CartellaCorrente(), fs::current_path().string());
}

TEST(FileHelpers, TemporaryNamesArePrivateAndFree)
{
    const std::string folder = CartellaTemporanea();
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    // Only the owner may read, write or enter the temporary folder.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // %d takes the lowest number whose file does not exist, starting from 0. The name is returned,
    // but no file is created for it.
    const std::string first = NomeFileTemporaneoUnico("CsvImport_Errors%d.txt");
    EXPECT_EQ(first, folder + "CsvImport_Errors0.txt");
    EXPECT_FALSE(fs::exists(first));
    { FILE* f = fopen(first.c_str(), "w"); fclose(f); }
    // Once the "0" file exists, the next free number is 1.
    EXPECT_EQ(NomeFileTemporaneoUnico("CsvImport_Errors%d.txt"), folder + "CsvImport_Errors1.txt");
    // A pattern is not a format string: other "%" sequences stay as they are.
    EXPECT_EQ(NomeFileTemporaneoUnico("a%s%n%d.eml"), folder + "a%s%n0.eml");
}

TEST(FileHelpers, ListingsMatchWildcardsWithoutCase)
{
    testsupport::TempDir dir;
    // "Templates/Sub.pnt/inner" makes Sub.pnt a folder, so one of the matching names is not a
    // file.
    for (const char* f : {"Templates/b.PNT", "Templates/a.pnt", "Templates/a.nts", "Templates/noext",
                          "Templates/[x].pnt", "Templates/Sub.pnt/inner"})
        dir.write(f, "x");
    const std::string t = dir.path() + "templates/"; // another case of the folder

    // Matching ignores case, so b.PNT is listed, and folders match too. a.nts and noext do not
    // match.
    EXPECT_EQ(Listed(t + "*.pnt"), (std::vector<std::string>{"Sub.pnt", "[x].pnt", "a.pnt", "b.PNT"}));
    EXPECT_EQ(Listed(t + "*.pnt", true), (std::vector<std::string>{"Sub.pnt"}));
    // Square brackets are matched literally, not as a character class.
    EXPECT_EQ(Listed(t + "[x].*"), (std::vector<std::string>{"[x].pnt"}));
    // '?' stands for exactly one character. Full paths keep the folder as the pattern spells it,
    // here in lowercase.
    EXPECT_EQ(Listed(t + "?.PNT", false, true), (std::vector<std::string>{t + "a.pnt", t + "b.PNT"}));
    // "*.*" also matches a name without a dot, so all six entries count: b.PNT, a.pnt, a.nts,
    // noext, [x].pnt and Sub.pnt.
    EXPECT_EQ(Listed(t + "*.*").size(), 6u);
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(Listed(dir.path() + "missing/*").empty());

    rtl::TStringList* files = ElencoFiles(t + "*.pnt");
    files->Add(t + "not-there");
    // Of the five names, only the three files b.PNT, a.pnt and [x].pnt are counted as deleted.
    EXPECT_EQ(EliminaFiles(*files), 3); // the folder and the missing name are not deleted
    LiberaStringListConOggetti(files);
    EXPECT_EQ(Names(dir.path() + "Templates"), (std::vector<std::string>{"Sub.pnt", "a.nts", "noext"}));
}

TEST(FileHelpers, FileStampHasEvenSeconds)
{
    testsupport::TempDir dir;
    const std::string file = dir.write("Ditta.DAT", "x");
    std::tm t {};
    // The stamp is 14:05:07 local time. tm_isdst -1 lets mktime decide whether summer time
    // applies.
    t.tm_year = 2011 - 1900, t.tm_mon = 4, t.tm_mday = 3, t.tm_hour = 14, t.tm_min = 5, t.tm_sec = 7, t.tm_isdst = -1;
    const timespec times[2] = {{mktime(&t), 0}, {mktime(&t), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    // The odd 07 seconds are shown as 06, since the stamp is rounded down to even seconds. The
    // lowercase name still finds Ditta.DAT.
    EXPECT_EQ(DataOraFile(dir.file("ditta.dat")), "03/05/2011 14:05:06");
    EXPECT_EQ(DataOraFile(dir.file("missing")), "");
}

TEST(FileHelpers, FolderCopyRecreatesEveryLevel)
{
    testsupport::TempDir dir;
    dir.write("src/a.txt", "A");
    dir.write("src/one/b.txt", "B");
    dir.write("src/one/two/c.txt", "C");
    fs::create_directories(dir.file("src/empty"));

    // The return value counts the files not copied, so 0 means every file was copied.
    EXPECT_EQ(CopiaCartella(dir.file("src"), dir.file("dst"), false), 0);
    EXPECT_EQ(testsupport::TempDir::read(dir.file("dst/one/two/c.txt")), "C");
    EXPECT_EQ(testsupport::TempDir::read(dir.file("dst/a.txt")), "A");
    EXPECT_FALSE(fs::exists(dir.file("dst/empty"))); // a folder without files makes no copy

    dir.write("src/one/b.txt", "B2");
    // With the third argument true, the three files already in dst are not overwritten. Each of
    // them counts once, so the result is 3, and b.txt keeps its old "B".
    EXPECT_EQ(CopiaCartella(dir.file("src"), dir.file("dst"), true), 3);
    EXPECT_EQ(testsupport::TempDir::read(dir.file("dst/one/b.txt")), "B");
    // With false, existing files are overwritten, and the newer "B2" arrives.
    EXPECT_EQ(CopiaCartella(dir.file("src"), dir.file("dst"), false), 0);
    EXPECT_EQ(testsupport::TempDir::read(dir.file("dst/one/b.txt")), "B2");
    // A missing source copies nothing and reports no failure.
    EXPECT_EQ(CopiaCartella(dir.file("missing"), dir.file("dst2"), false), 0);
}

TEST(FileHelpers, BackupCopiesAreNumberedPerFile)
{
    testsupport::TempDir dir;
    const std::string bkp = dir.path() + "bkp";
    fs::create_directories(bkp);
    const std::string src = dir.write("new/Clienti.DAT", "v2");
    const std::string dst = dir.write("Clienti.DAT", "v1");
    // Another file's copies in the same folder do not count against this one.
    for (int n = 1; n <= 10; ++n)
        dir.write("bkp/Articoli.DAT~bkp." + std::to_string(n), "other");

    // The old destination content goes to copy number 1 in the backup folder before src replaces
    // it. The ten Articoli copies do not reach the maximum of 10 for Clienti.
    EXPECT_TRUE(CreaCopiaBackup(src, dst, false, bkp, 10));
    EXPECT_EQ(testsupport::TempDir::read(dst), "v2");
    EXPECT_EQ(testsupport::TempDir::read(bkp + "/Clienti.DAT~bkp.1"), "v1");

    dir.write("new/Clienti.DAT", "v3");
    // The lowercase spelling still counts as a copy of this file, and its non-numeric suffix
    // counts as 0. The highest number stays 1, so the next copy is number 2.
    dir.write("bkp/clienti.dat~bkp.junk", "not a number counts as 0");
    EXPECT_TRUE(CreaCopiaBackup(src, dst, false, bkp, 10));
    EXPECT_EQ(testsupport::TempDir::read(bkp + "/Clienti.DAT~bkp.2"), "v2");

    // At the maximum no further copy is made, and the file is still replaced.
    for (int n = 3; n <= 10; ++n)
        dir.write("bkp/Clienti.DAT~bkp." + std::to_string(n), "old");
    dir.write("new/Clienti.DAT", "v4");
    // Numbers 1 to 10 are taken and the maximum is 10, so no copy number 11 is made. The
    // destination is still overwritten with "v4".
    EXPECT_TRUE(CreaCopiaBackup(src, dst, false, bkp, 10));
    EXPECT_FALSE(fs::exists(bkp + "/Clienti.DAT~bkp.11"));
    EXPECT_EQ(testsupport::TempDir::read(dst), "v4");

    // No destination, no backup; fail-if-exists keeps an existing destination.
    EXPECT_TRUE(CreaCopiaBackup(src, dir.file("Nuovo.DAT"), false, bkp, 10));
    EXPECT_FALSE(fs::exists(bkp + "/Nuovo.DAT~bkp.1"));
    // With fail-if-exists set and the destination present, the call fails and "v4" is left as it
    // was.
    EXPECT_FALSE(CreaCopiaBackup(src, dst, true, dir.path() + "bkp2", 10));
    EXPECT_EQ(testsupport::TempDir::read(dst), "v4");
    // A missing source fails without touching the destination.
    EXPECT_FALSE(CreaCopiaBackup(dir.file("missing"), dst, false, bkp, 10));
    EXPECT_EQ(testsupport::TempDir::read(dst), "v4");
}

TEST(FileHelpers, SystemDescriptionIsReadOnce)
{
    // Before initialisation the fixed "unknown" text comes back. This holds only if nothing
    // earlier in the same process has run the initialisation.
    EXPECT_EQ(NomeVersioneWindows(), "unknown Windows version");
    InizializzaVersioneWindows();
    EXPECT_FALSE(NomeVersioneWindows().empty());
    EXPECT_NE(NomeVersioneWindows(), "unknown Windows version");
    EXPECT_EQ(ServicePackWindows(), "");
}
