// Helpers shared by the zip tests: archives built by hand from raw entry data
// (to feed the reader streams that our writer never makes), CRC-32, and Debian's
// unzip as the independent reader.
#pragma once

#include "platform/zip/ZipFormat.h"
#include "tests/helpers/Command.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ziptest {

using Bytes = std::vector<std::uint8_t>;

inline std::uint32_t Crc(const Bytes& data)
{
    return static_cast<std::uint32_t>(crc32(0L, data.data(), static_cast<uInt>(data.size())));
}

inline Bytes ToBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }
inline std::string ToString(const Bytes& b) { return std::string(b.begin(), b.end()); }

struct RawEntry {
    std::string name;
    std::uint16_t method = 0;
    std::uint16_t flags = 0;
    Bytes packed;           // the entry's data as stored
    std::uint32_t size = 0; // unpacked size
    std::uint32_t crc = 0;
    Bytes extra {};         // extra field, in both headers
};

using zip::detail::Put16;
using zip::detail::Put32;

// A plain one-disk archive of the given entries.
inline Bytes MakeZip(const std::vector<RawEntry>& entries)
{
    Bytes out;
    std::vector<std::uint32_t> offsets;
    auto common = [](Bytes& o, const RawEntry& e) {
        Put16(o, 10);
        Put16(o, e.flags);
        Put16(o, e.method);
        Put16(o, 0);
        Put16(o, (41 << 9) | (1 << 5) | 1);
        Put32(o, e.crc);
        Put32(o, static_cast<std::uint32_t>(e.packed.size()));
        Put32(o, e.size);
        Put16(o, static_cast<std::uint32_t>(e.name.size()));
        Put16(o, static_cast<std::uint32_t>(e.extra.size()));
    };
    for (const RawEntry& e : entries) {
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        Put32(out, 0x04034b50);
        common(out, e);
        out.insert(out.end(), e.name.begin(), e.name.end());
        out.insert(out.end(), e.extra.begin(), e.extra.end());
        out.insert(out.end(), e.packed.begin(), e.packed.end());
    }
    const auto directory = static_cast<std::uint32_t>(out.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        Put32(out, 0x02014b50);
        Put16(out, 10);
        common(out, entries[i]);
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, 0);
        Put32(out, offsets[i]);
        out.insert(out.end(), entries[i].name.begin(), entries[i].name.end());
        out.insert(out.end(), entries[i].extra.begin(), entries[i].extra.end());
    }
    const auto directorySize = static_cast<std::uint32_t>(out.size()) - directory;
    Put32(out, 0x06054b50);
    Put32(out, 0);
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put16(out, static_cast<std::uint32_t>(entries.size()));
    Put32(out, directorySize);
    Put32(out, directory);
    Put16(out, 0);
    return out;
}

inline bool HaveUnzip() { return testsupport::RunCommand("unzip -v", false).exitCode == 0; }

// Runs unzip with the given arguments; true when it reports no error.
inline bool Unzip(const std::string& arguments)
{
    return testsupport::RunCommand("unzip " + arguments, false).exitCode == 0;
}

// The standard output of unzip with the given arguments.
inline std::string UnzipOutput(const std::string& arguments)
{
    return testsupport::RunCommand("unzip " + arguments, false).output;
}

using testsupport::ShellQuoted;

} // namespace ziptest
