// The volume figures of a path, checked against statvfs, findmnt and the
// volume serial helper.
#include "Support/DiskInfo.h"
#include "platform/os/VolumeSerial.h"
#include "tests/helpers/Command.h"
#include "tests/helpers/TempDir.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

using support::TDiskInfo;

namespace {
// The file-system name of the topmost mount that holds the path.
std::string FileSystemDaFindmnt(const std::string& path)
{
    // "-T" finds the mount that holds the path, and "-n" drops the header line. With no newline
    // left, rfind gives npos, npos+1 wraps to 0, and the whole trimmed text is returned.
    std::string uscita = testsupport::RunCommand("findmnt -n -o FSTYPE -T " + testsupport::ShellQuoted(path), false).output;
    while (!uscita.empty() && (uscita.back() == '\n' || uscita.back() == ' '))
        uscita.pop_back();
    return uscita.substr(uscita.rfind('\n') + 1); // the last line
}
} // namespace

TEST(TDiskInfo, FigureDelVolume)
{
    testsupport::TempDir dir;
    TDiskInfo d;
    // Before SetDrive is called, the drive is "/".
    EXPECT_EQ(d.Drive(), "/");
    d.SetDrive(dir.path());
    EXPECT_EQ(d.Drive(), dir.path());

    struct statvfs s {};
    ASSERT_EQ(statvfs(dir.path().c_str(), &s), 0);
    // The serial is the helper's 8-character text, built from the same statvfs result.
    EXPECT_EQ(d.SerialNumber(), os::TestoSerialeVolume(os::SerialeDaStatvfs(s)));
    EXPECT_EQ(d.SerialNumber().size(), 8u);
    // Both fields are widened to 64 bits before they are multiplied, so the product is computed in
    // std::int64_t.
    EXPECT_EQ(d.TotalDiskSpace(), static_cast<std::int64_t>(s.f_blocks) * static_cast<std::int64_t>(s.f_frsize));
    EXPECT_GT(d.TotalDiskSpace(), 0);
    EXPECT_GE(d.TotalDiskSpace(), d.DiskFreeSpace());
    // Free space must equal free clusters times bytes per sector times sectors per cluster.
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
    // A missing path reports the "does not exist" type and an empty serial, but the space figures
    // keep their previous values.
    d.SetDrive(dir.file("manca"));
    EXPECT_EQ(d.DriveType(), "Root Directory does not exist");
    EXPECT_EQ(d.SerialNumber(), "");
    EXPECT_EQ(d.TotalDiskSpace(), totale); // the counts keep their previous values
    d.SetDrive("");
    EXPECT_EQ(d.DriveType(), "Root Directory does not exist");

    // This only runs where findmnt confirms /dev/shm is tmpfs, so the check does not fail on
    // systems without it.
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
