// Path parts, the case-tolerant resolver and the name sanitiser.
#include "platform/rtl/Paths.h"

#include "platform/rtl/Exceptions.h"
#include "platform/rtl/OpenFolder.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <optional>

using namespace rtl;

TEST(Paths, FileNameParts)
{
    // A trailing slash is added only when missing, and an empty path stays empty instead of
    // turning into the root "/".
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/b"), "/a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/b/"), "/a/b/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "");
    // Every trailing slash is stripped, not just one, but a lone root "/" is kept so the path
    // still names the root.
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/b/"), "/a/b");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/b//"), "/a/b");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    // Each backslash becomes a slash, so Windows-style relative names from the data map onto this
    // system's separator.
    EXPECT_EQ(TranslateWindowsPath("Config\\Ventoblu\\Pennaverde3.ini"), "Config/Ventoblu/Pennaverde3.ini");

    struct Case { const char* path; const char* dir; const char* name; const char* ext; };
    const Case cases[] = {
        {"/a/b.c.txt", "/a/", "b.c.txt", ".txt"},
        {"/a/b", "/a/", "b", ""},
        {"/a.d/b", "/a.d/", "b", ""},
        {"b.pnt", "", "b.pnt", ".pnt"},
        {"/a/", "/a/", "", ""},
    };
    // The folder part keeps its trailing slash, and the extension starts at the last dot of the
    // file name only: a dot in a folder name, as in "/a.d/b", gives no extension, and a path
    // ending in a slash has an empty name.
    for (const Case& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.dir) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
    }
    // Only the last extension is replaced; a name without one gets it appended, and an empty
    // extension strips it, so "/a/b.txt" becomes "/a/b".
    EXPECT_EQ(ChangeFileExt("/a/b.c.txt", ".frf"), "/a/b.c.frf");
    EXPECT_EQ(ChangeFileExt("/a.d/b", ".ini"), "/a.d/b.ini");
    EXPECT_EQ(ChangeFileExt("/a/b.txt", ""), "/a/b");
}

namespace {

// The resolver's cases in a folder holding Ditte/ROSSI/ditta.dat and Àrchivio/Società.txt.
void Risolve(const testsupport::TempDir& dir)
{
    // Each part is matched against the disk without regard to case, and the result carries the
    // spelling found on disk.
    EXPECT_EQ(ResolvePathCase(dir.path() + "ditte/Rossi/Ditta.DAT"), dir.path() + "Ditte/ROSSI/ditta.dat");
    EXPECT_EQ(ResolvePathCase(dir.path() + "DITTE/rossi/"), dir.path() + "Ditte/ROSSI/");
    // Case folding reaches beyond ASCII: "àrchivio" finds "Àrchivio" and "SOCIETÀ.TXT" finds
    // "Società.txt".
    EXPECT_EQ(ResolvePathCase(dir.path() + "àrchivio/SOCIETÀ.TXT"), dir.path() + "Àrchivio/Società.txt");
    // A name that does not exist keeps the spelling given, for the file about to be created.
    EXPECT_EQ(ResolvePathCase(dir.path() + "ditte/Rossi/Nuovo.DAT"), dir.path() + "ditte/Rossi/Nuovo.DAT");
    // In a folder spelled as it is, only the last name is looked for; the
    // folders are found as everywhere else.
    EXPECT_EQ(ResolvePathCase(dir.path() + "Ditte/ROSSI/DITTA.dat"), dir.path() + "Ditte/ROSSI/ditta.dat");
    EXPECT_EQ(ResolvePathCase(dir.path() + "Ditte/ROSSI/Nuovo.DAT"), dir.path() + "Ditte/ROSSI/Nuovo.DAT");
    // A doubled slash is collapsed in the result while the parts around it are still resolved.
    EXPECT_EQ(ResolvePathCase(dir.path() + "Ditte//rossi/DITTA.dat"), dir.path() + "Ditte/ROSSI/ditta.dat");
    // Below a regular file nothing can be found, so the rest of the path is returned as given.
    EXPECT_EQ(ResolvePathCase(dir.path() + "Ditte/ROSSI/ditta.dat/x"), dir.path() + "Ditte/ROSSI/ditta.dat/x");
    // ".." stays in the result as a part, and the name after it is looked up in the parent, so
    // "rossi" is found as "ROSSI".
    EXPECT_EQ(ResolvePathCase(dir.path() + "Ditte/ROSSI/../rossi/DITTA.DAT"),
              dir.path() + "Ditte/ROSSI/../ROSSI/ditta.dat");
    // Both checks resolve case first, then test the kind: FileExists holds only for a file and
    // DirectoryExists only for a folder.
    EXPECT_TRUE(FileExists(dir.path() + "DITTE/rossi/DITTA.dat"));
    EXPECT_FALSE(FileExists(dir.path() + "DITTE/rossi"));
    EXPECT_TRUE(DirectoryExists(dir.path() + "DITTE/rossi"));
    EXPECT_FALSE(DirectoryExists(dir.path() + "Ditte/ROSSI/ditta.dat"));
}

} // namespace

// Alike whether the folders are walked from the root or looked up relative
// to a folder kept open by an operation (the data folder, or the company's).
TEST(Paths, ResolverFindsAnyCaseAndKeepsNewNames)
{
    testsupport::TempDir dir;
    dir.write("Ditte/ROSSI/ditta.dat", "x");
    dir.write("Àrchivio/Società.txt", "y");
    // nullptr means no folder is kept open, "" keeps the temp folder itself open, and
    // "Ditte/ROSSI" keeps the deepest folder open; the optional is destroyed at the end of each
    // pass, so the folder is closed before the next one.
    for (const char* aperta : {static_cast<const char*>(nullptr), "", "Ditte/ROSSI"}) {
        SCOPED_TRACE(aperta ? "kept open: \"" + std::string(aperta) + "\"" : "none kept open");
        std::optional<OpenFolder> tenuta;
        if (aperta)
            tenuta.emplace(dir.path() + aperta);
        Risolve(dir);
    }
}

TEST(Paths, ResolverPrefersTheExactName)
{
    testsupport::TempDir dir;
    dir.write("a.txt", "lower");
    dir.write("A.TXT", "upper");
    dir.write("B.txt", "b");
    EXPECT_EQ(ResolvePathCase(dir.path() + "A.TXT"), dir.path() + "A.TXT");
    // With no exact match, the candidates differing only by case are taken in byte order: 'A'
    // (0x41) sorts before 'a' (0x61), so "A.TXT" wins over "a.txt".
    EXPECT_EQ(ResolvePathCase(dir.path() + "A.txt"), dir.path() + "A.TXT"); // first in byte order
    EXPECT_EQ(ResolvePathCase(dir.path() + "b.TXT"), dir.path() + "B.txt");
}

TEST(Paths, SanitiserRefusesWhatWouldChangeThePath)
{
    // The refused names cover empty and dot-only names, path separators, a drive-like colon,
    // wildcard and redirection characters, and control characters such as tab, newline and 0x7f.
    const char* refused[] = {"", ".", "..", "a/b", "../x", "a\\b", "C:x", "a*", "a?", "a\"b", "<a", "a>", "a|b",
                             "tab\there", "nl\n", "\x7f"};
    for (const char* name : refused) {
        EXPECT_FALSE(FileNameError(name).empty()) << name;
        // SafeFilePath throws rather than joining a name that FileNameError rejects.
        EXPECT_THROW(SafeFilePath("/data/", name), Exception) << name;
    }
    // The message names the offending character and lists every forbidden one.
    EXPECT_EQ(FileNameError("/"), "Il nome \"/\" contiene il carattere /, che non è ammesso nei nomi di file e cartelle "
                                  "(\\ / : * ? \" < > |).");
    EXPECT_EQ(FileNameError(".."), "Il nome \"..\" non è ammesso.");
    EXPECT_EQ(FileNameError(""), "Il nome non può essere vuoto.");

    // Dots at either end, spaces at either end, "&" and accented letters are all kept;
    // SafeFilePath adds the missing slash after "/data".
    const char* accepted[] = {"Rossi S.r.l", "Caffè & Co", "...a", "a..", " spazio "};
    for (const char* name : accepted)
        EXPECT_EQ(SafeFilePath("/data", name), std::string("/data/") + name) << name;
}
