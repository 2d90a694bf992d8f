// The serial number of the volume that holds a path: on this system the file
// system id that statvfs reports (f_fsid), of which the low 32 bits stand for
// the serial a Windows volume carries, written as 8 upper-case hex digits.
#pragma once

#include <sys/statvfs.h>

#include <cstdint>
#include <optional>
#include <string>

namespace os {

// The serial of an already queried volume (for callers that need the other
// statvfs figures as well).
inline std::uint32_t SerialeDaStatvfs(const struct statvfs& s)
{
    return static_cast<std::uint32_t>(s.f_fsid & 0xFFFFFFFFu);
}

// The serial of the volume of an existing path; nothing when it cannot be queried.
std::optional<std::uint32_t> SerialeVolume(const std::string& percorso);

// 8 upper-case hexadecimal digits ("0000ABCD").
std::string TestoSerialeVolume(std::uint32_t seriale);

} // namespace os
