// The container reader: finds the end record of an archive held in memory,
// walks its central directory and checks that every entry's local header and
// data lie inside the file (layout in ZipFormat.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zip {

struct ZipEntry {
    std::string name;  // UTF-8, as stored (not yet checked as a path)
    std::uint16_t flags = 0;
    std::uint16_t method = 0;
    std::uint32_t crc = 0;
    std::uint32_t compressedSize = 0;
    std::uint32_t size = 0;
    std::size_t localOffset = 0;
    std::size_t dataOffset = 0;
    bool overlapping = false;  // its header or data share bytes with an entry stored before it
};

// The entries in directory order; false with a message for the user when the
// archive's structure is broken (nothing of it should then be trusted). An
// entry whose bytes overlap those of an entry at a lower offset is marked, so
// that one body cannot be extracted many times over.
bool ReadZipDirectory(std::span<const std::uint8_t> archive, std::vector<ZipEntry>& entries,
                      std::string& error);

} // namespace zip
