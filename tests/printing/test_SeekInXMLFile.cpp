// The seeker: matches inside the bounds it is given, letter case, successive
// matches, and the mapped file's errors.
#include "printing/SeekInXMLFile.h"

#include "platform/rtl/Exceptions.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

using printing::TSeekInXMLFile;
using testsupport::TempDir;

TEST(SeekInXMLFile, RicercheConLimiti)
{
    // FindFirst returns the byte offset of the first match starting at or after inizio whose last
    // byte lies before limite, or -1; maiuscole turns on case-sensitive matching.
    struct Caso {
        const char* testo;
        const char* pattern;
        std::int64_t inizio, limite, atteso;
        bool maiuscole;
    };
    // Offsets count bytes: in "caffè <è>" the UTF-8 "è" takes two bytes, putting "<" at 7; a
    // negative start behaves like 0; overlapping matches from the start are found, as in "aaaa" at
    // 1.
    const Caso casi[] = {
        {"<a><row><field>", "<row>", 0, 100, 3, false},
        {"<a><ROW><field>", "<row>", 0, 100, 3, false},      // tags in capitals are found
        {"<a><ROW><field>", "<row>", 0, 100, -1, true},
        {"<a><row><field>", "<row>", 4, 100, -1, false},     // starts after the only match
        {"<a><row><field>", "<row>", 0, 7, -1, false},       // would end at the limit
        {"<a><row><field>", "<row>", 0, 8, 3, false},        // ends just before it
        {"<a><row><field>", "<row>", -5, 8, 3, false},
        {"abcabd", "abd", 0, 6, 3, false},
        {"aaaa", "aa", 1, 4, 1, false},
        {"caffè <è>", "<è>", 0, 100, 7, false},
        {"ab", "abc", 0, 2, -1, false},
    };
    for (const auto& c : casi) {
        TSeekInXMLFile s;
        s.SetText(c.testo);
        s.SetCaseSensitive(c.maiuscole);
        EXPECT_EQ(s.FindFirst(c.pattern, c.inizio, c.limite), c.atteso) << c.testo << " / " << c.pattern;
    }
}

TEST(SeekInXMLFile, CorrispondenzeSuccessiveECopia)
{
    TSeekInXMLFile s;
    s.SetText("<row>1</row><row>22</row><Row>333</Row>");
    std::vector<std::int64_t> posizioni;
    // FindNext continues after the previous match with the same pattern and limit; the default is
    // case-insensitive, so "<Row>" at 25 counts.
    for (auto p = s.FindFirst("<row>", 0, 1000); p >= 0; p = s.FindNext()) posizioni.push_back(p);
    EXPECT_EQ(posizioni, (std::vector<std::int64_t>{0, 12, 25}));
    // CopyToString includes both ends, so (17, 18) gives two bytes; a begin past the end gives an
    // empty string.
    EXPECT_EQ(s.CopyToString(5, 5), "1");
    EXPECT_EQ(s.CopyToString(17, 18), "22");
    EXPECT_EQ(s.CopyToString(6, 5), "");
}

TEST(SeekInXMLFile, Errori)
{
    TSeekInXMLFile s;
    try {
        // Searching before any text is set raises an error, not -1.
        s.FindFirst("a", 0, 1);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "Nothing to search in...");
    }
    s.SetText("abc");
    try {
        s.FindFirst("", 0, 3);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "Nothing to search For...");
    }
    try {
        // A start at the text's end, with a limit past it, raises the begin/end error.
        s.FindFirst("a", 3, 10);
        FAIL();
    } catch (const rtl::Exception& e) {
        EXPECT_EQ(e.Message(), "Begin position can not exceed End position");
    }
}

TEST(SeekInXMLFile, FileMappato)
{
    TempDir dir;
    const std::string nome = dir.write("d.dst", "<datapacket version=\"2.000\">");
    TSeekInXMLFile s;
    s.SetCaseSensitive(true);
    // The file's bytes become the searched text, and the loaded file resets case sensitivity.
    s.LoadFromFile(nome);
    EXPECT_FALSE(s.CaseSensitive()); // every load starts case-insensitive
    EXPECT_EQ(s.FileName(), nome);
    EXPECT_EQ(s.Length(), 28);
    EXPECT_EQ(s.FindFirst("VERSION", 0, 28), 12);
    EXPECT_EQ(s.GetText(), "<datapacket version=\"2.000\">");
    s.Clear();
    EXPECT_EQ(s.Length(), 0);
    EXPECT_EQ(s.FileName(), "");

    // A missing file's message starts with its path and a carriage return; an empty file cannot be
    // mapped.
    const std::pair<std::string, std::string> errori[] = {
        {"", "No FileName Given..."},
        {dir.file("manca.dst"), dir.file("manca.dst") + "\rDoes NOT Exist..."},
        {dir.write("vuoto.dst", ""), "MapFile Could not be opened."},
    };
    for (const auto& [file, messaggio] : errori) {
        try {
            s.LoadFromFile(file);
            FAIL() << file;
        } catch (const rtl::EFOpenError& e) {
            EXPECT_EQ(e.Message(), messaggio);
        }
    }
}
