// The archive reader: archives written by old PKWARE-compatible tools (shrunk,
// reduced, imploded entries) must give every entry with the size and CRC-32
// that Debian's unzip lists; the method variants those archives lack come from
// streams built here; hostile archives end in a failure and write nothing
// outside the extraction folder, and never replace a file with a bad entry.
#include "platform/zip/Shrink.h"
#include "platform/zip/UnZip.h"
#include "platform/zip/Zip.h"
#include "tests/helpers/CartelleDiBuild.h"
#include "tests/platform/zip/ZipTestSupport.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace ziptest;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

struct Listed {
    std::string name;
    std::size_t size = 0;
    std::uint32_t crc = 0;
};

// The entries of an "unzip -v" listing: length, method, size, ratio, date,
// time, CRC-32, name.
std::vector<Listed> ParseListing(const std::string& listing)
{
    std::vector<Listed> entries;
    std::istringstream lines(listing);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string length, method, packed, ratio, date, time, crc, name;
        if (!(fields >> length >> method >> packed >> ratio >> date >> time >> crc >> name))
            continue;
        if (length.find_first_not_of("0123456789") != std::string::npos || crc.size() != 8)
            continue;
        entries.push_back({name, std::stoul(length), static_cast<std::uint32_t>(std::stoul(crc, nullptr, 16))});
    }
    return entries;
}

std::string Fixture(const std::string& name) { return testsupport::CartellaFixture() + "zip/" + name; }

Bytes ReadBytes(const std::string& path) { return ToBytes(TempDir::read(path)); }

void WriteBytes(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void Put32Into(Bytes& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The address space this process uses now, in bytes.
std::size_t VirtualMemory()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmSize:", 0) == 0)
            return std::stoul(line.substr(7)) * 1024;
    return 0;
}

struct Outcome {
    bool ok;
    std::vector<std::string> messages;
};

Outcome Extract(const std::string& archive, const std::string& folder, bool overwrite = true)
{
    zip::TUnZip unzip;
    unzip.SetArchiveName(archive);
    unzip.SetExtractPath(folder);
    unzip.SetOverwrite(overwrite);
    Outcome run {};
    unzip.OnMessage = [&](const std::string& m) { run.messages.push_back(m); };
    run.ok = unzip.Run();
    return run;
}

// Every regular file below a folder, by relative path.
std::vector<std::string> FilesBelow(const std::string& folder)
{
    std::vector<std::string> files;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (!it->is_directory())
            files.push_back(fs::relative(it->path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

// Bits written lowest first, as the old methods read them; Code writes a
// prefix code from its highest bit down.
class BitWriter {
public:
    void Bits(std::uint32_t value, unsigned n)
    {
        for (unsigned i = 0; i < n; ++i)
            Bit((value >> i) & 1);
    }
    void Code(std::uint32_t code, unsigned n)
    {
        for (unsigned i = n; i-- > 0;)
            Bit((code >> i) & 1);
    }
    Bytes Finish()
    {
        if (count_ > 0)
            out_.push_back(current_);
        return out_;
    }

private:
    void Bit(unsigned bit)
    {
        current_ |= static_cast<std::uint8_t>(bit << count_);
        if (++count_ == 8) {
            out_.push_back(current_);
            current_ = 0;
            count_ = 0;
        }
    }
    Bytes out_;
    std::uint8_t current_ = 0;
    unsigned count_ = 0;
};

Bytes Text(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    Bytes b(size);
    for (auto& c : b)
        c = static_cast<std::uint8_t>('a' + random() % 26);
    return b;
}

} // namespace

// The fixtures' listings were recorded with "unzip -v"; when unzip is present the
// recording is checked against it as well.
TEST(TUnZip, OldToolArchivesGiveTheSizesAndCrcsUnzipLists)
{
    for (const char* name : {"Zip.shrink.zip", "Zip.reduce1.zip", "Zip.reduce3.zip", "Zip.implode.zip"}) {
        SCOPED_TRACE(name);
        const std::string listing = TempDir::read(Fixture(std::string(name) + ".list"));
        const std::vector<Listed> expected = ParseListing(listing);
        ASSERT_EQ(expected.size(), 3u);
        if (HaveUnzip()) {
            const std::vector<Listed> live = ParseListing(UnzipOutput("-v " + ShellQuoted(Fixture(name))));
            ASSERT_EQ(live.size(), expected.size());
            for (std::size_t i = 0; i < live.size(); ++i)
                EXPECT_TRUE(live[i].name == expected[i].name && live[i].size == expected[i].size &&
                            live[i].crc == expected[i].crc);
        }
        TempDir dir;
        const Outcome run = Extract(Fixture(name), dir.file("out"));
        EXPECT_TRUE(run.ok);
        EXPECT_TRUE(run.messages.empty());
        for (const Listed& entry : expected) {
            const Bytes data = ReadBytes(dir.file("out/" + entry.name));
            EXPECT_EQ(data.size(), entry.size) << entry.name;
            EXPECT_EQ(Crc(data), entry.crc) << entry.name;
        }
    }
}

// A partial clearing frees the last code, just read; the entry stored next
// names it as prefix, yet the next clearing frees it again, so the codes after
// it are numbered as unzip numbers them (the fixture's CRC is unzip's output's).
// The old tools' fixtures cover the same case on a code below the last.
TEST(TUnZip, ShrunkStreamWhoseClearingFreesThePreviousCode)
{
    TempDir dir;
    const std::string archive = Fixture("shrink-freed-prefix.zip");
    const Outcome run = Extract(archive, dir.file("out"));
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(run.messages.empty());
    if (HaveUnzip()) {
        EXPECT_TRUE(Unzip("-t -qq " + ShellQuoted(archive)));
        EXPECT_TRUE(ReadBytes(dir.file("out/ESTRATTO.TXT")) == ToBytes(UnzipOutput("-p " + ShellQuoted(archive))));
    }
}

// Reduced streams with empty follower sets (so every byte is 8 plain bits),
// one per factor: a back-reference reaching past 256 bytes, one with the extra
// length byte, and the escaped 144. (Debian's unzip does not read this method:
// the fixtures' listings are the outside check for it.)
TEST(TUnZip, ReducedWithEveryFactor)
{
    for (unsigned factor = 1; factor <= 4; ++factor) {
        SCOPED_TRACE(factor);
        const unsigned mask = 0x7Fu >> (factor - 1);
        Bytes plain = Text(300, factor);
        Bytes stream(192, 0);  // 256 follower sets of 6 zero bits
        stream.insert(stream.end(), plain.begin(), plain.end());
        auto copy = [&](std::size_t distance, std::size_t length) {
            const std::size_t d = distance - 1;
            const std::size_t l = length - 3;
            stream.push_back(144);
            if (l < mask) {
                stream.push_back(static_cast<std::uint8_t>(((d >> 8) << (8 - factor)) | l));
            } else {
                stream.push_back(static_cast<std::uint8_t>(((d >> 8) << (8 - factor)) | mask));
                stream.push_back(static_cast<std::uint8_t>(l - mask));
            }
            stream.push_back(static_cast<std::uint8_t>(d & 0xFF));
            for (std::size_t i = 0; i < length; ++i)
                plain.push_back(plain[plain.size() - distance]);
        };
        copy(290, 7);
        copy(4, mask + 3 + 40);  // overlapping copy with the extra length byte
        stream.push_back(144);
        stream.push_back(0);
        plain.push_back(144);

        TempDir dir;
        WriteBytes(dir.file("r.zip"), MakeZip({{"R.TXT", static_cast<std::uint16_t>(factor + 1), 0, stream,
                                                static_cast<std::uint32_t>(plain.size()), Crc(plain)}}));
        ASSERT_TRUE(Extract(dir.file("r.zip"), dir.file("out")).ok);
        EXPECT_EQ(ReadBytes(dir.file("out/R.TXT")), plain);
    }
}

// Imploded streams with uniform trees (every code of one length, so symbol s
// has the code count-1-s): 4K and 8K dictionaries, with and without the
// literal tree, a match with the extra length byte; unzip reads them too.
TEST(TUnZip, ImplodedWithEveryDictionaryAndTreeCount)
{
    for (const std::uint16_t flags : {0, 2, 4, 6}) {
        SCOPED_TRACE(flags);
        const bool big = flags & 2;
        const bool literalTree = flags & 4;
        const unsigned lowBits = big ? 7 : 6;
        const std::size_t minimum = literalTree ? 3 : 2;
        Bytes stream;
        if (literalTree) {  // 256 codes of 8 bits: 16 bytes of "16 codes, length 8"
            stream.push_back(15);
            stream.insert(stream.end(), 16, 0xF7);
        }
        for (int tree = 0; tree < 2; ++tree) {  // lengths, distances: 64 codes of 6 bits
            stream.push_back(3);
            stream.insert(stream.end(), 4, 0xF5);
        }
        BitWriter bits;
        Bytes plain;
        auto literal = [&](std::uint8_t c) {
            bits.Bits(1, 1);
            if (literalTree)
                bits.Code(255 - c, 8);
            else
                bits.Bits(c, 8);
            plain.push_back(c);
        };
        auto match = [&](std::size_t distance, std::size_t length) {
            const std::size_t d = distance - 1;
            const std::size_t l = length - minimum;
            bits.Bits(0, 1);
            bits.Bits(static_cast<std::uint32_t>(d & ((1u << lowBits) - 1)), lowBits);
            bits.Code(static_cast<std::uint32_t>(63 - (d >> lowBits)), 6);
            bits.Code(static_cast<std::uint32_t>(63 - std::min<std::size_t>(l, 63)), 6);
            if (l >= 63)
                bits.Bits(static_cast<std::uint32_t>(l - 63), 8);
            for (std::size_t i = 0; i < length; ++i)
                plain.push_back(plain[plain.size() - distance]);
        };
        for (const std::uint8_t c : Text(600, flags))
            literal(c);
        match(590, 9);
        match(3, minimum + 63 + 20);
        literal(0xFF);
        const Bytes tail = bits.Finish();
        stream.insert(stream.end(), tail.begin(), tail.end());

        TempDir dir;
        WriteBytes(dir.file("i.zip"), MakeZip({{"I.TXT", 6, flags, stream, static_cast<std::uint32_t>(plain.size()),
                                                Crc(plain)}}));
        ASSERT_TRUE(Extract(dir.file("i.zip"), dir.file("out")).ok);
        EXPECT_EQ(ReadBytes(dir.file("out/I.TXT")), plain);
        if (HaveUnzip()) {
            EXPECT_EQ(ToBytes(UnzipOutput("-p " + ShellQuoted(dir.file("i.zip")))), plain);
        }
    }
}

// Each broken archive fails; the good entries beside a bad one are still
// extracted, a file of the bad entry's name keeps its old bytes, and nothing
// appears outside the extraction folder.
TEST(TUnZip, BadArchivesFailAndWriteNothingOutside)
{
    const Bytes good = ToBytes("contenuto buono\r\n");
    const RawEntry goodEntry {"Buono.txt", 0, 0, good, static_cast<std::uint32_t>(good.size()), Crc(good)};
    auto with = [&](RawEntry bad) { return MakeZip({goodEntry, std::move(bad)}); };
    RawEntry badCrc {"Cliente.cft", 0, 0, good, static_cast<std::uint32_t>(good.size()), Crc(good) ^ 1};
    RawEntry deflated {"Cliente.cft", 8, 0, {0x03, 0x00}, 0, 0};
    RawEntry encrypted {"Cliente.cft", 0, 1, good, static_cast<std::uint32_t>(good.size()), Crc(good)};
    // Two shrunk bytes cannot give 100,000: small enough that free space never decides.
    RawEntry absurd {"Cliente.cft", 1, 0, {0x41, 0x00}, 100000u, 0};
    RawEntry brokenShrink {"Cliente.cft", 1, 0, {0xFF, 0xFF, 0xFF, 0xFF}, 40, 0};
    RawEntry shortStored {"Cliente.cft", 0, 0, good, static_cast<std::uint32_t>(good.size() + 5), Crc(good)};

    Bytes outside = with(badCrc);
    outside[outside.size() - 6] = 0xF0;  // directory offset far past the end
    Bytes truncated = with(badCrc);
    truncated.resize(truncated.size() - 30);
    Bytes localOutside = with(badCrc);
    const std::string text = ToString(localOutside);
    const std::size_t second = text.find("PK\x01\x02", text.find("PK\x01\x02") + 1);
    localOutside[second + 45] = 0x7F;  // the second entry's local header offset

    struct Case {
        const char* what;
        Bytes archive;
        bool goodExtracted;
    };
    std::vector<Case> cases = {
        {"wrong CRC", with(badCrc), true},
        {"unknown method", with(deflated), true},
        {"encrypted", with(encrypted), true},
        {"absurd size", with(absurd), true},
        {"broken shrunk data", with(brokenShrink), true},
        {"stored shorter than stated", with(shortStored), true},
        {"directory outside the file", outside, false},
        {"truncated", truncated, false},
        {"local header outside the file", localOutside, false},
        {"empty file", {}, false},
        {"not an archive", ToBytes("Cliente.cft: questo non è uno zip"), false},
    };
    for (const char* name : {"../Cliente.cft", "/tmp/Cliente.cft", "a/../../Cliente.cft", "..\\Cliente.cft",
                             "C:\\Cliente.cft", "C:Cliente.cft", "dentro/\x01.cft"})
        cases.push_back({name, with({name, 0, 0, good, static_cast<std::uint32_t>(good.size()), Crc(good)}), true});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("sopra/target/Cliente.cft", "vecchio");
        WriteBytes(dir.file("sopra/a.zip"), c.archive);
        const Outcome run = Extract(dir.file("sopra/a.zip"), dir.file("sopra/target"));
        EXPECT_FALSE(run.ok);
        EXPECT_FALSE(run.messages.empty());
        EXPECT_EQ(TempDir::read(dir.file("sopra/target/Cliente.cft")), "vecchio");
        std::vector<std::string> expected = {"sopra/a.zip", "sopra/target/Cliente.cft"};
        if (c.goodExtracted)
            expected.push_back("sopra/target/Buono.txt");
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(FilesBelow(dir.path()), expected);
    }
}

// Names as the readers of the old tools and of today store them: code page 437,
// UTF-8 marked by flag bit 11, and a Unicode path field that counts only while
// its CRC matches the stored name (a tool that renames may leave it stale).
TEST(TUnZip, EntryNamesInEveryStoredForm)
{
    auto unicodePath = [](const std::string& stored, const std::string& utf8, std::uint32_t crcChange) {
        Bytes extra;
        Put16(extra, 0x7075);
        Put16(extra, static_cast<std::uint32_t>(5 + utf8.size()));
        extra.push_back(1);
        Put32(extra, Crc(ToBytes(stored)) ^ crcChange);
        extra.insert(extra.end(), utf8.begin(), utf8.end());
        return extra;
    };
    struct Case {
        std::string stored;
        std::uint16_t flags;
        Bytes extra;
        std::string expected;
    };
    Bytes otherField = {0x0A, 0x00, 0x04, 0x00, 1, 2, 3, 4};
    Bytes chained = otherField;
    const Bytes path = unicodePath("PER_.txt", "PERÒ.txt", 0);
    chained.insert(chained.end(), path.begin(), path.end());
    Bytes cut = path;
    cut.resize(cut.size() - 3);
    const Case cases[] = {
        {"Caff\x8A Per\x95.txt", 0, {}, "Caffè Però.txt"},
        {"Caffè.txt", 0x800, {}, "Caffè.txt"},
        {"PER_.txt", 0, path, "PERÒ.txt"},
        {"PER_.txt", 0, chained, "PERÒ.txt"},
        {"PER_.txt", 0, unicodePath("PER_.txt", "PERÒ.txt", 1), "PER_.txt"},
        {"PER_.txt", 0, cut, "PER_.txt"},
        {"x.txt", 0, unicodePath("x.txt", "../fuori.txt", 0), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        TempDir dir;
        const Bytes data = ToBytes("dati");
        WriteBytes(dir.file("a.zip"), MakeZip({{c.stored, 0, c.flags, data, 4, Crc(data), c.extra}}));
        const Outcome run = Extract(dir.file("a.zip"), dir.file("out"));
        EXPECT_EQ(run.ok, !c.expected.empty());
        const std::vector<std::string> expected =
            c.expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.expected};
        EXPECT_EQ(FilesBelow(dir.file("out")), expected);
    }
}

TEST(TUnZip, UnknownMethodGivesItsWarning)
{
    TempDir dir;
    WriteBytes(dir.file("a.zip"), MakeZip({{"Nota.txt", 8, 0, {0x03, 0x00}, 0, 0}}));
    const Outcome run = Extract(dir.file("a.zip"), dir.file("out"));
    EXPECT_FALSE(run.ok);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0], "Unknown compress method (8) use on Nota.txt ! Skip next...");
}

// A folder of the extraction path that is a symbolic link to elsewhere is not
// followed, and an entry cannot write through a link that sits where its file goes.
TEST(TUnZip, SymbolicLinksDoNotLeadOutside)
{
    TempDir dir;
    fs::create_directories(dir.file("fuori"));
    fs::create_directories(dir.file("target"));
    fs::create_directory_symlink(dir.file("fuori"), dir.file("target/link"));
    fs::create_symlink(dir.file("fuori/segreto.txt"), dir.file("target/Cliente.cft"));
    const Bytes data = ToBytes("x");
    WriteBytes(dir.file("a.zip"), MakeZip({{"link/evil.txt", 0, 0, data, 1, Crc(data)},
                                           {"Cliente.cft", 0, 0, data, 1, Crc(data)}}));
    EXPECT_FALSE(Extract(dir.file("a.zip"), dir.file("target")).ok);
    EXPECT_TRUE(FilesBelow(dir.file("fuori")).empty());
    EXPECT_FALSE(fs::is_symlink(dir.file("target/Cliente.cft")));
    EXPECT_EQ(TempDir::read(dir.file("target/Cliente.cft")), "x");
}

TEST(TUnZip, OverwriteOffKeepsExistingFiles)
{
    TempDir dir;
    const Bytes data = ToBytes("nuovo");
    WriteBytes(dir.file("a.zip"), MakeZip({{"Cliente.cft", 0, 0, data, 5, Crc(data)},
                                           {"sub/Articoli.aft", 0, 0, data, 5, Crc(data)}}));
    dir.write("out/Cliente.cft", "vecchio");
    EXPECT_TRUE(Extract(dir.file("a.zip"), dir.file("out"), false).ok);
    EXPECT_EQ(TempDir::read(dir.file("out/Cliente.cft")), "vecchio");
    EXPECT_EQ(TempDir::read(dir.file("out/sub/Articoli.aft")), "nuovo");
    EXPECT_TRUE(Extract(dir.file("a.zip"), dir.file("out"), true).ok);
    EXPECT_EQ(TempDir::read(dir.file("out/Cliente.cft")), "nuovo");
}

// An existing file whose name differs only in case is the entry's file: kept
// with overwrite off, replaced (under its own name) with overwrite on.
TEST(TUnZip, ExistingFileInAnotherCaseIsTheEntrysFile)
{
    TempDir dir;
    const Bytes data = ToBytes("nuovo");
    WriteBytes(dir.file("a.zip"), MakeZip({{"Cliente.cft", 0, 0, data, 5, Crc(data)}}));
    dir.write("out/CLIENTE.CFT", "vecchio");
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        zip::TUnZip unzip;
        unzip.SetArchiveName(dir.file("a.zip"));
        unzip.SetExtractPath(dir.file("out"));
        unzip.SetOverwrite(overwrite);
        EXPECT_TRUE(unzip.Run());
        EXPECT_EQ(FilesBelow(dir.file("out")), std::vector<std::string>{"CLIENTE.CFT"});
        EXPECT_EQ(TempDir::read(dir.file("out/CLIENTE.CFT")), overwrite ? "nuovo" : "vecchio");
        const std::vector<std::string> written = overwrite ? std::vector<std::string>{dir.file("out/CLIENTE.CFT")}
                                                           : std::vector<std::string>{};
        EXPECT_EQ(unzip.Extracted(), written);
    }
}

// A failure of one entry of any kind (here a name too long for the file
// system) fails that entry alone; the entries after it are extracted.
TEST(TUnZip, EntryThatCannotBeWrittenFailsAlone)
{
    const Bytes data = ToBytes("dati");
    for (const bool overwrite : {false, true}) {
        SCOPED_TRACE(overwrite);
        TempDir dir;
        WriteBytes(dir.file("a.zip"), MakeZip({{std::string(300, 'n') + ".txt", 0, 0, data, 4, Crc(data)},
                                               {"Dopo.txt", 0, 0, data, 4, Crc(data)}}));
        const Outcome run = Extract(dir.file("a.zip"), dir.file("out"), overwrite);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(FilesBelow(dir.file("out")), std::vector<std::string>{"Dopo.txt"});
    }
}

// Directory entries that share one body are refused after the first; an
// archive whose declared sizes exceed the free space writes nothing.
TEST(TUnZip, ArchivesCannotWriteMoreThanTheyHold)
{
    TempDir dir;
    const Bytes data = ToBytes("un solo corpo");
    Bytes shared = MakeZip({{"Uno.txt", 0, 0, data, 13, Crc(data)}, {"Due.txt", 0, 0, data, 13, Crc(data)}});
    const std::string text = ToString(shared);
    const std::size_t second = text.find("PK\x01\x02", text.find("PK\x01\x02") + 1);
    Put32Into(shared, second + 42, 0);  // the second entry points at the first one's header
    WriteBytes(dir.file("condiviso.zip"), shared);
    Outcome run = Extract(dir.file("condiviso.zip"), dir.file("out"));
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(FilesBelow(dir.file("out")), std::vector<std::string>{"Uno.txt"});

    std::vector<RawEntry> entries = {{"Buono.txt", 0, 0, data, 13, Crc(data)}};
    for (int i = 0; i < 6000; ++i)
        entries.push_back({"Enorme" + std::to_string(i) + ".bin", 0, 0, ToBytes("x"), 0xFFFFFFFFu, 0});
    std::error_code ec;
    if (fs::space(dir.path(), ec).available / 0xFFFFFFFFu > 5000)
        GTEST_SKIP() << "more free space than the archive declares";
    WriteBytes(dir.file("enorme.zip"), MakeZip(entries));
    run = Extract(dir.file("enorme.zip"), dir.file("vuota"));
    EXPECT_FALSE(run.ok);
    ASSERT_EQ(run.messages.size(), 1u);
    EXPECT_EQ(run.messages[0].rfind("Spazio insufficiente", 0), 0u) << run.messages[0];
    EXPECT_TRUE(FilesBelow(dir.file("vuota")).empty());
}

// A 48 MB entry shrunk to a few KB is decoded and written with a few MB of
// memory: the extraction runs in a child process whose address space is capped.
TEST(TUnZip, LargeEntryIsExtractedInBoundedMemory)
{
    TempDir dir;
    const Bytes plain(48u << 20, 'a');
    const std::vector<std::uint8_t> packed = zip::Shrink(plain);
    WriteBytes(dir.file("grande.zip"),
               MakeZip({{"Grande.bin", 1, 0, packed, static_cast<std::uint32_t>(plain.size()), Crc(plain)}}));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        rlimit limit {};
        ::getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = VirtualMemory() + (24u << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        zip::TUnZip unzip;
        unzip.SetArchiveName(dir.file("grande.zip"));
        unzip.SetExtractPath(dir.file("out"));
        ::_exit(unzip.Run() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(fs::file_size(dir.file("out/Grande.bin")), plain.size());
    EXPECT_EQ(Crc(ReadBytes(dir.file("out/Grande.bin"))), Crc(plain));
}

TEST(TUnZip, MissingArchiveFails)
{
    TempDir dir;
    EXPECT_FALSE(Extract(dir.file("manca.zip"), dir.file("out")).ok);
    EXPECT_FALSE(Extract("", dir.file("out")).ok);
}

// Mutated fixtures and one of our own archives: whatever the damage, the run
// ends, writes only inside its folder, and every file it writes is an entry
// whose CRC checked (so equal to one of the original entries' bytes).
TEST(TUnZip, MutatedArchivesNeverEscapeOrCrash)
{
    TempDir dir;
    zip::TZip writer;
    writer.FileList() = {dir.write("src/Articoli.aft", ToString(Text(20000, 5))),
                         dir.write("src/Cliente.cft", std::string(3000, 'c'))};
    writer.SetArchiveName(dir.file("nostro.zip"));
    writer.SetOverwrite(true);
    ASSERT_TRUE(writer.Run());

    std::mt19937 random(20261212);
    const std::vector<std::string> sources = {Fixture("Zip.shrink.zip"), Fixture("Zip.reduce1.zip"),
                                              Fixture("Zip.reduce3.zip"), Fixture("Zip.implode.zip"),
                                              dir.file("nostro.zip")};
    for (const std::string& source : sources) {
        const Bytes original = ReadBytes(source);
        TempDir clean;
        ASSERT_TRUE(Extract(source, clean.file("out")).ok);
        std::vector<std::uint32_t> goodCrcs;
        for (const std::string& f : FilesBelow(clean.file("out")))
            goodCrcs.push_back(Crc(ReadBytes(clean.file("out/" + f))));

        for (int iteration = 0; iteration < 150; ++iteration) {
            Bytes mutated = original;
            const int kind = iteration % 4;
            if (kind == 0) {  // a few random bytes anywhere
                for (int k = 0; k < 4; ++k)
                    mutated[random() % mutated.size()] = static_cast<std::uint8_t>(random());
            } else if (kind == 1) {  // a header field set to an extreme value in the directory
                const std::size_t at = mutated.size() - 1 - random() % std::min<std::size_t>(mutated.size(), 300);
                for (std::size_t k = at; k < std::min(at + 4, mutated.size()); ++k)
                    mutated[k] = random() % 2 ? 0xFF : 0x00;
            } else if (kind == 2) {  // cut short
                mutated.resize(random() % mutated.size());
            } else {  // a burst of damage inside the data
                const std::size_t at = random() % mutated.size();
                for (std::size_t k = at; k < std::min(at + 64, mutated.size()); ++k)
                    mutated[k] ^= static_cast<std::uint8_t>(random());
            }
            TempDir work;
            WriteBytes(work.file("a.zip"), mutated);
            Extract(work.file("a.zip"), work.file("dentro/out"));
            for (const std::string& f : FilesBelow(work.path())) {
                if (f == "a.zip")
                    continue;
                ASSERT_EQ(f.rfind("dentro/out/", 0), 0u) << f;
                const std::uint32_t crc = Crc(ReadBytes(work.file(f)));
                EXPECT_NE(std::find(goodCrcs.begin(), goodCrcs.end(), crc), goodCrcs.end()) << f;
            }
        }
    }
}

namespace {

struct InMemory {
    bool ok;
    std::vector<std::string> contents, messages;
};

InMemory ReadIntoMemory(const std::string& archive, const std::vector<std::string>& names)
{
    zip::TUnZip unzip;
    unzip.SetArchiveName(archive);
    InMemory read {};
    unzip.OnMessage = [&](const std::string& m) { read.messages.push_back(m); };
    read.ok = unzip.ExtractToMemory(names, read.contents);
    return read;
}

} // namespace

// Reading into memory gives each entry as extraction writes it (and as unzip
// gives it): the old tools' archives, the stream whose clearing frees the
// code just read, and entries longer than the decoders' 32 KB pieces.
TEST(TUnZip, ReadingIntoMemoryGivesWhatExtractionWrites)
{
    TempDir dir;
    zip::TZip writer;
    writer.FileList() = {dir.write("src/Lungo.txt", ToString(Text(100000, 9))),
                         dir.write("src/Vuoto.txt", "")};
    writer.SetArchiveName(dir.file("nostro.zip"));
    writer.SetOverwrite(true);
    ASSERT_TRUE(writer.Run());
    for (const std::string& archive :
         {Fixture("Zip.shrink.zip"), Fixture("Zip.reduce1.zip"), Fixture("Zip.reduce3.zip"),
          Fixture("Zip.implode.zip"), Fixture("shrink-freed-prefix.zip"), dir.file("nostro.zip")}) {
        SCOPED_TRACE(archive);
        TempDir out;
        ASSERT_TRUE(Extract(archive, out.path()).ok);
        std::vector<std::string> names = FilesBelow(out.path());
        std::reverse(names.begin(), names.end());  // any order asked for is the order given
        const InMemory read = ReadIntoMemory(archive, names);
        ASSERT_TRUE(read.ok);
        EXPECT_TRUE(read.messages.empty());
        ASSERT_EQ(read.contents.size(), names.size());
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(read.contents[i], TempDir::read(out.file(names[i]))) << names[i];
            if (HaveUnzip() && archive.find("reduce") == std::string::npos) {
                EXPECT_EQ(read.contents[i], UnzipOutput("-p " + ShellQuoted(archive) + " " + ShellQuoted(names[i])))
                    << names[i];
            }
        }
    }
}

// Reading an archive leaves its access time alone, even where the file
// system would set it (an access time older than the last change).
TEST(TUnZip, ReadingLeavesTheAccessTime)
{
    TempDir dir;
    zip::TZip writer;
    writer.FileList() = {dir.write("src/a.txt", "abc")};
    writer.SetArchiveName(dir.file("a.zip"));
    writer.SetOverwrite(true);
    ASSERT_TRUE(writer.Run());
    const timespec times[2] = {{1000000000, 0}, {UTIME_OMIT, UTIME_OMIT}};
    ASSERT_EQ(::utimensat(AT_FDCWD, dir.file("a.zip").c_str(), times, 0), 0);
    ASSERT_TRUE(ReadIntoMemory(dir.file("a.zip"), {"a.txt"}).ok);
    ASSERT_TRUE(Extract(dir.file("a.zip"), dir.path() + "out/").ok);
    struct stat info {};
    ASSERT_EQ(::stat(dir.file("a.zip").c_str(), &info), 0);
    EXPECT_EQ(info.st_atim.tv_sec, 1000000000);
}

// An entry whose header lies about its size, damaged data, a cut archive, a
// name missing or there twice: the read fails with the reason and gives no
// contents, never a part of an entry.
TEST(TUnZip, ReadingIntoMemoryRefusesBadEntries)
{
    const Bytes plain = Text(5000, 3);
    const Bytes packed = zip::Shrink(plain);
    const auto size = static_cast<std::uint32_t>(plain.size());
    const RawEntry good {"Cliente.cft", 1, 0, packed, size, Crc(plain)};
    const Bytes other = ToBytes("righe");
    const RawEntry lines {"Articoli.aft", 0, 0, other, static_cast<std::uint32_t>(other.size()), Crc(other)};
    auto with = [&](RawEntry e) { return MakeZip({lines, std::move(e)}); };
    RawEntry longer = good, shorter = good, shorterSameCrc = good, broken = good, storedLonger = lines;
    longer.size = size + 100;
    shorter.size = size - 100;
    shorterSameCrc.size = size - 100;
    shorterSameCrc.crc = Crc(Bytes(plain.begin(), plain.end() - 100));
    broken.packed[packed.size() / 2] ^= 0x5A;
    storedLonger.name = "Cliente.cft";
    storedLonger.size += 3;
    Bytes cut = MakeZip({lines, good});
    cut.resize(cut.size() / 2);
    RawEntry twice = good;
    twice.name = "CLIENTE.CFT";

    // Where the data is damaged unzip refuses the archive as well; it is no
    // judge of a stated size, which it does not hold a shrunk entry to.
    struct Case {
        const char* what;
        Bytes archive;
        bool ok, unzipJudges;
    };
    const Case cases[] = {
        {"good", with(good), true, true},
        {"stated size longer than the data gives", with(longer), false, false},
        {"stated size shorter, whole entry's CRC", with(shorter), false, false},
        {"stated size shorter, CRC of the bytes up to it", with(shorterSameCrc), true, false},
        {"damaged shrunk data", with(broken), false, true},
        {"stored entry longer than stated", with(storedLonger), false, true},
        {"archive cut in half", cut, false, true},
        {"entry missing", MakeZip({lines}), false, false},
        {"entry twice in another case", MakeZip({lines, good, twice}), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteBytes(dir.file("a.pnt"), c.archive);
        const InMemory read = ReadIntoMemory(dir.file("a.pnt"), {"Articoli.aft", "Cliente.cft"});
        EXPECT_EQ(read.ok, c.ok);
        if (!c.ok) {
            EXPECT_TRUE(read.contents.empty());
            EXPECT_FALSE(read.messages.empty());
        } else {
            ASSERT_EQ(read.contents.size(), 2u);
            EXPECT_EQ(read.contents[0], "righe");
            EXPECT_EQ(ToBytes(read.contents[1]), Bytes(plain.begin(), plain.begin() + read.contents[1].size()));
        }
        if (HaveUnzip() && c.unzipJudges) {
            EXPECT_EQ(Unzip("-t -qq " + ShellQuoted(dir.file("a.pnt"))), c.ok);
        }
    }
}

// A clearing frees the code just read (259, "abc"); the next entry (258) names
// it as prefix and the one after takes 259 again ("de"), so 258 now spells
// "ded", shorter than when it was made, and no longer where it was written
// (bytes follow, so that the output has room for either way of copying it).
TEST(TUnZip, ShrunkCodeWhosePrefixWasTakenAgain)
{
    BitWriter bits;
    for (const unsigned code : {97u, 98u, 257u, 99u, 259u, 256u, 2u, 100u, 101u, 258u})
        bits.Bits(code, 9);
    for (int i = 0; i < 20; ++i)
        bits.Bits(102u, 9);
    const Bytes plain = ToBytes("ababcabcdeded" + std::string(20, 'f'));
    TempDir dir;
    WriteBytes(dir.file("a.zip"), MakeZip({{"T.TXT", 1, 0, bits.Finish(), static_cast<std::uint32_t>(plain.size()),
                                            Crc(plain)}}));
    const InMemory read = ReadIntoMemory(dir.file("a.zip"), {"T.TXT"});
    ASSERT_TRUE(read.ok);
    EXPECT_EQ(read.contents, std::vector<std::string>{ToString(plain)});
    ASSERT_TRUE(Extract(dir.file("a.zip"), dir.file("out")).ok);
    EXPECT_EQ(ReadBytes(dir.file("out/T.TXT")), plain);
    if (HaveUnzip()) {
        EXPECT_EQ(ToBytes(UnzipOutput("-p " + ShellQuoted(dir.file("a.zip")))), plain);
    }
}
