// The volume figures of a path, checked against statvfs, findmnt and the
// volume serial helper.
#include "Support/DiskInfo.h"
#include "platform/os/VolumeSerial.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/statvfs.h>

using support::TDiskInfo;

namespace {
// The file-system name of the topmost mount that holds the path.
std::string FileSystemDaFindmnt(const std::string& path)
{
    const std::string cmd = "findmnt -n -o FSTYPE -T '" + path + "'";
    std::FILE* p = popen(cmd.c_str(), "r");
    std::string ultima;
    char buf[256];
    while (p && std::fgets(buf, sizeof buf, p))
        ultima = buf;
    if (p)
        pclose(p);
    while (!ultima.empty() && (ultima.back() == '\n' || ultima.back() == ' '))
        ultima.pop_back();
    return ultima;
}
} // namespace

TEST(TDiskInfo, FigureDelVolume)
{
    testsupport::TempDir dir;
    TDiskInfo d;
    EXPECT_EQ(d.Drive(), "/");
    d.SetDrive(dir.path());
    EXPECT_EQ(d.Drive(), dir.path());

    struct statvfs s {};
    ASSERT_EQ(statvfs(dir.path().c_str(), &s), 0);
    EXPECT_EQ(d.SerialNumber(), os::TestoSerialeVolume(os::SerialeDaStatvfs(s)));
    EXPECT_EQ(d.SerialNumber().size(), 8u);
    EXPECT_EQ(d.TotalDiskSpace(), static_cast<std::int64_t>(s.f_blocks) * static_cast<std::int64_t>(s.f_frsize));
    EXPECT_GT(d.TotalDiskSpace(), 0);
    EXPECT_GE(d.TotalDiskSpace(), d.DiskFreeSpace());
    EXPECT_EQ(d.DiskFreeSpace(), d.FreeClusters() * d.BytesPerSector() * d.SectorsPerCluster());
    EXPECT_EQ(d.FileSystemType(), FileSystemDaFindmnt(dir.path()));
    EXPECT_NE(d.DriveType(), "Root Directory does not exist");
}

TEST(TDiskInfo, PercorsoMancanteETipiDiUnita)
{
    testsupport::TempDir dir;
    TDiskInfo d;
    d.SetDrive(dir.path());
    const std::int64_t totale = d.TotalDiskSpace();
    d.SetDrive(dir.file("manca"));
    EXPECT_EQ(d.DriveType(), "Root Directory does not exist");
    EXPECT_EQ(d.SerialNumber(), "");
    EXPECT_EQ(d.TotalDiskSpace(), totale); // the counts keep their previous values
    d.SetDrive("");
    EXPECT_EQ(d.DriveType(), "Root Directory does not exist");

    if (FileSystemDaFindmnt("/dev/shm") == "tmpfs") {
        d.SetDrive("/dev/shm");
        EXPECT_EQ(d.DriveType(), "RamDisk");
    }
    if (FileSystemDaFindmnt("/proc") == "proc") {
        d.SetDrive("/proc");
        EXPECT_EQ(d.DriveType(), "Fixed");
        EXPECT_EQ(d.FileSystemType(), "proc");
    }
}
