// Sizes, name, serial number and file-system name of one volume. This system has
// no drive letters: the "drive" is any path on the volume (its mount point, a
// folder or a file), and the figures are those of the volume that holds it.
#pragma once

#include <cstdint>
#include <string>

namespace support {

class TDiskInfo {
public:
    // The volume of the root folder "/".
    TDiskInfo();

    const std::string& Drive() const { return drive_; }
    // Queries the volume of the path. When the path cannot be queried the counts
    // and sizes keep their previous values and the texts become empty.
    void SetDrive(const std::string& percorso);

    std::int64_t SectorsPerCluster() const { return settoriPerCluster_; }
    std::int64_t BytesPerSector() const { return bytePerSettore_; }
    std::int64_t FreeClusters() const { return clusterLiberi_; }
    std::int64_t Clusters() const { return cluster_; }
    // Bytes free for this user and bytes in all, in 64-bit arithmetic.
    std::int64_t DiskFreeSpace() const { return clusterLiberi_ * bytePerSettore_ * settoriPerCluster_; }
    std::int64_t TotalDiskSpace() const { return cluster_ * bytePerSettore_ * settoriPerCluster_; }

    // Asked of the system at every read: "No Type Information", "Root Directory
    // does not exist", "Removable", "Fixed", "Remote", "CDROM" or "RamDisk".
    std::string DriveType() const;
    const std::string& VolumeName() const { return nomeVolume_; }
    // 8 upper-case hexadecimal digits; empty when the volume could not be queried.
    const std::string& SerialNumber() const { return seriale_; }
    const std::string& FileSystemType() const { return fileSystem_; }

private:
    std::string drive_;
    std::int64_t settoriPerCluster_ = 0;
    std::int64_t bytePerSettore_ = 0;
    std::int64_t clusterLiberi_ = 0;
    std::int64_t cluster_ = 0;
    std::string nomeVolume_;
    std::string seriale_;
    std::string fileSystem_;
};

} // namespace support
