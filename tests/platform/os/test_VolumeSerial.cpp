// The volume serial against what coreutils' "stat -f" reports as the file
// system id of the same path.
#include "platform/os/VolumeSerial.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {
// "stat -f -c %i" prints the two words of the file system id as one hexadecimal
// number, the first word high; statvfs's f_fsid carries the first word low.
std::string IdDaStat(const std::string& path)
{
    const std::string out = testsupport::RunCommand("stat -f -c %i " + testsupport::ShellQuoted(path), false).output;
    const unsigned long long id = std::stoull(out, nullptr, 16);
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", static_cast<unsigned>(id >> 32));
    return hex;
}
} // namespace

TEST(VolumeSerial, ComeStatF)
{
    testsupport::TempDir dir;
    const std::string file = dir.write("a.txt", "x");
    for (const std::string& path : {dir.path(), file, std::string("/")}) {
        const auto seriale = os::SerialeVolume(path);
        ASSERT_TRUE(seriale.has_value()) << path;
        EXPECT_EQ(os::TestoSerialeVolume(*seriale), IdDaStat(path)) << path;
    }
    // a file and its folder lie on one volume
    EXPECT_EQ(os::SerialeVolume(file), os::SerialeVolume(dir.path()));
}

TEST(VolumeSerial, TestoEPercorsiMancanti)
{
    EXPECT_EQ(os::TestoSerialeVolume(0), "00000000");
    EXPECT_EQ(os::TestoSerialeVolume(0xABCDEF01u), "ABCDEF01");
    EXPECT_EQ(os::TestoSerialeVolume(0x1Au), "0000001A");
    testsupport::TempDir dir;
    EXPECT_FALSE(os::SerialeVolume(dir.file("manca/ancora")).has_value());
    EXPECT_FALSE(os::SerialeVolume("").has_value());
}
