// statvfs on the path itself: any file or folder of the volume will do.
#include "platform/os/VolumeSerial.h"

#include <cstdio>

namespace os {

std::optional<std::uint32_t> SerialeVolume(const std::string& percorso)
{
    struct statvfs s {};
    if (percorso.empty() || statvfs(percorso.c_str(), &s) != 0)
        return std::nullopt;
    return SerialeDaStatvfs(s);
}

std::string TestoSerialeVolume(std::uint32_t seriale)
{
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08X", static_cast<unsigned>(seriale));
    return buf;
}

} // namespace os
