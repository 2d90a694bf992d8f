// The log of the day: its name, the line format, lists with one stamp, errors,
// and whole lines when several threads write at once.
#include "Support/Log.h"

#include "platform/rtl/DateTime.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/StringList.h"
#include "tests/helpers/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace support;

namespace {

// Splits text at CR LF. Text after the last CR LF fails the test, so every line must be complete.
// For example, "a\r\nb\r\n" gives {"a","b"}, while "a\r\nb" gives {"a"} and a failure.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

} // namespace

TEST(Log, DailyFileAndLineFormat)
{
    testsupport::TempDir dir;
    // The constructor creates the whole folder path, including the intermediate "Debug".
    TLog log(dir.file("Debug/sub"));
    EXPECT_TRUE(fs::is_directory(dir.file("Debug/sub")));
    EXPECT_FALSE(fs::exists(log.NomeFile())); // made by the first entry only

    int y, m, d;
    // The name takes today's year, month and day unpadded. For example, 7 March 2026 gives
    // Log_2026_3_7.log.
    rtl::DecodeDate(rtl::Date(), y, m, d);
    EXPECT_EQ(log.NomeFile(), dir.file("Debug/sub/Log_") + std::to_string(y) + "_" + std::to_string(m) + "_" +
                                  std::to_string(d) + ".log");

    log.Scrivi("primo");
    rtl::TStringList three;
    three.Add("uno");
    three.Add("");
    three.Add("tre è");
    log.ScriviLista(three);
    // A second TLog on the same folder appends to the same daily file instead of replacing it.
    TLog(dir.file("Debug/sub")).Scrivi(std::string(80, '-'));

    const auto lines = Lines(testsupport::TempDir::read(log.NomeFile()));
    // One line from Scrivi, three from the list (the empty string still makes a line) and one from
    // the second log: five lines.
    ASSERT_EQ(lines.size(), 5u);
    // Each line is a stamp of date and time, then ": ", then the text. Group 1 captures the stamp
    // and group 2 the text.
    const std::regex format(R"((\d\d/\d\d/\d{4} \d\d:\d\d:\d\d): (.*))");
    std::smatch match[5];
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(std::regex_match(lines[i], match[i], format)) << lines[i];
    EXPECT_EQ(match[0][2], "primo");
    EXPECT_EQ(match[1][2], "uno");
    EXPECT_EQ(match[2][2], "");
    EXPECT_EQ(match[3][2], "tre è");
    EXPECT_EQ(match[4][2], std::string(80, '-'));
    // All three lines of one ScriviLista call carry the same stamp.
    EXPECT_EQ(match[1][1], match[2][1]);
    EXPECT_EQ(match[2][1], match[3][1]);
}

TEST(Log, AFileThatCannotBeOpenedIsAnError)
{
    testsupport::TempDir dir;
    TLog log(dir.path());
    // With a folder standing where the file should be, opening fails. Scrivi must throw
    // EFOpenError rather than drop the line.
    fs::create_directory(log.NomeFile()); // the name is taken by a folder
    EXPECT_THROW(log.Scrivi("x"), rtl::EFOpenError);
}

TEST(Log, SeveralThreadsWriteWholeLines)
{
    testsupport::TempDir dir;
    // Eight writers each make 200 lines of more than 300 characters, each through its own TLog on
    // the same folder. Long lines make any mixing inside a line show up.
    constexpr int threads = 8, perThread = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&, t] {
            TLog log(dir.path());
            for (int i = 0; i < perThread; ++i)
                log.Scrivi("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + std::string(300, 'a' + t));
        });
    for (auto& w : writers)
        w.join();

    const auto lines = Lines(testsupport::TempDir::read(TLog(dir.path()).NomeFile()));
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
    // The backreference "\3{299}" requires 300 copies of one letter from a to h, so a line cut or
    // mixed with another thread's line does not match.
    const std::regex format(R"(\d\d/\d\d/\d{4} \d\d:\d\d:\d\d: thread (\d) line (\d+) ([a-h])\3{299})");
    std::vector<int> next(threads, 0);
    for (const std::string& line : lines) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, format)) << line.substr(0, 60);
        const int t = std::stoi(m[1]);
        EXPECT_EQ(m[3], std::string(1, static_cast<char>('a' + t)));
        // `next[t]` expects thread t's lines as 0, 1, 2 and so on, so a lost, repeated or
        // reordered line fails.
        EXPECT_EQ(std::stoi(m[2]), next[t]++); // each thread's lines in its own order
    }
}
