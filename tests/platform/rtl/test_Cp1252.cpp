// Windows-1252 <-> UTF-8: every byte decodes, the round trip is exact, and a
// character outside the code page is reported with its name, never replaced.
#include "platform/rtl/Cp1252.h"
#include "platform/rtl/Exceptions.h"

#include <gtest/gtest.h>

using namespace rtl;

TEST(Cp1252, DecodesTheHighHalfAsTheCodePageDoes)
{
    struct Case { unsigned char byte; const char* utf8; };
    const Case cases[] = {
        {0x80, "\xE2\x82\xAC"}, // euro sign
        {0x81, "\xC2\x81"},     // the unassigned bytes become C1 controls
        {0x8D, "\xC2\x8D"},
        {0x8F, "\xC2\x8F"},
        {0x90, "\xC2\x90"},
        {0x9D, "\xC2\x9D"},
        {0x92, "\xE2\x80\x99"}, // right single quote
        {0x9F, "\xC5\xB8"},     // Y with diaeresis
        {0xE0, "\xC3\xA0"},     // a grave
        {0xA0, "\xC2\xA0"},
        {'A', "A"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << int(c.byte);
    }
}

TEST(Cp1252, EveryByteRoundTrips)
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, AsciiIsFoundAtEveryLengthAndPosition)
{
    // Lengths that use each step of the check (words of eight, four, two, one).
    for (std::size_t length = 0; length <= 23; ++length) {
        const std::string plain(length, 'a');
        EXPECT_TRUE(IsAscii(plain)) << length;
        for (std::size_t at = 0; at < length; ++at) {
            std::string high = plain;
            high[at] = '\xE8';
            EXPECT_FALSE(IsAscii(high)) << length << " " << at;
        }
    }
}

TEST(Cp1252, ReportsTheCharacterItCannotHold)
{
    const std::string text = "Citt\xC3\xA0 \xE2\x98\x83 ok"; // "Città ☃ ok"
    const Cp1252Result r = TryUtf8ToCp1252(text);
    EXPECT_FALSE(r.Ok);
    EXPECT_EQ(r.BadChar, U'\u2603');
    EXPECT_EQ(r.BadOffset, 7u);
    EXPECT_TRUE(r.Text.empty());
    try {
        Utf8ToCp1252(text);
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_NE(std::string(e.what()).find("\xE2\x98\x83"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("U+2603"), std::string::npos) << e.what();
    }
}

TEST(Cp1252, ReportsMalformedUtf8)
{
    for (const std::string bad : {"a\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xFF"}) {
        const Cp1252Result r = TryUtf8ToCp1252(bad);
        EXPECT_FALSE(r.Ok) << bad;
        EXPECT_TRUE(r.Malformed) << bad;
        EXPECT_FALSE(IsValidUtf8(bad)) << bad;
    }
    // A genuine U+FFFD is a character the code page lacks, not a malformed sequence.
    EXPECT_FALSE(TryUtf8ToCp1252("\xEF\xBF\xBD").Malformed);
}

TEST(Cp1252, FileTextIsUtf8WhenValidElseWindows1252)
{
    EXPECT_EQ(TextFromFileBytes("\xEF\xBB\xBFperch\xC3\xA9"), "perch\xC3\xA9");
    EXPECT_EQ(TextFromFileBytes("perch\xE9 \x80"), "perch\xC3\xA9 \xE2\x82\xAC");
    EXPECT_EQ(TextFromOwnedFileBytes("\xEF\xBB\xBFperch\xC3\xA9"), "perch\xC3\xA9");
    EXPECT_EQ(TextFromOwnedFileBytes("\xEF\xBB\xBFperch\xE9"), "perch\xC3\xA9");
    // A bad byte is found wherever it stands among long runs of plain ASCII.
    const std::string ascii(19, 'a');
    for (std::size_t p = 0; p <= ascii.size(); ++p) {
        std::string t = ascii;
        t.insert(p, "\xC3");
        EXPECT_FALSE(IsValidUtf8(t)) << p;
        t.insert(p + 1, "\xA9");
        EXPECT_TRUE(IsValidUtf8(t)) << p;
    }
}
