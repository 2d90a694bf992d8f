// The archive writer: every archive must pass Debian's unzip and give back the
// same bytes, through unzip and through our own reader; shrunk or stored as
// the sizes decide, version needed 1.0 and flags 0 in every local header.
#include "platform/zip/Shrink.h"
#include "platform/zip/UnZip.h"
#include "platform/zip/Zip.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/platform/zip/ZipTestSupport.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>
#include <sys/stat.h>

using namespace ziptest;
using testsupport::TempDir;

namespace {

// Text of pseudo-random words from a large vocabulary, so that the string
// table fills up many times over and partial clearing is exercised.
std::string WordText(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::string> words;
    for (int i = 0; i < 3000; ++i) {
        std::string w;
        const int length = 2 + random() % 9;
        for (int k = 0; k < length; ++k)
            w += static_cast<char>('a' + random() % 26);
        words.push_back(w);
    }
    std::string text;
    while (text.size() < size) {
        text += words[random() % words.size()];
        text += (random() % 12 == 0) ? "\r\n" : " ";
    }
    text.resize(size);
    return text;
}

std::string RandomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::string s(size, '\0');
    for (char& c : s)
        c = static_cast<char>(random());
    return s;
}

struct Sample {
    std::string name;
    std::string bytes;
    int method;  // expected method
};

std::vector<Sample> Samples()
{
    std::string mixed = WordText(300000, 1) + RandomBytes(40000, 2) + std::string(70000, 'z') + WordText(200000, 3);
    return {
        {"Vuoto.txt", "", 0},
        {"Uno.txt", "x", 0},
        {"Ripetuto.txt", std::string(100000, 'a'), 1},  // every string is its predecessor plus one byte
        {"Articoli.aft", WordText(20000, 7), 1},
        {"Casuale.bin", RandomBytes(50000, 9), 0},
        {"Misto.dat", mixed, 1},
        // Names beyond ASCII: one that code page 437 holds, one it does not (Ò, €).
        {"Caffè Però.txt", "prezzo: 1.234,56 EUR\r\n", 0},
        {"FATTURA PERÒ 100€.txt", "€", 0},
    };
}

std::uint16_t Le16(const std::string& b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}

} // namespace

TEST(TZip, ArchivePassesUnzipAndGivesBackTheSameBytes)
{
    TempDir dir;
    const auto samples = Samples();
    zip::TZip zip;
    // The first half from files, the rest given whole: packed in that order.
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const Sample& s = samples[i];
        if (i < samples.size() / 2)
            zip.FileList().push_back(dir.write("sorgenti/" + s.name, s.bytes));
        else
            zip.Entries().push_back({s.name, s.bytes});
    }
    zip.SetArchiveName(dir.file("Prova.pnt"));
    zip.SetOverwrite(true);
    std::vector<std::string> messages;
    zip.OnMessage = [&](const std::string& m) { messages.push_back(m); };
    ASSERT_TRUE(zip.Run());
    EXPECT_TRUE(messages.empty());

    // Local headers, in list order: version needed 10, flags 0, the method the
    // sizes call for.
    const std::string archive = TempDir::read(dir.file("Prova.pnt"));
    std::size_t at = 0;
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.name);
        ASSERT_EQ(archive.compare(at, 4, "PK\x03\x04"), 0);
        EXPECT_EQ(Le16(archive, at + 4), 10);
        EXPECT_EQ(Le16(archive, at + 6), 0);
        EXPECT_EQ(Le16(archive, at + 8), s.method);
        const std::uint32_t packed = Le16(archive, at + 18) | (std::uint32_t(Le16(archive, at + 20)) << 16);
        if (s.method == 1) {
            EXPECT_LT(packed, s.bytes.size());
        }
        at += 30 + Le16(archive, at + 26) + Le16(archive, at + 28) + packed;
    }

    zip::TUnZip unzip;
    unzip.SetArchiveName(dir.file("Prova.pnt"));
    unzip.SetExtractPath(dir.file("nostro"));
    unzip.SetOverwrite(true);
    ASSERT_TRUE(unzip.Run());
    for (const Sample& s : samples)
        EXPECT_EQ(TempDir::read(dir.file("nostro/" + s.name)), s.bytes) << s.name;

    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed";
    EXPECT_TRUE(Unzip("-t -qq " + ShellQuoted(dir.file("Prova.pnt"))));
    // unzip lists the names as given, in list order.
    std::string names;
    for (const Sample& s : samples)
        names += s.name + "\n";
    EXPECT_EQ(UnzipOutput("-Z1 " + ShellQuoted(dir.file("Prova.pnt"))), names);
    ASSERT_TRUE(Unzip("-qq -o " + ShellQuoted(dir.file("Prova.pnt")) + " -d " + ShellQuoted(dir.file("unzip"))));
    for (const Sample& s : samples)
        EXPECT_EQ(TempDir::read(dir.file("unzip/" + s.name)), s.bytes) << s.name;
}

// Shrunk data of every kind, across the code-width steps and many partial
// clearings: Debian's unzip must pass each entry and give back its bytes. The
// fixture holds a string that the clearing after its code would free.
TEST(TZip, ShrunkCorpusPassesUnzip)
{
    if (!HaveUnzip())
        GTEST_SKIP() << "unzip is not installed";
    TempDir dir;
    std::mt19937 random(14);
    auto runs = [&](std::size_t size) {
        std::string s;
        while (s.size() < size)
            s.append(1 + random() % 300, static_cast<char>(random()));
        s.resize(size);
        return s;
    };
    auto rows = [&](std::size_t size) {
        std::string s;
        for (int i = 0; s.size() < size; ++i)
            s += std::to_string(100000 + i) + ";" + (i % 3 ? "Rossi" : "Bianchi") + ";" +
                 std::to_string(random() % 100000) + ",00\r\n";
        s.resize(size);
        return s;
    };
    auto pairs = [&](std::size_t size) {
        std::string s(size, 'a');
        for (char& c : s)
            c = random() % 2 ? static_cast<char>('a' + random() % 2) : static_cast<char>(random());
        return s;
    };
    std::vector<std::pair<std::string, std::string>> corpus = {
        {"Parziale.bin", TempDir::read(testsupport::CartellaFixture() + "zip/shrink-partial-clear.bin")}};
    const std::size_t sizes[] = {700, 3000, 9000, 40000, 132166, 197647, 260000};
    for (std::size_t k = 0; k < std::size(sizes); ++k) {
        const std::size_t n = sizes[k];
        corpus.push_back({"Testo" + std::to_string(k) + ".txt", WordText(n, 100 + k)});
        corpus.push_back({"Righe" + std::to_string(k) + ".csv", rows(n)});
        corpus.push_back({"Casuale" + std::to_string(k) + ".bin", RandomBytes(n, 200 + k)});
        corpus.push_back({"Ripetizioni" + std::to_string(k) + ".bin", runs(n)});
        corpus.push_back({"Coppie" + std::to_string(k) + ".bin", pairs(n)});
    }
    zip::TZip zip;
    for (const auto& [name, bytes] : corpus)
        zip.FileList().push_back(dir.write("src/" + name, bytes));
    zip.SetArchiveName(dir.file("Corpus.zip"));
    ASSERT_TRUE(zip.Run());
    EXPECT_TRUE(Unzip("-t -qq " + ShellQuoted(dir.file("Corpus.zip"))));
    ASSERT_TRUE(Unzip("-qq " + ShellQuoted(dir.file("Corpus.zip")) + " -d " + ShellQuoted(dir.file("unzip"))));
    for (const auto& [name, bytes] : corpus)
        EXPECT_TRUE(TempDir::read(dir.file("unzip/" + name)) == bytes) << name;
}

// The string table serves one file after another: what a file leaves in it,
// full and cleared in part, must not change how the next file is shrunk.
TEST(TZip, EachFileIsShrunkAsByAFreshTable)
{
    const auto bytes = [](const std::string& s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
    const std::vector<std::uint8_t> large = bytes(WordText(200000, 7));
    const std::vector<std::uint8_t> small = bytes(WordText(3000, 8));
    std::vector<std::uint8_t> fresh;
    std::thread([&] { fresh = zip::Shrink(small); }).join();
    zip::Shrink(large);
    EXPECT_EQ(zip::Shrink(small), fresh);
    EXPECT_EQ(zip::Shrink(small), fresh);
}

TEST(TZip, FailureLeavesTheExistingArchiveAsItWas)
{
    TempDir dir;
    const std::string archive = dir.write("Doc.pnt", "vecchio archivio");
    const std::string source = dir.write("Cliente.cft", "dati");

    struct Case {
        const char* what;
        std::vector<std::string> files;
        bool overwrite;
    };
    const Case cases[] = {
        {"missing source", {source, dir.file("Manca.aft")}, true},
        {"overwrite off", {source}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zip::TZip zip;
        zip.SetArchiveName(archive);
        zip.FileList() = c.files;
        zip.SetOverwrite(c.overwrite);
        std::vector<std::string> messages;
        zip.OnMessage = [&](const std::string& m) { messages.push_back(m); };
        EXPECT_FALSE(zip.Run());
        EXPECT_FALSE(messages.empty());
        EXPECT_EQ(TempDir::read(archive), "vecchio archivio");
    }
}

TEST(TZip, OverwriteReplacesAnExistingArchive)
{
    TempDir dir;
    const std::string archive = dir.write("Doc.pnt", "vecchio archivio");
    zip::TZip zip;
    zip.SetArchiveName(archive);
    zip.FileList() = {dir.write("src/Cliente.cft", "nuova testata")};
    zip.SetOverwrite(true);
    ASSERT_TRUE(zip.Run());
    zip::TUnZip unzip;
    unzip.SetArchiveName(archive);
    unzip.SetExtractPath(dir.file("out"));
    ASSERT_TRUE(unzip.Run());
    EXPECT_EQ(TempDir::read(dir.file("out/Cliente.cft")), "nuova testata");
}

TEST(TZip, UnwritableFolderFails)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes everywhere";
    TempDir dir;
    const std::string source = dir.write("Cliente.cft", "dati");
    ::mkdir(dir.file("chiusa").c_str(), 0500);
    zip::TZip zip;
    zip.SetArchiveName(dir.file("chiusa/Doc.pnt"));
    zip.FileList() = {source};
    zip.SetOverwrite(true);
    EXPECT_FALSE(zip.Run());
}
